#pragma once
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "obstacles/IDirectTriggerDelegate.h"
#include "obstacles/ILevelItem.h"
#include "obstacles/ObstacleAnimBase.h"

namespace engine {
class Collider2D;
}

// A trigger volume on an obstacle: the ball entering it (or code firing it directly) starts its
// animations, plays a state on its animators and triggers its level items; once the ball has left and
// a minimum time has passed it plays an exit state, and it can re-arm after a delay.
class ObstacleAnimTrigger : public engine::Behaviour, public IDirectTriggerDelegate {
public:
    std::vector<engine::Ref<ObstacleAnimBase>> obstacleTargets;
    std::vector<engine::Ref<engine::Animator>> animatorTargets;
    std::vector<engine::Ref<ILevelItem>> triggeredDelegateTargets;
    std::string animatorState;
    std::string idleState = "Idle";
    std::string animatorExitState;
    // Seconds from the last entry before the exit state may play.
    float exitMinimumTime = 0.0f;
    // Seconds after the exit before the trigger re-arms; 0 or less: not until it is reset.
    float retriggerTime = 0.0f;
    bool resetOnContinue = false;
    bool _disableOnDone = false;
    // Only direct ball triggers fire it.
    bool disableContactTriggerEvents = false;
    bool entered = false;
    bool exitPending = false;
    bool exited = false;
    float retriggerCountdown = 0.0f;
    float exitCountdown = 0.0f;
    // The trigger's routine is running.
    bool updateActive = false;

    template <class F> static void fields(F& f) {
        f("obstacleTargets", &ObstacleAnimTrigger::obstacleTargets);
        f("animatorTargets", &ObstacleAnimTrigger::animatorTargets);
        f("triggeredDelegateTargets", &ObstacleAnimTrigger::triggeredDelegateTargets);
        f("animatorState", &ObstacleAnimTrigger::animatorState);
        f("idleState", &ObstacleAnimTrigger::idleState);
        f("animatorExitState", &ObstacleAnimTrigger::animatorExitState);
        f("exitMinimumTime", &ObstacleAnimTrigger::exitMinimumTime);
        f("retriggerTime", &ObstacleAnimTrigger::retriggerTime);
        f("resetOnContinue", &ObstacleAnimTrigger::resetOnContinue);
        f("_disableOnDone", &ObstacleAnimTrigger::_disableOnDone);
        f("disableContactTriggerEvents", &ObstacleAnimTrigger::disableContactTriggerEvents);
    }

    void onEnable() override {
        if (!ObstacleAnimBase::resuming())
            reset();
    }
    void onDisable() override;
    void onTriggerEnter2D(engine::Collider2D* other) override;
    void onTriggerExit2D(engine::Collider2D* other) override;

    void reset();
    void resetFromContinue();
    void directBallTrigger(IColorBall* ball) override;
    void triggerAnimationEntry();
    void triggerAnimationExit();

private:
    engine::Routine triggerRoutine();
    void playAll(const std::string& state);
    engine::RoutineHandle mRoutine;
};
