#pragma once
#include <cstdint>

#include "engine/core/GameObject.h"
#include "obstacles/IGameControllerDelegate.h"

// The end of a level: the ball that reaches it completes the level; the ghost racer that reaches it
// first fails it. It reacts whether or not the component is enabled.
class TriggerEndGoal : public engine::Behaviour {
public:
    engine::Ref<IGameControllerDelegate> gameDelegate;
    float summaryDelayTime = 1.3f;
    int32_t bonusTier = 0;
    bool addBoost = true;
    bool allowPhysicalObstacles = false;

    template <class F> static void fields(F& f) {
        f("summaryDelayTime", &TriggerEndGoal::summaryDelayTime);
        f("bonusTier", &TriggerEndGoal::bonusTier);
        f("addBoost", &TriggerEndGoal::addBoost);
        f("allowPhysicalObstacles", &TriggerEndGoal::allowPhysicalObstacles);
    }

    void start() override;
    void onTriggerEnter2D(engine::Collider2D* other) override;
};
