#pragma once
#include <cstdint>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "obstacles/AnimAutoBase.h"
#include "obstacles/ObstacleAnimBase.h"

// Hunts the ball: waits at a home point, chases the ball while it is inside the chase's trigger and
// returns home on a leash when it leaves, switching groups of other animations with its state. It
// does not use the cycle position.
class ObstacleAnimChase : public ObstacleAnimBase {
public:
    enum class State : int32_t { Waiting = 0, Chasing = 1, Leashing = 2 };

    engine::Vec3 chaseSpeedEasyMediumHard{1, 1, 1};
    engine::Vec3 turnTimeEasyMediumHard{1, 1, 1};
    float currentChaseSpeed = 1.0f;
    float currentTurnTime = 1.0f;
    bool aimAtTarget = false;
    bool moveUpOnly = false;
    engine::Ref<engine::Rigidbody2D> controlRB;
    engine::Ref<engine::Transform> controlTransform;
    engine::Ref<engine::Transform> leashParent;
    engine::Vec3 leashOffset;
    float leashSpeed = 0.5f;
    // The home without a leash parent: where the control stood at its first step after the chase was
    // enabled, offset by leashOffset in the control's space. A pooled item is placed after it wakes
    // and again at every reuse, so the home is taken anew each time.
    engine::Vec3 leashHome;
    bool leashComputed = false;
    float angleSmoothVel = 0.0f;
    std::vector<engine::Ref<ObstacleAnimBase>> obstacleAnimatorsWhileResting;
    std::vector<engine::Ref<ObstacleAnimBase>> obstacleAnimatorsWhileChasing;
    std::vector<engine::Ref<ObstacleAnimBase>> obstacleAnimatorsWhileLeashing;
    std::vector<engine::Ref<AnimAutoBase>> animatorsWhileResting;
    std::vector<engine::Ref<AnimAutoBase>> animatorsWhileChasing;
    std::vector<engine::Ref<AnimAutoBase>> animatorsWhileLeashing;
    State state = State::Waiting;
    engine::Ref<engine::Collider2D> target;

    template <class F> static void fields(F& f) {
        ObstacleAnimBase::fields(f);
        f("chaseSpeedEasyMediumHard", &ObstacleAnimChase::chaseSpeedEasyMediumHard);
        f("turnTimeEasyMediumHard", &ObstacleAnimChase::turnTimeEasyMediumHard);
        f("aimAtTarget", &ObstacleAnimChase::aimAtTarget);
        f("moveUpOnly", &ObstacleAnimChase::moveUpOnly);
        f("controlRB", &ObstacleAnimChase::controlRB);
        f("controlTransform", &ObstacleAnimChase::controlTransform);
        f("leashParent", &ObstacleAnimChase::leashParent);
        f("leashOffset", &ObstacleAnimChase::leashOffset);
        f("leashSpeed", &ObstacleAnimChase::leashSpeed);
        f("obstacleAnimatorsWhileResting", &ObstacleAnimChase::obstacleAnimatorsWhileResting);
        f("obstacleAnimatorsWhileChasing", &ObstacleAnimChase::obstacleAnimatorsWhileChasing);
        f("obstacleAnimatorsWhileLeashing", &ObstacleAnimChase::obstacleAnimatorsWhileLeashing);
        f("animatorsWhileResting", &ObstacleAnimChase::animatorsWhileResting);
        f("animatorsWhileChasing", &ObstacleAnimChase::animatorsWhileChasing);
        f("animatorsWhileLeashing", &ObstacleAnimChase::animatorsWhileLeashing);
    }

    const char* typeName() const override { return "chase"; }
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void performManualUpdate() override;
    void updateCycleTime() override;
    void onTriggerEnter2D(engine::Collider2D* other) override;
    void onTriggerExit2D(engine::Collider2D* other) override;

    void setState(State newState);
    void updateWait();
    void updateChase();
    void updateLeash();
    // Moves the control toward point by at most one step; true on arrival.
    bool moveTo(engine::Vec3 point, float maxSpeed);
    engine::Vec3 getControlPos() const;
    engine::Vec3 getControlUp() const;
    engine::Vec3 getControlAngles() const;
    void setControlAngles(engine::Vec3 angles);

private:
    bool beenDisabled = false;
    // The control's pose in its parent as the item was designed, for the next placement of a pooled item.
    bool controlPoseTaken = false;
    engine::Vec3 controlLocalPos;
    engine::Vec3 controlLocalAngles;
    engine::Transform* controlSpace() const;
    void restart();
    void takeHome();
    void setGroups(State s, bool on);
    void turnToward(engine::Vec3 point);
    void turnToAngle(float desired);
    engine::Vec3 homePoint() const;
};
