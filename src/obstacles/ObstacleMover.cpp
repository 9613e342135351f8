/*
 * Steps an object along the world direction captured when it was enabled, so turning it later does
 * not bend its path.
 */
#include "obstacles/ObstacleMover.h"

#include "engine/core/ComponentRegistry.h"
#include "framework/TimeModel.h"

ENGINE_REGISTER_COMPONENT(ObstacleMover);

void ObstacleMover::launch() {
    worldMove = transform()->transformDirection(moveDir);
}

void ObstacleMover::enableManualUpdate(engine::Transform* controllingTransform) {
    float score = 1.0f;
    // A direct child of the controlling transform scores 1 and a grandchild 2.
    for (engine::Transform* t = transform()->parent(); t && t != controllingTransform; t = t->parent())
        score += 1.0f;
    hierarchyScore = score;
}

void ObstacleMover::performManualUpdate() {
    if (!enabled())
        return;
    // Inside the physics step the channel reports the step's length.
    const float dt = TimeModel::Instance().deltaTime(TimeModel::Channel::Level);
    if (mRB) {
        // A body keeps its velocity between steps, so it has to be stopped explicitly while no
        // time passes.
        if (dt == 0.0f)
            mRB->setVelocity({0.0f, 0.0f});
        else
            mRB->setVelocity(engine::Vec2{worldMove.x, worldMove.y} * (controlSpeed * moveSpeed));
        return;
    }
    transform()->setPosition(transform()->position() + worldMove * (controlSpeed * moveSpeed * dt));
}
