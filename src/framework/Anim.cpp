/*
 * Turns time into progress along a chosen curve, and slide directions into opposites or unit
 * vectors. getPct scales the time to 0..1, clamps it and hands it to the curve of the mode; the
 * compute functions do not clamp their input themselves. Nothing is stored between calls. Results
 * can leave 0..1: the spring modes overshoot and the sine modes go negative.
 */
#include "framework/Anim.h"

#include <cmath>

#include "engine/anim/AnimationCurve.h"

float Anim::computeCubicBezier(float pct, float cp0, float cp1, float cp2, float cp3) {
    const float u = 1.0f - pct;
    return u * u * u * cp0 + 3.0f * u * u * pct * cp1 + 3.0f * u * pct * pct * cp2 + pct * pct * pct * cp3;
}

engine::Vec3 Anim::computeCubicBezier(float pct, engine::Vec3 cp0, engine::Vec3 cp1, engine::Vec3 cp2,
                                      engine::Vec3 cp3) {
    return {computeCubicBezier(pct, cp0.x, cp1.x, cp2.x, cp3.x),
            computeCubicBezier(pct, cp0.y, cp1.y, cp2.y, cp3.y),
            computeCubicBezier(pct, cp0.z, cp1.z, cp2.z, cp3.z)};
}

float Anim::computeElastic(float pct, float falloff, int oscillations, float preExponent) {
    const float q = preExponent == 1.0f ? pct : std::pow(pct, preExponent);
    // The quarter-period shift below makes the sine -1 at q 0, so the curve starts at 0; the 0.75
    // makes it 0 at q 1, so it ends at 1. With 2 oscillations the last phase is 5 pi.
    const float b = 1.0f / (static_cast<float>(oscillations) + 0.75f);
    return 1.0f + std::pow(2.0f, -falloff * q) * std::sin((q - b / 4.0f) * twoPi / b);
}

float Anim::computeExpSCurve(float pct) {
    if (pct <= 0.5f)
        return 2.0f * pct * pct;
    const float u = 1.0f - pct;
    return 1.0f - 2.0f * u * u;
}

float Anim::computeBounceReturn(float pct, float stallTime, float slamTime, float stickTime) {
    if (pct < stallTime)
        return 0.0f;
    if (pct < slamTime) {
        const float e = computeElastic((pct - stallTime) / (slamTime - stallTime), 10.0f, 1, 1.25f);
        // Overshoot is folded back below 1, so 1.1 becomes 0.9 and the value bounces off the end.
        return e > 1.0f ? 2.0f - e : e;
    }
    if (pct < stickTime)
        return 1.0f;
    // Falls back to 0 in a straight line: with stickTime 0.7, pct 0.85 gives 0.15 / 0.3 = 0.5.
    // stickTime must stay below 1.
    return (1.0f - pct) / (1.0f - stickTime);
}

float Anim::getPct(float time, float maxTime, Modes mode, const engine::AnimationCurve* animationCurve) {
    // A zero or negative maxTime counts as finished.
    float p = 1.0f;
    if (maxTime > 0.0f) {
        p = time / maxTime;
        if (p < 0.0f)
            p = 0.0f;
        if (p > 1.0f)
            p = 1.0f;
    }
    switch (mode) {
    case Modes::EaseIn:
        // Starts slowly: p 0.5 gives 0.075 + 0.125 = 0.2, while EaseOut gives 0.8 there.
        return computeCubicBezier(p, 0.0f, 0.0f, 0.2f, 1.0f);
    case Modes::EaseOut:
        return computeCubicBezier(p, 0.0f, 0.8f, 1.0f, 1.0f);
    case Modes::EaseInOut:
        return computeCubicBezier(p, 0.0f, 0.0f, 1.0f, 1.0f);
    case Modes::Exp:
        return p * p;
    case Modes::Sqrt:
        return std::sqrt(p);
    case Modes::Spring:
        return computeElastic(p, 12.0f, 2, 1.0f);
    case Modes::SpringLoose:
        return computeElastic(p, 8.0f, 2, 1.25f);
    case Modes::SpringTight:
        return computeElastic(p, 15.0f, 2, 1.25f);
    case Modes::Clamp:
        return p >= 1.0f ? 1.0f : 0.0f;
    case Modes::Sine:
        return std::sin(p * twoPi);
    case Modes::ExpSCurve:
        return computeExpSCurve(p);
    case Modes::BounceReturn:
        return computeBounceReturn(p, 0.45f, 0.575f, 0.7f);
    case Modes::CustomCurve:
        if (!animationCurve || animationCurve->length() == 0)
            return p;
        // Progress is stretched over the curve's own length: an end time of 2 and p 0.5 evaluate
        // it at 1.
        return animationCurve->evaluate(p * animationCurve->endTime());
    case Modes::SineDecay:
        return (1.0f - p) * std::sin(3.0f * p * twoPi);
    default:
        return p;
    }
}

float Anim::getPctReflected(float time, float maxTime, Modes mode) {
    const float r = std::fmod(time, maxTime);
    const float k = std::floor(time / maxTime);
    // Odd passes run backwards: with maxTime 2, time 2.5 leaves r 0.5 and k 1, so getPct gets 1.5.
    const bool even = std::fmod(k, 2.0f) == 0.0f;
    return getPct(even ? r : maxTime - r, maxTime, mode);
}

Anim::SlideDir Anim::flip(SlideDir dir) {
    switch (dir) {
    case SlideDir::Left:
        return SlideDir::Right;
    case SlideDir::Right:
        return SlideDir::Left;
    case SlideDir::Up:
        return SlideDir::Down;
    case SlideDir::Down:
        return SlideDir::Up;
    case SlideDir::Top:
        return SlideDir::Bottom;
    case SlideDir::Bottom:
        return SlideDir::Top;
    default:
        return dir;
    }
}

engine::Vec3 Anim::toVector(SlideDir dir) {
    switch (dir) {
    case SlideDir::Left:
        return {-1, 0, 0};
    case SlideDir::Right:
        return {1, 0, 0};
    case SlideDir::Up:
    case SlideDir::Top:
        return {0, 1, 0};
    case SlideDir::Down:
    case SlideDir::Bottom:
        return {0, -1, 0};
    default:
        return {0, 0, 0};
    }
}
