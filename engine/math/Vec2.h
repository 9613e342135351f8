/*
 * A 2D value type with its arithmetic and the movement helpers built on it. Lengths drive most
 * helpers: normalized guards against tiny vectors, and clampMagnitude relies on it for direction.
 * Operators return new values, while the compound forms and normalize change the vector in place.
 */
#pragma once
#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vec2 zero() { return {0, 0}; }
    static constexpr Vec2 one() { return {1, 1}; }
    static constexpr Vec2 up() { return {0, 1}; }
    static constexpr Vec2 down() { return {0, -1}; }
    static constexpr Vec2 left() { return {-1, 0}; }
    static constexpr Vec2 right() { return {1, 0}; }

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    Vec2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }
    // Compares components exactly, without tolerance, so computed positions rarely suit it.
    constexpr bool operator==(const Vec2&) const = default;

    float magnitude() const { return std::sqrt(x * x + y * y); }
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    Vec2 normalized() const {
        float m = magnitude();
        // Vectors of length 1e-5 or less become zero, so callers must expect a result that is not
        // unit length.
        return m > 1e-5f ? Vec2{x / m, y / m} : Vec2{};
    }
    void normalize() { *this = normalized(); }

    static constexpr float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    // The z component of the 3D cross product: positive when b lies counter-clockwise from a, as
    // with right and up, which give 1.
    static constexpr float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
    static float distance(Vec2 a, Vec2 b) { return (a - b).magnitude(); }
    static Vec2 lerp(Vec2 a, Vec2 b, float t) {
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return a + (b - a) * t;
    }
    static constexpr Vec2 lerpUnclamped(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
    static constexpr Vec2 scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
    // A quarter turn counter-clockwise: (1, 0) becomes (0, 1).
    static Vec2 perpendicular(Vec2 v) { return {-v.y, v.x}; }
    // Needs a unit normal. For (1, -1) on a floor with normal (0, 1) the dot product is -1, so the
    // result is (1, 1).
    static Vec2 reflect(Vec2 dir, Vec2 normal) { return dir - normal * (2.0f * dot(dir, normal)); }
    static Vec2 clampMagnitude(Vec2 v, float maxLength) {
        float sq = v.sqrMagnitude();
        // Comparing squares saves a square root for vectors already short enough. An infinite
        // limit leaves a finite vector unchanged.
        return sq > maxLength * maxLength ? v.normalized() * maxLength : v;
    }
    static Vec2 moveTowards(Vec2 current, Vec2 target, float maxDelta) {
        Vec2 d = target - current;
        float m = d.magnitude();
        // Returning target itself avoids overshoot and rounding drift. The zero test matters when
        // maxDelta is negative, as d / m would then divide by zero.
        if (m <= maxDelta || m == 0.0f)
            return target;
        return current + d / m * maxDelta;
    }
    // Unsigned angle in degrees between two directions.
    static float angle(Vec2 from, Vec2 to);
    // Signed angle in degrees, counter-clockwise positive.
    static float signedAngle(Vec2 from, Vec2 to);
    static Vec2 smoothDamp(Vec2 current, Vec2 target, Vec2& velocity, float smoothTime, float maxSpeed,
                           float deltaTime);
};

// Lets the scalar stand on the left as well.
inline constexpr Vec2 operator*(float s, Vec2 v) {
    return v * s;
}

} // namespace engine
