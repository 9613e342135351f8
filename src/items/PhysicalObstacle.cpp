/*
 * Spins an obstacle when a ball hits it and reports the hit to a delegate. The contact's relative
 * speed sets the strength of the torque, and the turn from the ball's own direction to the
 * relative velocity sets its sign. Contacts without a ball end early.
 */
#include "items/PhysicalObstacle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "items/ZoneContact.h"
#include "obstacles/IColorBall.h"

ENGINE_REGISTER_COMPONENT(PhysicalObstacle);

using engine::Vec2;
using engine::Vec3;

void PhysicalObstacle::setAllDelegates(IPhysicalObstacleDelegate* newDel) {
    // Only obstacles on the live list now get the delegate; one enabled later keeps what it had.
    for (const auto& p : ActiveItems())
        if (auto* ob = dynamic_cast<PhysicalObstacle*>(p.get()))
            ob->gameDelegate = newDel;
}

float PhysicalObstacle::torqueForSpeed(float s) const {
    float t = 0.0f;
    // Equal ends would divide by zero, so t stays 0 and gives hitTorque.x. With the defaults,
    // speed 5.5 gives t = 0.5 and torque 55; speeds outside 1 to 10 are clamped to 10 or 100.
    if (torqueForce.y != torqueForce.x)
        t = std::clamp((s - torqueForce.x) / (torqueForce.y - torqueForce.x), 0.0f, 1.0f);
    return hitTorque.x + t * (hitTorque.y - hitTorque.x);
}

void PhysicalObstacle::onCollisionEnter2D(const engine::Collision2D& collision) {
    IColorBall* ball = ZoneContact::ballOf(collision);
    if (!ball)
        return;
    const Vec2 bv = ball->getRigidbody() ? ball->getRigidbody()->velocity() : Vec2{};
    const Vec3 d = ZoneContact::normalized({bv.x, bv.y, 0.0f});
    const Vec2 r = collision.relativeVelocity();
    const Vec3 e = ZoneContact::normalized({r.x, r.y, 0.0f});
    const float torque = torqueForSpeed(r.magnitude());
    // Signed angle from d to e: 0 when either is zero, positive for a counter-clockwise turn.
    float signedAngle = 0.0f;
    const float lengths = (d.x * d.x + d.y * d.y) * (e.x * e.x + e.y * e.y);
    if (lengths >= 1e-15f) {
        const float cosA = std::clamp((d.x * e.x + d.y * e.y) / std::sqrt(lengths), -1.0f, 1.0f);
        const float a = std::acos(cosA) * engine::Mathf::Rad2Deg;
        signedAngle = d.x * e.y - d.y * e.x >= 0.0f ? a : -a;
    }
    // A zero angle takes the negative torque.
    if (mRB)
        mRB->addTorque(signedAngle > 0.0f ? torque : -torque);
    if (gameDelegate)
        gameDelegate->ballHitPhysicalObstacle(ball, this);
}
