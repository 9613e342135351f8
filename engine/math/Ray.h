#pragma once
#include "engine/math/Vec3.h"

namespace engine {

// A half line from an origin along a unit direction (view rays, tracking rays).
struct Ray {
    Vec3 origin;
    Vec3 direction{0, 0, 1};

    constexpr Ray() = default;
    Ray(Vec3 o, Vec3 d) : origin(o), direction(d.normalized()) {}
    constexpr Vec3 getPoint(float distance) const { return origin + direction * distance; }
};

} // namespace engine
