#pragma once
#include <cstdint>

#include "engine/math/Vec3.h"

// Easing of progress and small tweens. getPct's modes and constants decide how motion feels
// throughout the game: obstacles, self-running animations, the ball and screens all shape their
// progress with it, each on its own clock.
class Anim {
public:
    enum class Modes : int32_t {
        None = 0,
        EaseIn = 1,
        EaseOut = 2,
        EaseInOut = 3,
        Exp = 4,
        Sqrt = 5,
        Linear = 6,
        Spring = 7,
        SpringLoose = 8,
        SpringTight = 9,
        Clamp = 10,
        Sine = 11,
        ExpSCurve = 12,
        BounceReturn = 13,
        CustomCurve = 14,
        SineDecay = 15,
    };

    enum class SlideDir : int32_t {
        None = -1,
        Left = 0,
        Right = 1,
        Up = 2,
        Down = 3,
        Top = 4,
        Bottom = 5,
        Center = 6
    };

    // Duration of the colour tweens when given none.
    static inline float defaultAnimTime = 0.3f;

    // Progress time / maxTime, clamped to 0..1 (1 when maxTime is 0 or less), shaped by the mode.
    static float getPct(float time, float maxTime, Modes mode);
    // getPct of a ping-pong clock: forward in even periods, backward in odd ones.
    static float getPctReflected(float time, float maxTime, Modes mode);

    static float computeCubicBezier(float pct, float cp0, float cp1, float cp2, float cp3);
    static engine::Vec3 computeCubicBezier(float pct, engine::Vec3 cp0, engine::Vec3 cp1, engine::Vec3 cp2,
                                           engine::Vec3 cp3);
    // 0 at 0 and 1 at 1, overshooting 1 and swinging about it in ever smaller swings in between.
    static float computeElastic(float pct, float falloff, int oscillations, float preExponent);
    static float computeExpSCurve(float pct);
    // Waits, slams up to 1 with a bounce, holds, then returns straight to 0.
    static float computeBounceReturn(float pct, float stallTime, float slamTime, float stickTime);

    static SlideDir flip(SlideDir dir);
    static engine::Vec3 toVector(SlideDir dir);

    static constexpr float twoPi = 6.2831855f;
};
