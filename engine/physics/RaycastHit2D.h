#pragma once
#include "engine/core/Object.h"
#include "engine/math/Vec2.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class Transform;

// One result of a ray or shape cast. `centroid` is where the cast shape's centre was at contact (the
// origin plus the direction times `distance`); `fraction` is `distance` over the cast length.
struct RaycastHit2D {
    Ref<Collider2D> collider;
    Vec2 point;
    Vec2 normal;
    Vec2 centroid;
    float distance = 0.0f;
    float fraction = 0.0f;

    explicit operator bool() const { return static_cast<bool>(collider); }
    Rigidbody2D* rigidbody() const;
    Transform* transform() const;
};

} // namespace engine
