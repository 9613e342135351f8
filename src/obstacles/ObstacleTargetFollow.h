#pragma once
#include <cstdint>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "obstacles/IRangeControl.h"
#include "obstacles/ISpeedControl.h"

// Makes an object follow another (the ball, the camera, a runner): not at all, smoothly damped, at a
// constant speed, exactly, or drifting down while steering sideways with an optional tilt. Its level
// item steps it.
class ObstacleTargetFollow : public engine::Behaviour, public ISpeedControl, public IRangeControl {
public:
    enum class MoveType : int32_t { None = 0, SmoothDamp = 1, Linear = 2, Exact = 3, Drift = 4 };

    engine::Ref<engine::GameObject> targetObject;
    MoveType moveType = MoveType::None;
    engine::Vec3 trackingOffset;
    bool enabledOnAwake = true;
    bool resetToTargetPos = false;
    bool lockZPosition = true;
    bool autoFacing = false;
    float maxSpeed = std::numeric_limits<float>::max();
    float smoothTime = 0.3f;
    float controlSpeed = 1.0f;
    float moveSpeed = 1.0f;
    engine::Vec3 driftMainMoveDir{0, -1, 0};
    float driftMoveSpeed = 2.0f;
    float driftSideSpeed = 1.0f;
    engine::Vec2 smoothAngDist{0.1f, 0.3f};
    engine::Vec2 smoothAngRange{0.0f, 30.0f};
    float smoothAngDamp = 0.03f;
    // Where a plain reset puts the follower back: where its item placed it, taken at the first step after
    // it is enabled, since a pooled item may wake before it is placed.
    engine::Vec3 startPos;
    bool chasing = false;
    bool resettingPosition = false;
    engine::Vec3 smoothVelocity;
    float smoothAngVel = 0.0f;
    engine::Ref<engine::Transform> mTransform;
    float hierarchyScore = 1.0f;
    bool inRange = true;

    template <class F> static void fields(F& f) {
        f("targetObject", &ObstacleTargetFollow::targetObject);
        f("moveType", &ObstacleTargetFollow::moveType);
        f("trackingOffset", &ObstacleTargetFollow::trackingOffset);
        f("enabledOnAwake", &ObstacleTargetFollow::enabledOnAwake);
        f("resetToTargetPos", &ObstacleTargetFollow::resetToTargetPos);
        f("lockZPosition", &ObstacleTargetFollow::lockZPosition);
        f("autoFacing", &ObstacleTargetFollow::autoFacing);
        f("maxSpeed", &ObstacleTargetFollow::maxSpeed);
        f("smoothTime", &ObstacleTargetFollow::smoothTime);
        f("moveSpeed", &ObstacleTargetFollow::moveSpeed);
        f("driftMainMoveDir", &ObstacleTargetFollow::driftMainMoveDir);
        f("driftMoveSpeed", &ObstacleTargetFollow::driftMoveSpeed);
        f("driftSideSpeed", &ObstacleTargetFollow::driftSideSpeed);
    }

    void awake() override;
    void onEnable() override { startTaken = false; }
    void setChasing(bool activate) { chasing = activate; }

    void reset() override;
    void resetFromContinue() override {}
    void advanceByTime(float) override {}
    void setSpeed(float newSpeed) override { controlSpeed = newSpeed; }
    void setReverseSpeed(bool) override {}
    void enableManualUpdate(engine::Transform* controllingTransform) override;
    void performManualUpdate() override;
    float getHierarchyScore() override { return hierarchyScore; }
    void setOutOfRange() override { inRange = false; }
    void setInRange() override { inRange = true; }

private:
    bool startTaken = false;
    void takeStartPos();
    engine::Vec3 follow(engine::Vec3 c, engine::Vec3 t);
};
