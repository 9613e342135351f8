/*
 * Measures angles between 2D directions and moves a point by a damped spring whose velocity the
 * caller keeps between calls.
 */
#include "engine/math/Vec2.h"

#include "engine/math/Mathf.h"

namespace engine {

float Vec2::angle(Vec2 from, Vec2 to) {
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    // A zero-length direction has no angle and would divide by zero.
    if (denom < 1e-15f)
        return 0.0f;
    // Rounding may exceed 1, where acos gives NaN.
    float d = Mathf::clamp(dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(d) * Mathf::Rad2Deg;
}

float Vec2::signedAngle(Vec2 from, Vec2 to) {
    float a = angle(from, to);
    // Exactly opposite vectors have a zero cross product and give +180.
    return cross(from, to) < 0.0f ? -a : a;
}

Vec2 Vec2::smoothDamp(Vec2 current, Vec2 target, Vec2& velocity, float smoothTime, float maxSpeed,
                      float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vec2 change = current - target;
    Vec2 originalTo = target;
    // Limits the length, not each axis, so the direction is kept.
    change = clampMagnitude(change, maxSpeed * smoothTime);
    target = current - change;
    Vec2 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * exp;
    Vec2 output = target + (change + temp) * exp;
    // A positive dot product means the step went beyond the goal.
    if (dot(originalTo - current, output - originalTo) > 0.0f) {
        output = originalTo;
        // Landed on the goal: at rest (and no 0 / 0 when the step is empty).
        velocity = {};
    }
    return output;
}

} // namespace engine
