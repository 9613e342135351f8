#pragma once
#include "engine/core/GameObject.h"

class IGameControllerDelegate;

// The finish of a level: a ball entering it completes the level.
class TriggerEndGoal : public engine::Behaviour {
public:
    engine::Ref<IGameControllerDelegate> gameDelegate;
    float summaryDelayTime = 1.0f;
    // Arms the ball's boosted jump as it finishes.
    bool addBoost = false;

    template <class F> static void fields(F& f) {
        f("summaryDelayTime", &TriggerEndGoal::summaryDelayTime);
        f("addBoost", &TriggerEndGoal::addBoost);
    }

    void start() override;
    // Whether or not the component is enabled.
    void onTriggerEnter2D(engine::Collider2D* other) override;
};
