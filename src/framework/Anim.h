#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/math/Vec3.h"

namespace engine {
class AnimationCurve;
class AudioSource;
class GameObject;
class IColorTarget;
class IGroupAlpha;
class Transform;
} // namespace engine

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

    // Progress time / maxTime, clamped to 0..1 (1 when maxTime is 0 or less), shaped by the mode;
    // CustomCurve evaluates the designer curve at the progress times its last key's time.
    static float getPct(float time, float maxTime, Modes mode,
                        const engine::AnimationCurve* animationCurve = nullptr);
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

    // Tweens: resumable routines that the caller starts on one of its own components; nothing moves
    // until then. They run on the engine's scaled frame time, on no time channel. The first update
    // already advances by one frame's delta, the last sees the full progress, and onDone comes one
    // frame after it. A target destroyed meanwhile is skipped; the routine still ends with onDone.
    using Progress = std::function<void(float)>;
    using Done = std::function<void()>;

    static engine::Routine interp(Progress update, Progress begin, float animTime, float animDelay = 0.0f,
                                  Modes mode = Modes::Linear, Done onDone = {});
    // World position from start to end (unclamped, so springs overshoot).
    static engine::Routine move(engine::Transform* target, engine::Vec3 start, engine::Vec3 end,
                                float animTime, float animDelay = 0.0f, Modes mode = Modes::Linear,
                                Done onDone = {});
    static engine::Routine localMove(engine::Transform* target, engine::Vec3 start, engine::Vec3 end,
                                     float animTime, float animDelay = 0.0f, Modes mode = Modes::Linear,
                                     Done onDone = {});
    // World Euler angles in degrees, each angle lerped by itself.
    static engine::Routine rotate(engine::Transform* target, engine::Vec3 start, engine::Vec3 end,
                                  float animTime, float animDelay = 0.0f, Modes mode = Modes::Linear,
                                  Done onDone = {});
    // The angle about the view axis; the other two kept.
    static engine::Routine spin(engine::Transform* target, float start, float end, float animTime,
                                float animDelay = 0.0f, Modes mode = Modes::Linear, Done onDone = {});
    // Local scale (s, s, 1).
    static engine::Routine scale(engine::Transform* target, float start, float end, float animTime,
                                 float animDelay = 0.0f, Modes mode = Modes::Linear, Done onDone = {});
    // Colour of a sprite or interface graphic; a duration of 0 or less takes defaultAnimTime.
    static engine::Routine color(engine::IColorTarget* target, engine::Color start, engine::Color end,
                                 float animTime, float animDelay = 0.0f, Modes mode = Modes::Linear,
                                 Done onDone = {});
    // From the colour it has now.
    static engine::Routine color(engine::IColorTarget* target, engine::Color end, float animTime,
                                 float animDelay = 0.0f, Modes mode = Modes::Linear, Done onDone = {});
    static engine::Routine fadeIn(engine::IColorTarget* target, float animTime, float animDelay = 0.0f,
                                  Modes mode = Modes::Linear, Done onDone = {});
    static engine::Routine fadeOut(engine::IColorTarget* target, float animTime, float animDelay = 0.0f,
                                   Modes mode = Modes::Linear, Done onDone = {});
    // Volume from the volume it has now to silence.
    static engine::Routine fadeOut(engine::AudioSource* source, float animTime, float animDelay = 0.0f,
                                   Modes mode = Modes::Linear, Done onDone = {});
    // Volume from silence to `toVolume` (what the audio settings make of the source's volume).
    static engine::Routine fadeIn(engine::AudioSource* source, float toVolume, float animTime,
                                  float animDelay = 0.0f, Modes mode = Modes::Linear, Done onDone = {});
    // An object's interface group alpha, else its graphic's or sprite's colour; no routine (an
    // invalid one) for an object with none of them.
    static engine::Routine fadeIn(engine::GameObject* target, float animTime, float animDelay = 0.0f,
                                  Modes mode = Modes::Linear, Done onDone = {});
    static engine::Routine fadeOut(engine::GameObject* target, float animTime, float animDelay = 0.0f,
                                   Modes mode = Modes::Linear, Done onDone = {});
    // Slides in from 50 units away to where the target stands now, fading its colour in.
    static engine::Routine slideIn(engine::IColorTarget* graphic, SlideDir dir, float animTime,
                                   float animDelay = 0.0f, Modes mode = Modes::Linear, Done onDone = {});
    // The same for a placement, fading its interface group when it has one.
    static engine::Routine slideIn(engine::Transform* target, SlideDir dir, float animTime,
                                   float animDelay = 0.0f, Modes mode = Modes::Linear, Done onDone = {});
    // Slides 50 units away fading out, then goes back to where it started (hidden) before onDone.
    static engine::Routine slideOut(engine::IColorTarget* graphic, SlideDir dir, float animTime,
                                    float animDelay = 0.0f, Modes mode = Modes::Linear, Done onDone = {});
    static engine::Routine slideOut(engine::Transform* target, SlideDir dir, float animTime,
                                    float animDelay = 0.0f, Modes mode = Modes::Linear, Done onDone = {});
    // Waits delayTime seconds, then calls onDone (at once when the wait is 0 or less).
    static engine::Routine delay(float delayTime, Done onDone);

    // How far a slide travels.
    static constexpr float slideDistance = 50.0f;
};
