/*
 * Scalar maths shared by the vector, quaternion and matrix code. The angle helpers build on one
 * another: repeat wraps a value, deltaAngle uses it to find the short way round, and
 * moveTowardsAngle and lerpAngle add that difference to the start. Functions taking t clamp it to
 * 0..1 unless their name says otherwise.
 */
#pragma once
#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

// Scalar helpers with the conventions the game's tuning was made with (degrees for angles,
// halves rounded to even by roundToInt).
namespace Mathf {

inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// Far too small to serve as a tolerance for ordinary values; approximately brings its own.
inline constexpr float Epsilon = 1.401298e-45f;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

inline float clamp(float v, float lo, float hi) {
    // NaN fails both comparisons and passes through unchanged.
    return v < lo ? lo : (v > hi ? hi : v);
}
inline int clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float clamp01(float v) {
    return clamp(v, 0.0f, 1.0f);
}
inline float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
inline float lerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float inverseLerp(float a, float b, float v) {
    // Equal ends give 0 instead of dividing by zero. Reversed ends work: from 10 to 0, the value 8
    // gives -2 / -10 = 0.2.
    return a != b ? clamp01((v - a) / (b - a)) : 0.0f;
}
inline float sign(float v) {
    // Zero counts as positive, so the result is not 0 for any input.
    return v >= 0.0f ? 1.0f : -1.0f;
}
inline float abs(float v) {
    return std::fabs(v);
}
inline float min(float a, float b) {
    return a < b ? a : b;
}
inline float max(float a, float b) {
    return a > b ? a : b;
}
inline float sqrt(float v) {
    return std::sqrt(v);
}
inline float sin(float v) {
    return std::sin(v);
}
inline float cos(float v) {
    return std::cos(v);
}
inline float pow(float a, float b) {
    return std::pow(a, b);
}
inline float floor(float v) {
    return std::floor(v);
}
inline float ceil(float v) {
    return std::ceil(v);
}
inline float round(float v) {
    return std::nearbyint(v);
} // halves to even (default FE_TONEAREST)
inline int roundToInt(float v) {
    // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(v));
}
inline int floorToInt(float v) {
    return static_cast<int>(std::floor(v));
}
inline int ceilToInt(float v) {
    return static_cast<int>(std::ceil(v));
}
inline bool approximately(float a, float b) {
    // The tolerance grows with the larger operand, about 1 at a million, and has a tiny floor so
    // that values around zero can still match.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1754944e-38f * 8.0f);
}
inline float repeat(float t, float length) {
    // Using floor rather than fmod wraps negatives upward: -30 with length 360 gives -30 + 360 =
    // 330. The clamp catches rounding that would step just outside the range.
    return clamp(t - std::floor(t / length) * length, 0.0f, length);
}
inline float pingPong(float t, float length) {
    t = repeat(t, length * 2.0f);
    // With length 3, t = 4 stays 4 in the 0..6 cycle and folds back to 3 - 1 = 2.
    return length - std::fabs(t - length);
}
inline float deltaAngle(float current, float target) {
    // The wrapped difference lies in 0..360, and its upper half becomes a negative turn: 10 to 350
    // wraps to 340 and returns -20.
    float d = repeat(target - current, 360.0f);
    if (d > 180.0f)
        d -= 360.0f;
    return d;
}
inline float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta)
        return target;
    return current + sign(target - current) * maxDelta;
}
inline float moveTowardsAngle(float current, float target, float maxDelta) {
    float d = deltaAngle(current, target);
    // Within reach, target comes back as given; otherwise the result counts on from current and
    // may leave 0..360.
    if (-maxDelta < d && d < maxDelta)
        return target;
    return moveTowards(current, current + d, maxDelta);
}
inline float lerpAngle(float a, float b, float t) {
    return a + deltaAngle(a, b) * clamp01(t);
}
inline float smoothStep(float from, float to, float t) {
    t = clamp01(t);
    // The curve 3t^2 - 2t^3 is flat at both ends: 0.25 becomes 0.15625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

// Critically damped spring step: moves current toward target, keeping velocity between calls.
float smoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime);
inline float smoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                        float deltaTime) {
    // An infinite speed makes the clamp on the distance a no-op.
    return smoothDamp(current, target, currentVelocity, smoothTime, Infinity, deltaTime);
}

} // namespace Mathf
} // namespace engine
