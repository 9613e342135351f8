#pragma once
#include "engine/core/Object.h"
#include "engine/math/Vec2.h"

namespace engine {

class Collider2D;

// A point where two colliders touch, seen from one of them: `otherCollider` is the receiver's own
// collider, `collider` the one it touched; `normal` points from the touched collider toward the
// receiver's; `relativeVelocity` is the touched body's velocity at the point minus the receiver's, taken
// before the physics step resolved the contact.
struct ContactPoint2D {
    Vec2 point;
    Vec2 normal;
    Vec2 relativeVelocity;
    float separation = 0.0f;
    float normalImpulse = 0.0f;
    float tangentImpulse = 0.0f;
    Ref<Collider2D> collider;
    Ref<Collider2D> otherCollider;
};

// The distance between two colliders (negative when they overlap), with the nearest points on each and
// the normal from the first toward the second.
struct ColliderDistance2D {
    Vec2 pointA;
    Vec2 pointB;
    Vec2 normal;
    float distance = 0.0f;
    bool isValid = false;
    bool isOverlapped() const { return isValid && distance < 0.0f; }
};

} // namespace engine
