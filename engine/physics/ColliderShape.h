#pragma once
#include <array>
#include <cmath>

#include "engine/math/Vec2.h"

namespace engine {

// A 2D affine map x' = m * x + t; (m00, m10) is the image of the x axis, (m01, m11) that of the y axis.
// Colliders are built through it from their object's space into their body's space, so any scale,
// mirroring or shear of the transform shapes them.
struct Affine2 {
    float m00 = 1.0f, m10 = 0.0f, m01 = 0.0f, m11 = 1.0f;
    Vec2 t;

    Vec2 apply(Vec2 p) const { return {m00 * p.x + m01 * p.y + t.x, m10 * p.x + m11 * p.y + t.y}; }
    Vec2 applyVector(Vec2 v) const { return {m00 * v.x + m01 * v.y, m10 * v.x + m11 * v.y}; }
    float scaleX() const { return std::hypot(m00, m10); }
    float scaleY() const { return std::hypot(m01, m11); }
    float determinant() const { return m00 * m11 - m01 * m10; }
    bool isFinite() const {
        return std::isfinite(m00) && std::isfinite(m10) && std::isfinite(m01) && std::isfinite(m11) &&
               std::isfinite(t.x) && std::isfinite(t.y);
    }
    bool nearlyEquals(const Affine2& o, float eps = 1e-5f) const {
        auto near = [eps](float a, float b) { return std::fabs(a - b) <= eps * (1.0f + std::fabs(a)); };
        return near(m00, o.m00) && near(m10, o.m10) && near(m01, o.m01) && near(m11, o.m11) &&
               near(t.x, o.t.x) && near(t.y, o.t.y);
    }
    // Rotation by `radians` about the origin followed by a translation.
    static Affine2 rigid(float radians, Vec2 translation) {
        float c = std::cos(radians), s = std::sin(radians);
        return {c, s, -s, c, translation};
    }
    Affine2 operator*(const Affine2& o) const {
        return {m00 * o.m00 + m01 * o.m10, m10 * o.m00 + m11 * o.m10, m00 * o.m01 + m01 * o.m11,
                m10 * o.m01 + m11 * o.m11, apply(o.t)};
    }
    // Inverse of a rigid map (rotation and translation only).
    Affine2 rigidInverse() const {
        Affine2 r{m00, m01, m10, m11, {}};
        r.t = -r.applyVector(t);
        return r;
    }
};

// One convex piece of a collider in its body's space, ready for the physics engine.
struct ColliderShape {
    enum class Kind { Circle, Polygon, Edge };
    static constexpr int MaxVertices = 8;

    Kind kind = Kind::Circle;
    Vec2 center;         // circles
    float radius = 0.0f; // circles
    int count = 0;       // polygons (3..8) and edges (2)
    std::array<Vec2, MaxVertices> vertices{};
};

} // namespace engine
