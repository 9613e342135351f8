/*
 * Moves a value toward a goal like a critically damped spring. No state is kept here: the caller
 * owns the velocity and passes the same variable back on the next call. The scalar and vector
 * forms share one set of coefficients, and the angle form turns its target into a nearby goal for
 * the scalar form.
 */
#include "framework/SmoothDamp.h"

#include <algorithm>
#include <cmath>

using engine::Vec2;
using engine::Vec3;

namespace {

// Shared coefficients: w = 2 / s and the rational approximation e of exp(-w dt).
struct Coefficients {
    float s;
    float w;
    float e;
};

Coefficients coefficients(float s, float dt) {
    // The floor also keeps an unlimited m working: infinity times 0 would be NaN.
    s = std::max(0.0001f, s);
    const float w = 2.0f / s;
    const float a = w * dt;
    return {s, w, 1.0f / (1.0f + a + 0.48f * a * a + 0.235f * a * a * a)};
}

template <class V> V stepVector(V x, V goal, V& v, float s, float m, float dt) {
    const Coefficients c = coefficients(s, dt);
    V change = V::clampMagnitude(x - goal, m * c.s);
    const V g = x - change;
    const V temp = (v + change * c.w) * dt;
    v = (v - temp * c.w) * c.e;
    V out = g + (change + temp) * c.e;
    // A positive dot product means the step passed the goal.
    if (V::dot(goal - x, out - goal) > 0.0f) {
        out = goal;
        v = V{};
    }
    return out;
}

} // namespace

float SmoothDamp::step(float x, float goal, float& v, float s, float m, float dt) {
    const Coefficients c = coefficients(s, dt);
    const float maxChange = m * c.s;
    const float change = std::clamp(x - goal, -maxChange, maxChange);
    const float g = x - change;
    const float temp = (v + c.w * change) * dt;
    v = (v - c.w * temp) * c.e;
    float out = g + (change + temp) * c.e;
    if ((goal - x > 0.0f) == (out > goal)) {
        out = goal;
        v = 0.0f;
    }
    return out;
}

Vec2 SmoothDamp::step(Vec2 x, Vec2 goal, Vec2& v, float s, float m, float dt) {
    return stepVector(x, goal, v, s, m, dt);
}

Vec3 SmoothDamp::step(Vec3 x, Vec3 goal, Vec3& v, float s, float m, float dt) {
    return stepVector(x, goal, v, s, m, dt);
}

float SmoothDamp::angle(float x, float target, float& v, float s, float m, float dt) {
    // Shortest signed difference within (-180, 180].
    float d = std::fmod(target - x, 360.0f);
    if (d <= -180.0f)
        d += 360.0f;
    if (d > 180.0f)
        d -= 360.0f;
    // The goal may leave the 0 to 360 range: from 350 to 10, d is -340, then 20, so the goal is
    // 370.
    return step(x, x + d, v, s, m, dt);
}
