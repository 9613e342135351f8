#include "items/TriggerSpeedBoost.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Rigidbody2D.h"
#include "items/ZoneContact.h"
#include "play/ColorBall.h"

ENGINE_REGISTER_COMPONENT(TriggerSpeedBoost);

void TriggerSpeedBoost::setAllDelegates(IBoostGameDelegate* handler) {
    ActiveTriggers::forEach([handler](TriggerSpeedBoost* t) { t->gameDelegate = handler; });
}

void TriggerSpeedBoost::onTriggerEnter2D(engine::Collider2D* other) {
    ColorBall* ball = ZoneContact::ballOf(other);
    if (!enabled() || !ball)
        return;
    if (adjustBallPositionOnBounce)
        ZoneContact::pullBall(ball, transform(), maxMoveAmount);
    boost(ball);
}

void TriggerSpeedBoost::onCollisionEnter2D(const engine::Collision2D& collision) {
    ColorBall* ball = ZoneContact::ballOf(collision);
    if (!enabled() || !ball)
        return;
    boost(ball);
}

void TriggerSpeedBoost::boost(ColorBall* ball) {
    if (ball->mRB)
        ball->mRB->setVelocity(ball->mRB->velocity() * speedMultiplyer);
    if (gameDelegate)
        gameDelegate->ballEnteredBoost(ball, gameObject());
}
