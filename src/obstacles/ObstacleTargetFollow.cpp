/*
 * Steps a follower towards its target, one move per manual update. A step first records the
 * starting position if that is still due, then either carries out a pending jump to the target or
 * asks follow for the next position. A reset uses one of these two: it restores the recorded start
 * or leaves the jump for the next step.
 */
#include "obstacles/ObstacleTargetFollow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "framework/SmoothDamp.h"
#include "framework/TimeModel.h"

ENGINE_REGISTER_COMPONENT(ObstacleTargetFollow);

using engine::Vec3;

void ObstacleTargetFollow::awake() {
    mTransform = transform();
    chasing = enabledOnAwake;
}

void ObstacleTargetFollow::takeStartPos() {
    // Records once per enable, since onEnable clears the flag. It must run before the step moves
    // anything, or reset would return to a position already shifted.
    if (startTaken)
        return;
    if (!mTransform)
        mTransform = transform();
    startPos = mTransform->position();
    startTaken = true;
}

void ObstacleTargetFollow::reset() {
    // Only marks the jump; performManualUpdate makes it when it next has a target.
    if (resetToTargetPos) {
        resettingPosition = true;
        return;
    }
    // Not stepped since it was enabled: it has not moved from where it was put, so nothing to undo.
    if (!startTaken)
        return;
    mTransform->setPosition(startPos);
}

void ObstacleTargetFollow::enableManualUpdate(engine::Transform* controllingTransform) {
    float score = 1.0f;
    // Counts the levels up to the controller: its direct child scores 1, a grandchild 2. If the
    // controller is not among the ancestors, all of them are counted.
    for (engine::Transform* t = transform()->parent(); t && t != controllingTransform; t = t->parent())
        score += 1.0f;
    hierarchyScore = score;
}

void ObstacleTargetFollow::performManualUpdate() {
    if (!enabled())
        return;
    takeStartPos();
    // Returns before the jump is handled, so a pending one survives until a target exists.
    if (!targetObject)
        return;
    const Vec3 c = mTransform->position();
    const Vec3 target = targetObject->transform()->position();
    if (resettingPosition) {
        mTransform->setPosition({target.x, target.y, lockZPosition ? c.z : target.z});
        resettingPosition = false;
        // The jump takes the whole step; following resumes with the next one.
        return;
    }
    const Vec3 next = follow(c, target + trackingOffset);
    mTransform->setPosition({next.x, next.y, lockZPosition ? c.z : next.z});
}

Vec3 ObstacleTargetFollow::follow(Vec3 c, Vec3 t) {
    // Stops following only: the jump above happens even when chasing is off.
    if (!chasing)
        return c;
    const float dt = TimeModel::Instance().deltaTime(TimeModel::Channel::Level);
    switch (moveType) {
    case MoveType::None:
        return c;
    case MoveType::Exact:
        return t;
    case MoveType::Linear: {
        const Vec3 d = t - c;
        const float m = d.magnitude();
        // Already on the target, where dividing by the distance would fail.
        if (m <= 0.0f)
            return c;
        // For d = (3, 4, 0) the distance is 5; speeds of 1 and 2 with dt = 0.5 give a step of
        // length 1, which is (0.6, 0.8, 0).
        return c + d / m * (controlSpeed * moveSpeed * dt);
    }
    case MoveType::SmoothDamp:
        return SmoothDamp::step(c, Vec3{t.x, t.y, 0.0f}, smoothVelocity, smoothTime, maxSpeed, dt);
    case MoveType::Drift: {
        const float distance = (t - c).magnitude();
        // Scales sideways speed by the x part of the direction: a target 3 right and 4 down, with
        // dt = 0.5 and speed 1, gives 0.6 * 0.5 = 0.3.
        const float side = distance > 0.0f ? (t.x - c.x) / distance * dt * driftSideSpeed : 0.0f;
        if (autoFacing) {
            const float span = smoothAngDist.y - smoothAngDist.x;
            // Maps the size of the sideways step onto 0..1, with a zero span giving 0. With the
            // defaults, a step of 0.2 gives k = 0.5 and a tilt of 15, applied as -15 when moving
            // right and +15 when moving left.
            const float k =
                engine::Mathf::clamp01(span != 0.0f ? (std::fabs(side) - smoothAngDist.x) / span : 0.0f);
            const float a = smoothAngRange.x + (smoothAngRange.y - smoothAngRange.x) * k;
            const float goal = side < 0.0f ? a : (side > 0.0f ? -a : 0.0f);
            // The tilt returns on the engine's frame time even while the level channel is paused.
            const float z = SmoothDamp::angle(mTransform->localEulerAngles().z, goal, smoothAngVel,
                                              smoothAngDamp, SmoothDamp::NoLimit, engine::Time::deltaTime());
            mTransform->setLocalEulerAngles({0.0f, 0.0f, z});
        }
        // Only y of the main direction is read, and the target's height affects just the steering.
        // With the defaults the follower descends 2 units per second.
        return {c.x + side, c.y + dt * driftMoveSpeed * driftMainMoveDir.y, c.z};
    }
    }
    return c;
}
