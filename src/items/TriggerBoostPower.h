#pragma once
#include "engine/core/GameObject.h"
#include "items/IBoostGameDelegate.h"
#include "items/LiveSet.h"

// A zone that arms the ball's boosted next jump, once per run when it is used up by its first ball.
// It reacts whether or not the component is enabled.
class TriggerBoostPower : public engine::Behaviour {
public:
    using ActiveTriggers = LiveSet<TriggerBoostPower>;

    engine::Ref<IBoostGameDelegate> gameDelegate;
    bool disableOnUse = false;
    bool boostReady = true;

    template <class F> static void fields(F& f) {
        f("disableOnUse", &TriggerBoostPower::disableOnUse);
        f("boostReady", &TriggerBoostPower::boostReady);
    }

    static void setAllDelegates(IBoostGameDelegate* handler);
    static void resetAll();
    void setGameDelegate(IBoostGameDelegate* handler) { gameDelegate = handler; }
    void resetBoost() { boostReady = true; }

    void onEnable() override { ActiveTriggers::join(this); }
    void onDisable() override { ActiveTriggers::leave(this); }
    void onTriggerEnter2D(engine::Collider2D* other) override;
    void onCollisionEnter2D(const engine::Collision2D& collision) override;

private:
    void boost(IColorBall* ball);
};
