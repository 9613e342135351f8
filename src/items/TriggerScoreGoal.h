#pragma once
#include "engine/core/GameObject.h"
#include "items/IGoalGameDelegate.h"
#include "items/LiveSet.h"

// A goal of the goal modes: reports the ball, and physical obstacles when asked, to the mode, which
// decides whose goal it is.
class TriggerScoreGoal : public engine::Behaviour {
public:
    using ActiveGoals = LiveSet<TriggerScoreGoal>;

    engine::Ref<IGoalGameDelegate> gameDelegate;
    bool triggerPlayerBall = true;
    bool triggerAIBall = false;
    bool triggerPhysicalObstacle = false;

    template <class F> static void fields(F& f) {
        f("triggerPlayerBall", &TriggerScoreGoal::triggerPlayerBall);
        f("triggerAIBall", &TriggerScoreGoal::triggerAIBall);
        f("triggerPhysicalObstacle", &TriggerScoreGoal::triggerPhysicalObstacle);
    }

    static void setAllDelegates(IGoalGameDelegate* handler);

    void onEnable() override { ActiveGoals::join(this); }
    void onDisable() override { ActiveGoals::leave(this); }
    void onTriggerEnter2D(engine::Collider2D* other) override;
};
