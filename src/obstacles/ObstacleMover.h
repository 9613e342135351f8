#pragma once
#include "engine/core/GameObject.h"
#include "engine/math/Vec3.h"
#include "engine/physics/Rigidbody2D.h"
#include "obstacles/IRangeControl.h"
#include "obstacles/ISpeedControl.h"

// Moves a spawned obstacle or projectile in a straight line at a constant speed, along a direction
// fixed in world space when it is launched. Its level item steps it.
class ObstacleMover : public engine::Behaviour, public ISpeedControl, public IRangeControl {
public:
    engine::Vec3 moveDir{0, 0, 1};
    float moveSpeed = 1.0f;
    engine::Ref<engine::Rigidbody2D> mRB;
    float controlSpeed = 1.0f;
    engine::Vec3 worldMove{1, 0, 0};
    float hierarchyScore = 1.0f;
    bool inRange = true;

    template <class F> static void fields(F& f) {
        f("moveDir", &ObstacleMover::moveDir);
        f("moveSpeed", &ObstacleMover::moveSpeed);
        f("mRB", &ObstacleMover::mRB);
    }

    void onEnable() override { launch(); }
    // moveDir turned into world space now.
    void launch();

    void reset() override {}
    void resetFromContinue() override {}
    void advanceByTime(float) override {}
    void setSpeed(float newSpeed) override { controlSpeed = newSpeed; }
    void setReverseSpeed(bool) override {}
    void enableManualUpdate(engine::Transform* controllingTransform) override;
    void performManualUpdate() override;
    float getHierarchyScore() override { return hierarchyScore; }
    void setOutOfRange() override { inRange = false; }
    void setInRange() override { inRange = true; }
};
