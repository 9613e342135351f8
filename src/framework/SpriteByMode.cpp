/*
 * Gives one sprite to both the sprite renderer and the interface image of its object, skipping
 * whichever the object does not have.
 */
#include "framework/SpriteByMode.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

ENGINE_REGISTER_COMPONENT(SpriteByMode);

void SpriteByMode::updateSprite(std::shared_ptr<engine::Sprite> sprite) {
    if (auto* renderer = getComponent<engine::SpriteRenderer>())
        renderer->sprite = sprite;
    if (auto* image = getComponent<engine::Image>())
        image->sprite = sprite;
}
