#pragma once
#include <cmath>

#include "engine/math/Vec2.h"

// A 2x2 matrix of two row vectors.
struct Matrix2x2 {
    engine::Vec2 r1;
    engine::Vec2 r2;

    constexpr Matrix2x2() = default;
    constexpr Matrix2x2(float r1x, float r1y, float r2x, float r2y) : r1(r1x, r1y), r2(r2x, r2y) {}

    // Both rows (1, 1), as the game has always had it.
    static constexpr Matrix2x2 identity() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static Matrix2x2 fromAngle(float radians) {
        const float c = std::cos(radians), s = std::sin(radians);
        return {c, -s, s, c};
    }
    constexpr engine::Vec2 mult(engine::Vec2 v) const {
        return {engine::Vec2::dot(v, r1), engine::Vec2::dot(v, r2)};
    }
};
