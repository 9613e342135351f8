/*
 * Moves a 3D point towards a goal as a damped spring, one step per call, with velocity carried by
 * the caller.
 */
#include "engine/math/Vec3.h"

#include <algorithm>

namespace engine {

Vec3 Vec3::smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed,
                      float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vec3 change = current - target;
    Vec3 originalTo = target;
    // The pull is limited to what maxSpeed allows, and target is shifted to match.
    change = clampMagnitude(change, maxSpeed * smoothTime);
    target = current - change;
    Vec3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * exp;
    Vec3 output = target + (change + temp) * exp;
    // Positive when the step ended beyond the original goal along the line of travel.
    if (dot(originalTo - current, output - originalTo) > 0.0f) {
        output = originalTo;
        // Landed on the goal: at rest (and no 0 / 0 when the step is empty).
        velocity = {};
    }
    return output;
}

} // namespace engine
