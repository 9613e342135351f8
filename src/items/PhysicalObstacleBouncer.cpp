/*
 * Changes a body's velocity when it touches an accepted collider. A contact goes through checks on
 * direction, earlier hits and kind of collider, and only one that passes them all changes the
 * velocity and is remembered in hitObjects, which is emptied on enable.
 */
#include "items/PhysicalObstacleBouncer.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "framework/RandomModel.h"
#include "obstacles/ColorObstacle.h"
#include "obstacles/LevelItemCollider.h"

ENGINE_REGISTER_COMPONENT(PhysicalObstacleBouncer);

void PhysicalObstacleBouncer::awake() {
    if (!mRB)
        mRB = getComponent<engine::Rigidbody2D>();
}

void PhysicalObstacleBouncer::onTriggerEnter2D(engine::Collider2D* other) {
    if (!enabled() || !mRB || !other)
        return;
    engine::Vec2 v = mRB->velocity();
    if (bounceOnDownOnly && v.y > 0.0f)
        return;
    if (!allowDoubleHits &&
        std::any_of(hitObjects.begin(), hitObjects.end(),
                    [other](const engine::Ref<engine::Collider2D>& c) { return c.get() == other; }))
        return;
    const bool itemCollider = bounceOnItemColliders && other->getComponent<LevelItemCollider>();
    const bool obstacle = bounceOnObstacles && other->getComponent<ColorObstacle>();
    if (!itemCollider && !obstacle)
        return;
    // Unless the side is random, the boost pushes further the way the body already goes, and zero
    // counts as negative. With the defaults, (2, -5) becomes (3, -1).
    float x = v.x * scaleVelOnObstacle.x;
    if (randomizeBounceSide)
        x = RandomModel::Bool() ? x - boostVelOnObstacle.x : x + boostVelOnObstacle.x;
    else
        x = x > 0.0f ? x + boostVelOnObstacle.x : x - boostVelOnObstacle.x;
    const float y = v.y * scaleVelOnObstacle.y + boostVelOnObstacle.y;
    mRB->setVelocity({x, y});
    hitObjects.emplace_back(other);
}
