/*
 * Scales the ball's velocity on contact, then tells the delegate. A trigger entry can pull the
 * ball first; a collision cannot. The contact handlers do the checks, so boost relies on getting a
 * ball that is not null.
 */
#include "items/TriggerSpeedBoost.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Rigidbody2D.h"
#include "items/ZoneContact.h"
#include "obstacles/IColorBall.h"

ENGINE_REGISTER_COMPONENT(TriggerSpeedBoost);

void TriggerSpeedBoost::setAllDelegates(IBoostGameDelegate* handler) {
    ActiveTriggers::forEach([handler](TriggerSpeedBoost* t) { t->gameDelegate = handler; });
}

void TriggerSpeedBoost::onTriggerEnter2D(engine::Collider2D* other) {
    IColorBall* ball = ZoneContact::ballOf(other);
    if (!enabled() || !ball)
        return;
    if (adjustBallPositionOnBounce)
        ZoneContact::pullBall(ball, transform(), maxMoveAmount);
    boost(ball);
}

void TriggerSpeedBoost::onCollisionEnter2D(const engine::Collision2D& collision) {
    IColorBall* ball = ZoneContact::ballOf(collision);
    if (!enabled() || !ball)
        return;
    boost(ball);
}

void TriggerSpeedBoost::boost(IColorBall* ball) {
    // Both components are scaled alike: (4, 3) times 1.5 gives (6, 4.5), so the speed goes from 5
    // to 7.5. A ball without a body is still reported.
    if (ball->getRigidbody())
        ball->getRigidbody()->setVelocity(ball->getRigidbody()->velocity() * speedMultiplyer);
    if (gameDelegate)
        gameDelegate->ballEnteredBoost(ball, gameObject());
}
