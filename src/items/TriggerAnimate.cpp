/*
 * Turns contacts and direct calls into one burst of animations, spawns and activations. Each entry
 * point decides whether the contact counts, recolours the pulses if asked, and then goes through
 * the shared firing routine, which drops repeats within a frame.
 */
#include "items/TriggerAnimate.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "framework/Extensions.h"
#include "items/PhysicalObstacleSpawner.h"
#include "items/ZoneContact.h"
#include "obstacles/AnimAutoColorCycle.h"
#include "obstacles/IColorBall.h"

ENGINE_REGISTER_COMPONENT(TriggerAnimate);

void TriggerAnimate::fire(int32_t& lastTriggerFrame, const std::vector<engine::Ref<AnimAutoBase>>& animObjs,
                          const std::vector<engine::Ref<PhysicalObstacleSpawner>>& spawners,
                          const std::vector<engine::Ref<engine::GameObject>>& activateObjects) {
    const auto frame = static_cast<int32_t>(engine::Time::frameCount());
    if (lastTriggerFrame >= frame)
        return;
    // Stamped before anything runs, so a trigger set off by these calls in the same frame stops at
    // the test above.
    lastTriggerFrame = frame;
    for (const auto& anim : animObjs)
        if (anim)
            anim->play();
    for (const auto& spawner : spawners)
        if (spawner)
            spawner->spawn();
    for (const auto& obj : activateObjects)
        Extensions::Activate(obj.get());
}

void TriggerAnimate::play() {
    fire(lastTriggerFrame, animObjs, spawners, activateObjects);
}

void TriggerAnimate::adoptColor(ColorModel::Preset colorType) {
    for (const auto& anim : animObjs)
        if (auto* pulse = dynamic_cast<AnimAutoPulse*>(anim.get()))
            pulse->adoptColor(colorType);
}

void TriggerAnimate::directBallTrigger(IColorBall* ball) {
    if (adoptBallColor && ball)
        adoptColor(ball->getColorType());
    if (!ballOnly || ball)
        play();
}

void TriggerAnimate::onTriggerEnter2D(engine::Collider2D* other) {
    if (disableEngineTriggerEvents)
        return;
    IColorBall* ball = ZoneContact::ballOf(other);
    if (adoptBallColor) {
        // With colour adoption on, other colliders are turned away even if ballOnly is false.
        if (!ball)
            return;
        adoptColor(ball->getColorType());
    }
    if (!ballOnly || ball)
        play();
}

void TriggerAnimate::onCollisionEnter2D(const engine::Collision2D& collision) {
    if (disableEngineTriggerEvents)
        return;
    if (adoptBallColor) {
        IColorBall* ball = ZoneContact::ballOf(collision);
        if (!ball)
            return;
        adoptColor(ball->getColorType());
    }
    // ballOnly is not consulted for collisions: without colour adoption, any colliding body fires
    // the zone.
    play();
}
