#pragma once
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Ease.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace engine {

class Object;
class GameObject;
class Transform;
class IColorTarget;
class IGroupAlpha;
class Sequence;

namespace detail {
struct TweenCore;
}

// Who advances a tween: the player loop's animate phase (Normal) or Tween::manualUpdate (Manual).
enum class TweenUpdate : int32_t { Normal = 0, Manual = 1 };

// How a rotation tween turns: the shortest way to the end orientation, or each Euler angle on its own
// (which allows whole turns: 0 to 720 spins twice).
enum class RotateMode : int32_t { Shortest = 0, Euler = 1 };

// Settings shared by many tweens (the path driver's linear, manually updated tweens).
struct TweenParams {
    Ease ease = Ease::OutQuad;
    TweenUpdate update = TweenUpdate::Normal;
    bool unscaled = false;
    float delay = 0.0f;
    // When set, the tweens made with these settings carry this id, so their owner can complete and kill
    // exactly its own tweens.
    std::string id{};
};

// The tweening package: interface moves, fades, delayed calls and sequences, advanced by the engine.
//
// Timing: a tween made before the animate phase takes its first step in that frame, one delta in; one
// made during the animate phase (in another tween's callback) starts with the next pass. Start values
// are taken when the tween starts (after its delay). The step that reaches the end writes the end value
// and calls onComplete, once; the tween then ends. A tween whose target (or the object it writes) is
// destroyed ends quietly: no further writes and no onComplete, only onKill.
//
// A Tween is a handle: copies refer to the same tween; a default-made handle (or one from a factory
// that found nothing to tween) is empty and ignores every call. Tweens inside a sequence are driven by it.
class Tween {
public:
    Tween() = default;

    // ---- making tweens ----
    static Tween move(Transform* transform, Vec3 to, float duration);
    static Tween localMove(Transform* transform, Vec3 to, float duration);
    static Tween rotate(Transform* transform, Vec3 eulerTo, float duration,
                        RotateMode mode = RotateMode::Shortest);
    static Tween localRotate(Transform* transform, Vec3 eulerTo, float duration,
                             RotateMode mode = RotateMode::Shortest);
    static Tween scale(Transform* transform, Vec3 to, float duration);
    static Tween scale(Transform* transform, float to, float duration);
    static Tween color(IColorTarget* target, Color to, float duration);
    static Tween fade(IColorTarget* target, float alpha, float duration);
    static Tween fade(IGroupAlpha* group, float alpha, float duration);
    // Fades the object's group alpha when it has one, else its colour target; empty when it has neither.
    static Tween fade(GameObject* object, float alpha, float duration);
    // Any value through a getter (read when the tween starts) and a setter.
    template <class V>
    static Tween to(std::type_identity_t<std::function<V()>> getter,
                    std::type_identity_t<std::function<void(V)>> setter, V end, float duration);
    template <class V>
    static Tween fromTo(std::type_identity_t<std::function<void(V)>> setter, V start, V end, float duration);
    // Calls `callback` after `delay` seconds.
    static Tween delayedCall(float delay, std::function<void()> callback);
    static Sequence sequence();

    // ---- settings, before the tween starts ----
    Tween& setEase(Ease ease);
    // Eases by a designer curve read at progress times the time of its last key; an empty curve is linear.
    Tween& setEase(AnimationCurve curve);
    Tween& setDelay(float seconds);
    Tween& setId(std::string id);
    // The object this tween belongs to, for killTweensOf and completeTweensOf; its destruction ends it.
    Tween& setTarget(Object* target);
    // Unscaled tweens run on unscaled time: they go on while the game's time scale is 0.
    Tween& setUpdate(TweenUpdate update, bool unscaled = false);
    Tween& setAs(const TweenParams& params);
    Tween& onStart(std::function<void()> fn);
    Tween& onUpdate(std::function<void()> fn);
    Tween& onComplete(std::function<void()> fn);
    // After completion and after a kill.
    Tween& onKill(std::function<void()> fn);

    // ---- control ----
    void kill(bool complete = false);
    // Jumps to the end: end values written, onComplete called (also for a sequence's inner tweens and
    // callbacks not reached yet), then the tween ends.
    void complete();
    void pause();
    void play();

    bool valid() const { return static_cast<bool>(mCore); }
    // Not yet completed or killed.
    bool isActive() const;
    bool isPlaying() const;
    bool isComplete() const;
    // Seconds passed, delay included.
    float elapsed() const;
    // Length without the delay.
    float duration() const;
    float delay() const;
    const std::string& id() const;

    bool operator==(const Tween& o) const { return mCore == o.mCore; }

    // ---- the whole package ----
    // Sets the defaults new tweens start from (ease, update, delay); resets them when called without.
    static void init(const TweenParams& defaults = {});
    static const TweenParams& defaults();
    // Each acts only on tweens whose target is `target` (or whose id is `id`); answers how many.
    static int killTweensOf(const Object* target, bool complete = false);
    static int killById(const std::string& id, bool complete = false);
    static int completeTweensOf(const Object* target);
    static int completeById(const std::string& id);
    static int killAll(bool complete = false);
    static int completeAll();
    static bool isTweening(const Object* target);
    static bool isTweening(const std::string& id);
    static int activeCount();
    // Advances the Manual tweens by hand: `delta` for scaled ones, `unscaledDelta` for those that asked
    // for unscaled time.
    static void manualUpdate(float delta, float unscaledDelta);

protected:
    explicit Tween(std::shared_ptr<detail::TweenCore> core) : mCore(std::move(core)) {}
    std::shared_ptr<detail::TweenCore> mCore;
    friend class Sequence;
};

// Tweens and callbacks placed on one timeline. Inner tweens take their start values when the timeline
// reaches them, so appended moves chain.
class Sequence : public Tween {
public:
    Sequence() = default;
    // After everything placed so far.
    Sequence& append(Tween tween);
    // At the start of the tween appended or inserted last.
    Sequence& join(Tween tween);
    Sequence& insert(float at, Tween tween);
    Sequence& appendInterval(float seconds);
    Sequence& appendCallback(std::function<void()> callback);
    Sequence& insertCallback(float at, std::function<void()> callback);

private:
    friend class Tween;
    explicit Sequence(std::shared_ptr<detail::TweenCore> core) : Tween(std::move(core)) {}
    bool place(float at, Tween& tween);
};

extern template Tween Tween::to<float>(std::function<float()>, std::function<void(float)>, float, float);
extern template Tween Tween::to<Vec2>(std::function<Vec2()>, std::function<void(Vec2)>, Vec2, float);
extern template Tween Tween::to<Vec3>(std::function<Vec3()>, std::function<void(Vec3)>, Vec3, float);
extern template Tween Tween::to<Color>(std::function<Color()>, std::function<void(Color)>, Color, float);
extern template Tween Tween::fromTo<float>(std::function<void(float)>, float, float, float);
extern template Tween Tween::fromTo<Vec2>(std::function<void(Vec2)>, Vec2, Vec2, float);
extern template Tween Tween::fromTo<Vec3>(std::function<void(Vec3)>, Vec3, Vec3, float);
extern template Tween Tween::fromTo<Color>(std::function<void(Color)>, Color, Color, float);

} // namespace engine
