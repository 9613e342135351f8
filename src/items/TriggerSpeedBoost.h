/*
 * Declares a zone whose handler is set from outside, singly or for the whole live set. Membership
 * follows enabling and disabling, so a bulk change misses zones that are disabled at the time.
 */
#pragma once
#include "engine/core/GameObject.h"
#include "items/IBoostGameDelegate.h"
#include "items/LiveSet.h"

// A zone that multiplies the ball's velocity, optionally pulling the ball toward its centre first.
class TriggerSpeedBoost : public engine::Behaviour {
public:
    using ActiveTriggers = LiveSet<TriggerSpeedBoost>;

    engine::Ref<IBoostGameDelegate> gameDelegate;
    // 1 leaves the velocity as it is, 2 doubles it, 0 stops the ball and a negative value sends it
    // back.
    float speedMultiplyer = 1.0f;
    bool adjustBallPositionOnBounce = false;
    // Matters only for trigger entries with adjustBallPositionOnBounce set; collisions do not
    // pull.
    float maxMoveAmount = 0.5f;
    engine::Ref<engine::Transform> mTransform;

    template <class F> static void fields(F& f) {
        f("speedMultiplyer", &TriggerSpeedBoost::speedMultiplyer);
        f("adjustBallPositionOnBounce", &TriggerSpeedBoost::adjustBallPositionOnBounce);
        f("maxMoveAmount", &TriggerSpeedBoost::maxMoveAmount);
    }

    static void setAllDelegates(IBoostGameDelegate* handler);
    void setGameDelegate(IBoostGameDelegate* handler) { gameDelegate = handler; }

    void onEnable() override { ActiveTriggers::join(this); }
    void onDisable() override { ActiveTriggers::leave(this); }
    void onTriggerEnter2D(engine::Collider2D* other) override;
    void onCollisionEnter2D(const engine::Collision2D& collision) override;

private:
    void boost(IColorBall* ball);
};
