/*
 * Turns a ball contact into a new velocity or a boost. Both contact handlers stop if the zone is
 * disabled or no ball is involved; a trigger entry may first pull the ball, while a collision goes
 * straight on. The shared bounce step then picks one mode and reports to the delegate whichever it
 * was.
 */
#include "items/TriggerForcedBounce.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "items/ZoneContact.h"
#include "obstacles/IColorBall.h"

ENGINE_REGISTER_COMPONENT(TriggerForcedBounce);

using engine::Vec2;
using engine::Vec3;

void TriggerForcedBounce::setAllDelegates(IBoostGameDelegate* handler) {
    ActiveTriggers::forEach([handler](TriggerForcedBounce* t) { t->gameDelegate = handler; });
}

// Fetched on first use, so no setup call has to come before a contact.
engine::Transform* TriggerForcedBounce::ownTransform() {
    if (!mTransform)
        mTransform = transform();
    return mTransform.get();
}

Vec3 TriggerForcedBounce::bounceDirection(const IColorBall* ball) {
    Vec3 axis;
    switch (bounceAxis) {
    case Axis::Up:
        axis = {0, 1, 0};
        break;
    case Axis::Down:
        axis = {0, -1, 0};
        break;
    case Axis::Left:
        axis = {-1, 0, 0};
        break;
    case Axis::Right:
        axis = {1, 0, 0};
        break;
    default: {
        // Without a ball or a body the result is the zero vector.
        const Vec2 v = ball && ball->getRigidbody() ? ball->getRigidbody()->velocity() : Vec2{};
        return {v.x, v.y, 0};
    }
    }
    // The adjustment is added before the rotation, so it turns with the zone. Up with (1, 0, 0)
    // gives (1, 1, 0), about 1.41 long, which is why bounce normalises it.
    return ownTransform()->transformDirection(axis + bounceAxisAdjustment);
}

void TriggerForcedBounce::onTriggerEnter2D(engine::Collider2D* other) {
    IColorBall* ball = ZoneContact::ballOf(other);
    if (!enabled() || !ball)
        return;
    if (adjustBallPositionOnBounce)
        ZoneContact::pullBall(ball, ownTransform(), maxMoveAmount);
    bounce(ball);
}

void TriggerForcedBounce::onCollisionEnter2D(const engine::Collision2D& collision) {
    IColorBall* ball = ZoneContact::ballOf(collision);
    if (!enabled() || !ball)
        return;
    bounce(ball);
}

void TriggerForcedBounce::bounce(IColorBall* ball) {
    const Vec3 dir = bounceDirection(ball);
    const Vec2 v = ball->getRigidbody() ? ball->getRigidbody()->velocity() : Vec2{};
    auto setVelocity = [ball](Vec2 vel) {
        if (ball->getRigidbody())
            ball->getRigidbody()->setVelocity(vel);
    };
    // The first flag set wins: with jumpBoostOnFall on, the modes below are not reached.
    if (jumpBoostOnFall) {
        ball->addForceOnFall();
    } else if (jumpStyleBoost) {
        // Sideways speed is kept, and the jump goes along world y however the zone is turned.
        setVelocity({v.x, bounceSpeed});
    } else if (additiveBoost) {
        // Z is dropped before normalising so that the whole kick stays in the plane: (3, 0) with a
        // kick of 10 straight up gives (3, 10).
        const Vec3 flat = ZoneContact::normalized({dir.x, dir.y, 0});
        setVelocity({v.x + bounceSpeed * flat.x, v.y + bounceSpeed * flat.y});
    } else {
        // With bounceSpeed 10, a ball arriving at 14 leaves at 14 and one at 6 leaves at 10;
        // useSpeedExplicit makes both 10.
        const float speed = useSpeedExplicit ? bounceSpeed : std::max(bounceSpeed, v.magnitude());
        const Vec3 n = ZoneContact::normalized(dir);
        setVelocity({speed * n.x, speed * n.y});
        if (forceBallToBounceAxis)
            ball->setRayAlign(ownTransform()->position(), n);
    }
    if (gameDelegate)
        gameDelegate->ballEnteredBoost(ball, gameObject());
}
