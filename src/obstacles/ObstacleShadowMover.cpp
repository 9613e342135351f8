/*
 * Keeps a shadow sprite in step with the part it belongs to. Registration with the update
 * controller lasts from enable to disable, and each update made in range copies the part's
 * position plus an offset. Looking up the shared offset and settling the sprite are one-time jobs,
 * each guarded by a flag that enabling clears.
 */
#include "obstacles/ObstacleShadowMover.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/Tools.h"
#include "obstacles/ObstacleSpriteRandomizer.h"

ENGINE_REGISTER_COMPONENT(ObstacleShadowMover);

void ObstacleShadowMover::awake() {
    mTransform = transform();
    // A parent set beforehand is kept. At the root of the hierarchy this can still be null, which
    // is why the later uses check it.
    if (!customShadowParent)
        customShadowParent = transform()->parent();
}

void ObstacleShadowMover::onEnable() {
    ManagedUpdateController::RegisterUpdate(this);
    shadowUpdated = false;
    spriteUpdated = false;
    updateShadowOffset();
}

void ObstacleShadowMover::onDisable() {
    ManagedUpdateController::UnregisterUpdate(this);
}

void ObstacleShadowMover::ManagedUpdate() {
    // Out of range the shadow stays where it is, and a pending sprite update waits too.
    if (!inRange)
        return;
    updateShadowOffset();
    if (customShadowParent) {
        const engine::Vec3 p = customShadowParent->position();
        // A part at (2, 3, 5) with the offset (0.1, -0.14, 0.1) puts the shadow at (2.1, 2.86,
        // 0.1).
        mTransform->setPosition({p.x + shadowOffset.x, p.y + shadowOffset.y, shadowOffset.z});
    }
    if (!spriteUpdated)
        updateSprite();
}

void ObstacleShadowMover::updateShadowOffset() {
    // Without a model the flag stays false, so the next update tries again. An override keeps the
    // offset set on this component.
    if (overrideShadowOffset || shadowUpdated || !ObstacleShadowModel::Instance)
        return;
    shadowUpdated = true;
    shadowOffset = useSmallShadowOffset ? ObstacleShadowModel::Instance->shadowOffsetSmall
                                        : ObstacleShadowModel::Instance->shadowOffsetLarge;
}

void ObstacleShadowMover::updateSprite() {
    // Set before the checks, so there is one attempt per enable and the error below is not logged
    // every frame.
    spriteUpdated = true;
    if (!customShadowParent)
        return;
    auto* randomizer = customShadowParent->getComponent<ObstacleSpriteRandomizer>();
    const auto shadow = randomizer ? randomizer->selectedShadow : nullptr;
    if (!shadow) {
        auto* own = getComponent<engine::SpriteRenderer>();
        if (!own) {
            // Another kind of renderer is accepted silently; only an object with none is reported.
            if (!getComponent<engine::Renderer>())
                engine::Log::error(
                    "Object " +
                    (transform()->parent() ? transform()->parent()->gameObject()->name() : std::string()) +
                    "/" + gameObject()->name() + " has an Obstacle Shadow Mover, but no sprite renderer!");
            return;
        }
        if (own->sprite)
            return;
    }
    if (auto* partSprite = customShadowParent->getComponent<engine::SpriteRenderer>())
        Tools::setSprite(this, partSprite->sprite);
}
