#pragma once
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/math/Vec3.h"
#include "items/IBoostGameDelegate.h"
#include "items/LiveSet.h"

// A zone that throws the ball along a fixed direction: at least a set speed, an added kick, a jump,
// or an air jump armed for the ball's next fall.
class TriggerForcedBounce : public engine::Behaviour {
public:
    enum class Axis : int32_t { Up = 0, Down = 1, Left = 2, Right = 3 };
    using ActiveTriggers = LiveSet<TriggerForcedBounce>;

    engine::Ref<IBoostGameDelegate> gameDelegate;
    Axis bounceAxis = Axis::Up;
    engine::Vec3 bounceAxisAdjustment{0.0f, 0.0f, 0.0f};
    float bounceSpeed = 10.0f;
    bool forceBallToBounceAxis = false;
    bool additiveBoost = false;
    bool useSpeedExplicit = false;
    bool jumpStyleBoost = false;
    bool jumpBoostOnFall = false;
    bool adjustBallPositionOnBounce = false;
    float maxMoveAmount = 0.5f;
    engine::Ref<engine::Transform> mTransform;

    template <class F> static void fields(F& f) {
        f("bounceAxis", &TriggerForcedBounce::bounceAxis);
        f("bounceAxisAdjustment", &TriggerForcedBounce::bounceAxisAdjustment);
        f("bounceSpeed", &TriggerForcedBounce::bounceSpeed);
        f("forceBallToBounceAxis", &TriggerForcedBounce::forceBallToBounceAxis);
        f("additiveBoost", &TriggerForcedBounce::additiveBoost);
        f("useSpeedExplicit", &TriggerForcedBounce::useSpeedExplicit);
        f("jumpStyleBoost", &TriggerForcedBounce::jumpStyleBoost);
        f("jumpBoostOnFall", &TriggerForcedBounce::jumpBoostOnFall);
        f("adjustBallPositionOnBounce", &TriggerForcedBounce::adjustBallPositionOnBounce);
        f("maxMoveAmount", &TriggerForcedBounce::maxMoveAmount);
    }

    static void setAllDelegates(IBoostGameDelegate* handler);
    void setGameDelegate(IBoostGameDelegate* handler) { gameDelegate = handler; }
    // The world direction of the bounce (not normalised); the ball's velocity for an unknown axis.
    engine::Vec3 bounceDirection(const IColorBall* ball);

    void onEnable() override { ActiveTriggers::join(this); }
    void onDisable() override { ActiveTriggers::leave(this); }
    void onTriggerEnter2D(engine::Collider2D* other) override;
    void onCollisionEnter2D(const engine::Collision2D& collision) override;

private:
    void bounce(IColorBall* ball);
    engine::Transform* ownTransform();
};
