/*
 * Advances a scalar spring by one time step, carrying its speed in currentVelocity, which the
 * caller must keep between calls for the same value.
 */
#include "engine/math/Mathf.h"

namespace engine::Mathf {

float smoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates e^-x by a fraction that stays within 0..1 for x >= 0, so a long step cannot
    // blow up.
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    change = clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // True when the step passed the goal from either side, or when there was no distance left.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        // Landing on the goal stops; dividing by the step would give NaN for a zero step.
        currentVelocity = 0.0f;
    }
    return output;
}

} // namespace engine::Mathf
