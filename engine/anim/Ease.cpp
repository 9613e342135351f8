/*
 * Computes eased progress from linear progress. applyEase brings its input into 0..1 once, so the
 * helpers and formulas can rely on that range, and then picks one formula by shape. The in-out
 * shapes run an in curve over the first half and an out curve over the second, meeting at 0.5.
 * Nothing here keeps state.
 */
#include "engine/anim/Ease.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

namespace {
constexpr float kPi = Mathf::PI;
constexpr float kBack = 1.70158f;

// Four parabolas with the same steepness, each shifted to its own centre and raised so that
// neighbours meet at 1. At t = 1/d the first gives n/d² = 1, and the second gives 0.25 + 0.75 = 1
// at the same point.
float outBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d)
        return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// In, out and in-out forms of a power curve.
float inPow(float t, int n) {
    return std::pow(t, static_cast<float>(n));
}
float outPow(float t, int n) {
    return 1.0f - std::pow(1.0f - t, static_cast<float>(n));
}
// The factor 2^(n-1) makes both halves reach 0.5 in the middle. With n = 2, t = 0.25 gives 2 *
// 0.0625 = 0.125 and t = 0.75 gives 1 - 0.25 / 2 = 0.875.
float inOutPow(float t, int n) {
    return t < 0.5f ? std::pow(2.0f, static_cast<float>(n - 1)) * std::pow(t, static_cast<float>(n))
                    : 1.0f - std::pow(-2.0f * t + 2.0f, static_cast<float>(n)) / 2.0f;
}
} // namespace

float applyEase(Ease ease, float t) {
    // Progress that is NaN or infinite counts as finished, so it cannot spread into the animated
    // value.
    t = std::isfinite(t) ? Mathf::clamp01(t) : 1.0f;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine:
        return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine:
        return -(std::cos(kPi * t) - 1.0f) / 2.0f;
    case Ease::InQuad:
        return inPow(t, 2);
    case Ease::OutQuad:
        return outPow(t, 2);
    case Ease::InOutQuad:
        return inOutPow(t, 2);
    case Ease::InCubic:
        return inPow(t, 3);
    case Ease::OutCubic:
        return outPow(t, 3);
    case Ease::InOutCubic:
        return inOutPow(t, 3);
    case Ease::InQuart:
        return inPow(t, 4);
    case Ease::OutQuart:
        return outPow(t, 4);
    case Ease::InOutQuart:
        return inOutPow(t, 4);
    case Ease::InQuint:
        return inPow(t, 5);
    case Ease::OutQuint:
        return outPow(t, 5);
    case Ease::InOutQuint:
        return inOutPow(t, 5);
    case Ease::InExpo:
        // The power alone would give 2^-10, about 0.001, at t = 0, so the start is set exactly.
        return t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f);
    case Ease::OutExpo:
        return t == 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
        if (t == 0.0f || t == 1.0f)
            return t;
        return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                        : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
    case Ease::InCirc:
        return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc:
        return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case Ease::InOutCirc:
        return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                        : (std::sqrt(1.0f - std::pow(-2.0f * t + 2.0f, 2.0f)) + 1.0f) / 2.0f;
    case Ease::InBack:
        // Dips below 0 before rising: t = 0.5 gives about 0.338 - 0.425 = -0.088.
        return (kBack + 1.0f) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
        float u = t - 1.0f;
        return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack: {
        constexpr float c = kBack * 1.525f;
        return t < 0.5f
                   ? (4.0f * t * t * ((c + 1.0f) * 2.0f * t - c)) / 2.0f
                   : (std::pow(2.0f * t - 2.0f, 2.0f) * ((c + 1.0f) * (t * 2.0f - 2.0f) + c) + 2.0f) / 2.0f;
    }
    case Ease::InElastic:
        // Both ends are returned as they are, because the damped sine does not land exactly on 0
        // and 1 there.
        if (t == 0.0f || t == 1.0f)
            return t;
        return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * (2.0f * kPi / 3.0f));
    case Ease::OutElastic:
        if (t == 0.0f || t == 1.0f)
            return t;
        return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * (2.0f * kPi / 3.0f)) + 1.0f;
    case Ease::InOutElastic: {
        if (t == 0.0f || t == 1.0f)
            return t;
        constexpr float c = 2.0f * kPi / 4.5f;
        return t < 0.5f
                   ? -(std::pow(2.0f, 20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * c)) / 2.0f
                   : (std::pow(2.0f, -20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * c)) / 2.0f + 1.0f;
    }
    case Ease::InBounce:
        // The out bounce turned around in both time and value.
        return 1.0f - outBounce(1.0f - t);
    case Ease::OutBounce:
        return outBounce(t);
    case Ease::InOutBounce:
        return t < 0.5f ? (1.0f - outBounce(1.0f - 2.0f * t)) / 2.0f
                        : (1.0f + outBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    // Reached when the number is not one of the enumerators; the progress then stays linear.
    return t;
}

} // namespace engine
