#pragma once
#include <cmath>

#include "engine/math/Ray.h"
#include "engine/math/Vec3.h"

namespace engine {

// The plane of points p with dot(normal, p) + distance = 0; normal is a unit vector.
struct Plane {
    Vec3 normal{0, 0, 1};
    float distance = 0.0f;

    constexpr Plane() = default;
    Plane(Vec3 n, float d) : normal(n.normalized()), distance(d) {}
    // Through a point.
    Plane(Vec3 n, Vec3 point) : normal(n.normalized()), distance(-Vec3::dot(normal, point)) {}

    float getDistanceToPoint(Vec3 p) const { return Vec3::dot(normal, p) + distance; }
    bool getSide(Vec3 p) const { return getDistanceToPoint(p) > 0.0f; }
    Vec3 closestPointOnPlane(Vec3 p) const { return p - normal * getDistanceToPoint(p); }
    Plane flipped() const { return {-normal, -distance}; }

    // Distance along the ray to the plane. False when the ray is parallel (enter 0) or points away from
    // the plane (enter is then the negative distance behind the origin).
    bool raycast(const Ray& ray, float& enter) const {
        float vdot = Vec3::dot(ray.direction, normal);
        float ndot = -Vec3::dot(ray.origin, normal) - distance;
        if (std::fabs(vdot) < 1e-6f) {
            enter = 0.0f;
            return false;
        }
        enter = ndot / vdot;
        return enter > 0.0f;
    }
};

} // namespace engine
