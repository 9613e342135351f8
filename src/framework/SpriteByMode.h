#pragma once
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"

// Lets a mode give an object its own picture, on its sprite renderer and its interface image.
class SpriteByMode : public engine::Behaviour {
public:
    void updateSprite(std::shared_ptr<engine::Sprite> sprite);
};
