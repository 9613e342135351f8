/*
 * Animates values over time, singly or arranged in sequences. A factory builds a TweenCore whose
 * closures take the start value and write the eased one, and the returned Tween handle shares that
 * core with the manager. New cores wait in a pending list until an outermost pass or query moves
 * them to the active list. A pass calls advance, which counts the delay, and goTo, which starts,
 * writes and finishes. A sequence drives its children through goTo itself, so passes skip them.
 * The manager is global and has no lock, so use it from one thread.
 */
#include "engine/anim/Tween.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/ColorTarget.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

namespace engine {

namespace detail {
// Shared by the handles, the manager's lists and the items of a sequence. Once done is set it
// stays set, and the core is not stepped again.
struct TweenCore {
    // Settings.
    std::string id;
    // Only compared, never followed; lives decides whether the objects still exist.
    const Object* targetKey = nullptr;
    std::vector<std::shared_ptr<LifeToken>> lives; // every object that must still exist
    Ease ease = Ease::OutQuad;
    AnimationCurve curve;
    bool useCurve = false;
    float delay = 0.0f;
    // Does not include the delay. For a sequence it grows as items are added.
    float duration = 0.0f;
    TweenUpdate update = TweenUpdate::Normal;
    bool unscaled = false;
    std::function<void()> onStart, onUpdate, onComplete, onKill;
    // Takes the start values, then writes the value at an eased progress.
    std::function<void()> begin;
    // Back and Elastic pass values outside 0..1, so the closures must not assume that range.
    std::function<void(float)> apply;

    // Sequences.
    struct Item {
        // Seconds from the start of the sequence. An item holds either a tween or a callback.
        float at = 0.0f;
        std::shared_ptr<TweenCore> tween;
        std::function<void()> callback;
        bool fired = false;
    };
    bool isSequence = false;
    std::vector<Item> items;
    // Start of the tween placed last, which join uses; callbacks and intervals do not move it.
    float lastStart = 0.0f;
    // Tested for null only. While it is set, the sequence is in charge: passes skip the tween, and
    // kill, pause and play ignore it.
    TweenCore* parent = nullptr;

    // State.
    float elapsed = 0.0f;
    bool started = false;
    bool paused = false;
    bool done = false;
    // Set by finish alone, so a tween killed without completing stays false here.
    bool completed = false;

    // With no tokens at all the result is true, so a tween without a target runs until it ends or
    // is killed.
    bool alive() const {
        return std::all_of(lives.begin(), lives.end(), [](const auto& l) { return l && l->object; });
    }
    // Progress is stretched over the curve's own length: with an end time of 2, half way reads the
    // curve at 1. An empty curve acts as linear.
    float eased(float p) const {
        if (useCurve)
            return curve.empty() ? p : curve.evaluate(p * curve.endTime());
        return applyEase(ease, p);
    }
};
} // namespace detail

using detail::TweenCore;
using CorePtr = std::shared_ptr<TweenCore>;

namespace {
// depth is above zero while a pass or a bulk operation runs. During that time pending is not
// merged and active is not pruned, even if a callback starts a nested pass.
struct Manager {
    std::vector<CorePtr> active;
    std::vector<CorePtr> pending; // made since the last pass began
    TweenParams defaults;
    int depth = 0;
};

Manager& manager() {
    static Manager m;
    return m;
}

void killCore(TweenCore& c, bool complete);

void addLife(TweenCore& c, const Object* o) {
    if (o)
        c.lives.push_back(o->lifeToken());
}

// The core is queued here already, so a tween runs without an explicit start. Ease, update mode,
// clock and delay come from the current defaults; the default id is not copied.
CorePtr newCore(const Object* target) {
    detail::ensureAnimationSystem();
    auto c = std::make_shared<TweenCore>();
    const TweenParams& d = manager().defaults;
    c->ease = d.ease;
    c->update = d.update;
    c->unscaled = d.unscaled;
    c->delay = std::max(0.0f, d.delay);
    c->targetKey = target;
    addLife(*c, target);
    manager().pending.push_back(c);
    return c;
}

// Negative, NaN and infinite lengths become 0, which makes a tween finish on its first step.
float sanitiseDuration(float d) {
    return std::isfinite(d) && d > 0.0f ? d : 0.0f;
}

void call(const std::function<void()>& fn) {
    if (fn)
        fn();
}

// The flags are set before the callbacks, so a callback that kills this same tween finds it done
// and nothing runs twice. onKill follows onComplete, so it is called for both ways of ending.
void finish(TweenCore& c) {
    c.completed = true;
    c.done = true;
    call(c.onComplete);
    call(c.onKill);
}

void goTo(TweenCore& c, float local);

// Moves a sequence to `local` seconds: callbacks passed fire once, inner tweens reached are advanced.
void sequenceGoTo(TweenCore& s, float local) {
    // Items are visited in the order they were added, not by time. The done flag is tested each
    // round because a callback may kill the sequence.
    for (size_t i = 0; i < s.items.size() && !s.done; ++i) {
        auto& item = s.items[i];
        if (item.callback) {
            // The slack stops rounding in the summed time from pushing a callback at exactly this
            // moment into the next step.
            if (!item.fired && local + Time::kSlack >= item.at) {
                item.fired = true;
                item.callback();
            }
            continue;
        }
        TweenCore& child = *item.tween;
        if (child.done)
            continue;
        // At local = 3, a child placed at 2 with a delay of 0.5 is 0.5 seconds into its own run.
        float childLocal = local - item.at - child.delay;
        if (childLocal + Time::kSlack < 0.0f)
            continue;
        childLocal = std::max(0.0f, childLocal);
        // Set from the sequence's time, not added up, so the child's own clock and update mode
        // play no part.
        child.elapsed = childLocal + child.delay;
        goTo(child, childLocal);
    }
}

void goTo(TweenCore& c, float local) {
    // Must come first: the closures hold raw pointers to the objects they animate.
    if (!c.alive()) {
        killCore(c, false);
        return;
    }
    // Start values are taken on the first step after the delay, not at creation, so a tween
    // appended to another begins where that one left off. onStart may kill the tween, hence the
    // test after it.
    if (!c.started) {
        c.started = true;
        call(c.begin);
        call(c.onStart);
        if (c.done)
            return;
    }
    const bool ended = local + Time::kSlack >= c.duration;
    if (c.isSequence) {
        // The exact duration is passed at the end, so items placed there are reached and an
        // overshooting step does not go past it.
        sequenceGoTo(c, ended ? c.duration : local);
    } else if (c.apply) {
        // A finished or zero-length tween gets exactly 1, which also avoids dividing by zero.
        float p = c.duration > 0.0f && !ended ? Mathf::clamp01(local / c.duration) : 1.0f;
        c.apply(c.eased(p));
    }
    // A setter, an inner tween or a sequence callback may have ended this core, and then onUpdate
    // must not run.
    if (c.done)
        return;
    call(c.onUpdate);
    if (!c.done && ended)
        finish(c);
}

// Time beyond the delay counts towards the run: with a delay of 0.5 and 0.6 elapsed, goTo receives
// 0.1. A negative or non-finite step is ignored.
void advance(TweenCore& c, float dt) {
    if (c.done || c.paused || !std::isfinite(dt) || dt < 0.0f)
        return;
    c.elapsed += dt;
    if (c.elapsed + Time::kSlack < c.delay)
        return;
    goTo(c, std::max(0.0f, c.elapsed - c.delay));
}

// Jumps to the end whatever remains of the delay, starting the tween first if needed. For a
// sequence this also runs the items still outstanding. If a target is gone, goTo kills the core
// instead and onComplete is not called.
void completeCore(TweenCore& c) {
    if (c.done)
        return;
    goTo(c, std::max(c.duration, c.elapsed - c.delay));
    if (!c.done)
        finish(c);
}

void killCore(TweenCore& c, bool complete) {
    if (c.done)
        return;
    if (complete) {
        completeCore(c);
        return;
    }
    // Set before the children and onKill run, so a kill from one of their callbacks returns at
    // once.
    c.done = true;
    for (auto& item : c.items)
        if (item.tween)
            killCore(*item.tween, false);
    call(c.onKill);
}

// Top-level tweens, made before now; a pass or a query works on this copy so callbacks may make or end
// tweens freely.
std::vector<CorePtr> snapshot() {
    Manager& m = manager();
    // Merging waits for the outermost level, so a pass started inside another does not step tweens
    // made moments ago.
    if (m.depth == 0) {
        m.active.insert(m.active.end(), m.pending.begin(), m.pending.end());
        m.pending.clear();
    }
    std::vector<CorePtr> out;
    out.reserve(m.active.size() + m.pending.size());
    // Pending tweens are included, so queries and kills see a tween right after it is made.
    // Children are represented by their sequence.
    for (auto* list : {&m.active, &m.pending})
        for (auto& c : *list)
            if (!c->parent && !c->done)
                out.push_back(c);
    return out;
}

// Children are dropped from the list as well; the items of their sequence keep them alive.
void prune() {
    Manager& m = manager();
    if (m.depth != 0)
        return;
    auto gone = [](const CorePtr& c) { return c->done || c->parent; };
    m.active.erase(std::remove_if(m.active.begin(), m.active.end(), gone), m.active.end());
}

// Steps the tweens of the pass: the pending ones made during it wait for the next pass.
template <class Pick> void runPass(Pick pick) {
    Manager& m = manager();
    std::vector<CorePtr> list;
    if (m.depth == 0) {
        m.active.insert(m.active.end(), m.pending.begin(), m.pending.end());
        m.pending.clear();
    }
    for (auto& c : m.active)
        if (!c->parent && !c->done)
            list.push_back(c);
    // The list holds its own shared pointers, so a core outlives its step even if a callback drops
    // the other handles.
    ++m.depth;
    for (auto& c : list) {
        // Filled in by pick when it returns true and read only in that case.
        float dt;
        // A callback earlier in the pass may have put this tween into a sequence.
        if (!c->parent && pick(*c, dt))
            advance(*c, dt);
    }
    --m.depth;
    prune();
}

// Returns how many tweens were acted on. done is tested again here because a callback from an
// earlier one may have ended a later one.
template <class Match> int forMatching(Match match, const std::function<void(TweenCore&)>& act) {
    Manager& m = manager();
    ++m.depth;
    int n = 0;
    for (auto& c : snapshot()) {
        if (c->done || !match(*c))
            continue;
        act(*c);
        ++n;
    }
    --m.depth;
    prune();
    return n;
}

// e is not clamped, so overshooting eases carry the value past b.
template <class V> V lerpValue(const V& a, const V& b, float e) {
    if constexpr (std::is_same_v<V, float>)
        return a + (b - a) * e;
    else if constexpr (std::is_same_v<V, Color>)
        return Color::lerpUnclamped(a, b, e);
    else
        return a + (b - a) * e;
}

// Works on each angle by itself, so going from 0 to 720 makes two full turns.
Vec3 lerpEuler(Vec3 a, Vec3 b, float e) {
    return a + (b - a) * e;
}

CorePtr makeRotate(Transform* transform, Vec3 eulerTo, float duration, RotateMode mode, bool local);
} // namespace

// ---- factories ----

Tween Tween::move(Transform* transform, Vec3 to, float duration) {
    // The empty handle can still be chained: the setters and controls do nothing without a core.
    if (!transform)
        return {};
    auto c = newCore(transform);
    c->duration = sanitiseDuration(duration);
    // Shared by the two closures: begin fills it and apply reads it on each step.
    auto start = std::make_shared<Vec3>();
    c->begin = [transform, start] { *start = transform->position(); };
    c->apply = [transform, start, to](float e) { transform->setPosition(lerpValue(*start, to, e)); };
    return Tween(c);
}

Tween Tween::localMove(Transform* transform, Vec3 to, float duration) {
    if (!transform)
        return {};
    auto c = newCore(transform);
    c->duration = sanitiseDuration(duration);
    auto start = std::make_shared<Vec3>();
    c->begin = [transform, start] { *start = transform->localPosition(); };
    c->apply = [transform, start, to](float e) { transform->setLocalPosition(lerpValue(*start, to, e)); };
    return Tween(c);
}

namespace {
CorePtr makeRotate(Transform* transform, Vec3 eulerTo, float duration, RotateMode mode, bool local) {
    auto c = newCore(transform);
    c->duration = sanitiseDuration(duration);
    struct Start {
        Quat q;
        Vec3 euler;
    };
    auto start = std::make_shared<Start>();
    c->begin = [transform, start, local] {
        start->q = local ? transform->localRotation() : transform->rotation();
        start->euler = start->q.eulerAngles();
    };
    // Slerp knows just the final orientation, so a target of 720 degrees from 0 would not turn at
    // all. Euler mode blends the angles and makes the turns.
    Quat end = Quat::euler(eulerTo);
    c->apply = [transform, start, end, eulerTo, mode, local](float e) {
        Quat q = mode == RotateMode::Euler ? Quat::euler(lerpEuler(start->euler, eulerTo, e))
                                           : Quat::slerp(start->q, end, e);
        if (local)
            transform->setLocalRotation(q);
        else
            transform->setRotation(q);
    };
    return c;
}
} // namespace

Tween Tween::rotate(Transform* transform, Vec3 eulerTo, float duration, RotateMode mode) {
    if (!transform)
        return {};
    return Tween(makeRotate(transform, eulerTo, duration, mode, false));
}

Tween Tween::localRotate(Transform* transform, Vec3 eulerTo, float duration, RotateMode mode) {
    if (!transform)
        return {};
    return Tween(makeRotate(transform, eulerTo, duration, mode, true));
}

Tween Tween::scale(Transform* transform, Vec3 to, float duration) {
    if (!transform)
        return {};
    auto c = newCore(transform);
    c->duration = sanitiseDuration(duration);
    auto start = std::make_shared<Vec3>();
    c->begin = [transform, start] { *start = transform->localScale(); };
    c->apply = [transform, start, to](float e) { transform->setLocalScale(lerpValue(*start, to, e)); };
    return Tween(c);
}

Tween Tween::scale(Transform* transform, float to, float duration) {
    return scale(transform, Vec3(to, to, to), duration);
}

Tween Tween::color(IColorTarget* target, Color to, float duration) {
    if (!target)
        return {};
    // The interface is not an Object itself. When the implementing class is one, its life token
    // ends the tween with it; otherwise the result is null, and the caller must keep the target
    // alive.
    const Object* o = dynamic_cast<const Object*>(target);
    auto c = newCore(o);
    c->duration = sanitiseDuration(duration);
    auto start = std::make_shared<Color>();
    c->begin = [target, start] { *start = target->getColor(); };
    c->apply = [target, start, to](float e) { target->setColor(Color::lerpUnclamped(*start, to, e)); };
    return Tween(c);
}

Tween Tween::fade(IColorTarget* target, float alpha, float duration) {
    if (!target)
        return {};
    const Object* o = dynamic_cast<const Object*>(target);
    auto c = newCore(o);
    c->duration = sanitiseDuration(duration);
    auto start = std::make_shared<float>();
    c->begin = [target, start] { *start = target->getColor().a; };
    c->apply = [target, start, alpha](float e) {
        // The colour is read afresh on each step and only its alpha replaced, so changes others
        // make to the other channels meanwhile are kept.
        target->setColor(target->getColor().withAlpha(lerpValue(*start, alpha, e)));
    };
    return Tween(c);
}

Tween Tween::fade(IGroupAlpha* group, float alpha, float duration) {
    if (!group)
        return {};
    const Object* o = dynamic_cast<const Object*>(group);
    auto c = newCore(o);
    c->duration = sanitiseDuration(duration);
    auto start = std::make_shared<float>();
    c->begin = [group, start] { *start = group->getAlpha(); };
    c->apply = [group, start, alpha](float e) { group->setAlpha(lerpValue(*start, alpha, e)); };
    return Tween(c);
}

Tween Tween::fade(GameObject* object, float alpha, float duration) {
    if (!object)
        return {};
    Tween t;
    // A group takes precedence over a colour target; an object with neither gives an empty handle.
    if (auto* group = object->getComponent<IGroupAlpha>())
        t = fade(group, alpha, duration);
    else if (auto* target = object->getComponent<IColorTarget>())
        t = fade(target, alpha, duration);
    else
        return {};
    // Killed by the object it was asked for; ends with the component it writes as well.
    t.mCore->targetKey = object;
    addLife(*t.mCore, object);
    return t;
}

// type_identity_t keeps the two functions out of deduction, so V comes from `end` and plain
// lambdas convert. No object is tied to the tween: what the functions capture must outlive it,
// unless setTarget names that object.
template <class V>
Tween Tween::to(std::type_identity_t<std::function<V()>> getter,
                std::type_identity_t<std::function<void(V)>> setter, V end, float duration) {
    if (!getter || !setter)
        return {};
    auto c = newCore(nullptr);
    c->duration = sanitiseDuration(duration);
    auto start = std::make_shared<V>();
    c->begin = [getter, start] { *start = getter(); };
    c->apply = [setter, start, end](float e) { setter(lerpValue(*start, end, e)); };
    return Tween(c);
}

template <class V>
Tween Tween::fromTo(std::type_identity_t<std::function<void(V)>> setter, V start, V end, float duration) {
    if (!setter)
        return {};
    // There is no begin closure because the start value is given; an empty function is simply
    // skipped.
    auto c = newCore(nullptr);
    c->duration = sanitiseDuration(duration);
    c->apply = [setter, start, end](float e) { setter(lerpValue(start, end, e)); };
    return Tween(c);
}

// The template bodies live in this source file, so other files can link only against the types
// instantiated here.
template Tween Tween::to<float>(std::function<float()>, std::function<void(float)>, float, float);
template Tween Tween::to<Vec2>(std::function<Vec2()>, std::function<void(Vec2)>, Vec2, float);
template Tween Tween::to<Vec3>(std::function<Vec3()>, std::function<void(Vec3)>, Vec3, float);
template Tween Tween::to<Color>(std::function<Color()>, std::function<void(Color)>, Color, float);
template Tween Tween::fromTo<float>(std::function<void(float)>, float, float, float);
template Tween Tween::fromTo<Vec2>(std::function<void(Vec2)>, Vec2, Vec2, float);
template Tween Tween::fromTo<Vec3>(std::function<void(Vec3)>, Vec3, Vec3, float);
template Tween Tween::fromTo<Color>(std::function<void(Color)>, Color, Color, float);

// The wait is the duration, not the delay, and the callback sits in onComplete. A later
// onComplete() therefore replaces it, a plain kill drops it, and a completing kill runs it at
// once.
Tween Tween::delayedCall(float delay, std::function<void()> callback) {
    auto c = newCore(nullptr);
    c->ease = Ease::Linear;
    // Clears the default delay, which would otherwise lengthen the wait.
    c->delay = 0.0f;
    c->duration = sanitiseDuration(delay);
    c->onComplete = std::move(callback);
    return Tween(c);
}

Sequence Tween::sequence() {
    auto c = newCore(nullptr);
    c->isSequence = true;
    c->ease = Ease::Linear;
    // Inner tweens keep their own delays, so a default delay on the sequence would be added on
    // top.
    c->delay = 0.0f;
    return Sequence(c);
}

// ---- settings ----

Tween& Tween::setEase(Ease ease) {
    if (mCore) {
        mCore->ease = ease;
        // The last call wins: a named ease switches a curve off again.
        mCore->useCurve = false;
    }
    return *this;
}

Tween& Tween::setEase(AnimationCurve curve) {
    if (mCore) {
        mCore->curve = std::move(curve);
        mCore->useCurve = true;
    }
    return *this;
}

// Ignored once started, since progress is elapsed minus delay and would jump. Set it before adding
// the tween to a sequence, which counts the delay when it is placed.
Tween& Tween::setDelay(float seconds) {
    if (mCore && !mCore->started)
        mCore->delay = sanitiseDuration(seconds);
    return *this;
}

Tween& Tween::setId(std::string id) {
    if (mCore)
        mCore->id = std::move(id);
    return *this;
}

Tween& Tween::setTarget(Object* target) {
    if (mCore) {
        mCore->targetKey = target;
        // Tokens add up: the objects named earlier must still exist too, although bulk kills now
        // match the new target.
        addLife(*mCore, target);
    }
    return *this;
}

Tween& Tween::setUpdate(TweenUpdate update, bool unscaled) {
    if (mCore) {
        mCore->update = update;
        mCore->unscaled = unscaled;
    }
    return *this;
}

Tween& Tween::setAs(const TweenParams& params) {
    if (!mCore)
        return *this;
    setEase(params.ease);
    setUpdate(params.update, params.unscaled);
    // An empty id in the parameters leaves the present one alone.
    if (!params.id.empty())
        setId(params.id);
    return setDelay(params.delay);
}

Tween& Tween::onStart(std::function<void()> fn) {
    if (mCore)
        mCore->onStart = std::move(fn);
    return *this;
}

Tween& Tween::onUpdate(std::function<void()> fn) {
    if (mCore)
        mCore->onUpdate = std::move(fn);
    return *this;
}

Tween& Tween::onComplete(std::function<void()> fn) {
    if (mCore)
        mCore->onComplete = std::move(fn);
    return *this;
}

Tween& Tween::onKill(std::function<void()> fn) {
    if (mCore)
        mCore->onKill = std::move(fn);
    return *this;
}

// ---- control ----

void Tween::kill(bool complete) {
    if (!mCore || mCore->parent)
        return;
    auto keep = mCore; // callbacks may drop the last other handle
    killCore(*keep, complete);
}

void Tween::complete() {
    kill(true);
}

void Tween::pause() {
    if (mCore && !mCore->parent)
        mCore->paused = true;
}

void Tween::play() {
    if (mCore && !mCore->parent)
        mCore->paused = false;
}

// True as well for a tween that is paused or waiting out its delay.
bool Tween::isActive() const {
    return mCore && !mCore->done;
}
bool Tween::isPlaying() const {
    return mCore && !mCore->done && !mCore->paused;
}
bool Tween::isComplete() const {
    return mCore && mCore->completed;
}
// Includes the time spent in the delay.
float Tween::elapsed() const {
    return mCore ? mCore->elapsed : 0.0f;
}
float Tween::duration() const {
    return mCore ? mCore->duration : 0.0f;
}
float Tween::delay() const {
    return mCore ? mCore->delay : 0.0f;
}

const std::string& Tween::id() const {
    // Static, so the returned reference stays valid for an empty handle.
    static const std::string none;
    return mCore ? mCore->id : none;
}

// ---- sequences ----

bool Sequence::place(float at, Tween& tween) {
    if (!mCore || !tween.mCore)
        return false;
    TweenCore& child = *tween.mCore;
    // Only a fresh, free tween may join, because its timing is taken over from zero.
    if (&child == mCore.get() || child.parent || child.started || child.done) {
        Log::warning("a tween that already runs, ended or belongs to a sequence cannot join a sequence");
        return false;
    }
    if (mCore->started) {
        Log::warning("a sequence that already runs cannot take more tweens");
        return false;
    }
    child.parent = mCore.get();
    // play() has no effect on a child, so a pause set earlier is lifted here.
    child.paused = false;
    TweenCore::Item item;
    item.at = std::max(0.0f, at);
    item.tween = tween.mCore;
    mCore->items.push_back(std::move(item));
    mCore->lastStart = std::max(0.0f, at);
    // The sequence grows only if the tween ends later: placed at 2 with a delay of 0.5 and a
    // length of 1, it moves the end to at least 3.5.
    mCore->duration = std::max(mCore->duration, mCore->lastStart + child.delay + child.duration);
    return true;
}

Sequence& Sequence::append(Tween tween) {
    if (mCore)
        place(mCore->duration, tween);
    return *this;
}

Sequence& Sequence::join(Tween tween) {
    // After a 2-second tween and a second one appended at 2, the joined tween also starts at 2.
    if (mCore)
        place(mCore->lastStart, tween);
    return *this;
}

Sequence& Sequence::insert(float at, Tween tween) {
    if (mCore)
        place(sanitiseDuration(at), tween);
    return *this;
}

Sequence& Sequence::appendInterval(float seconds) {
    // Nothing is stored but a later end, so the next append starts after the gap.
    if (mCore && !mCore->started)
        mCore->duration += sanitiseDuration(seconds);
    return *this;
}

Sequence& Sequence::appendCallback(std::function<void()> callback) {
    // The test is needed here because the duration is read before insertCallback could make its
    // own check.
    return mCore ? insertCallback(mCore->duration, std::move(callback)) : *this;
}

Sequence& Sequence::insertCallback(float at, std::function<void()> callback) {
    if (!mCore || !callback || mCore->started)
        return *this;
    TweenCore::Item item;
    item.at = sanitiseDuration(at);
    item.callback = std::move(callback);
    mCore->items.push_back(std::move(item));
    mCore->duration = std::max(mCore->duration, item.at);
    return *this;
}

// ---- the package ----

void Tween::init(const TweenParams& defaults) {
    // Affects tweens made from now on; existing ones copied their settings when created.
    manager().defaults = defaults;
}

const TweenParams& Tween::defaults() {
    return manager().defaults;
}

int Tween::killTweensOf(const Object* target, bool complete) {
    // Tweens without a target have a null key, so null would otherwise match all of them.
    if (!target)
        return 0;
    return forMatching([target](TweenCore& c) { return c.targetKey == target; },
                       [complete](TweenCore& c) { killCore(c, complete); });
}

int Tween::killById(const std::string& id, bool complete) {
    return forMatching([&id](TweenCore& c) { return c.id == id; },
                       [complete](TweenCore& c) { killCore(c, complete); });
}

int Tween::completeTweensOf(const Object* target) {
    return killTweensOf(target, true);
}

int Tween::completeById(const std::string& id) {
    return killById(id, true);
}

int Tween::killAll(bool complete) {
    // Works on a snapshot, so tweens made by the callbacks during the call survive it.
    return forMatching([](TweenCore&) { return true; }, [complete](TweenCore& c) { killCore(c, complete); });
}

int Tween::completeAll() {
    return killAll(true);
}

bool Tween::isTweening(const Object* target) {
    if (!target)
        return false;
    for (auto& c : snapshot())
        if (c->targetKey == target)
            return true;
    return false;
}

bool Tween::isTweening(const std::string& id) {
    for (auto& c : snapshot())
        if (c->id == id)
            return true;
    return false;
}

int Tween::activeCount() {
    // A sequence counts as one, whatever it contains; paused and delayed tweens count too.
    return static_cast<int>(snapshot().size());
}

void Tween::manualUpdate(float delta, float unscaledDelta) {
    runPass([delta, unscaledDelta](const TweenCore& c, float& dt) {
        // Manual tweens move only here, and the others only in stepTweens, so neither kind is
        // advanced twice.
        if (c.update != TweenUpdate::Manual)
            return false;
        dt = c.unscaled ? unscaledDelta : delta;
        return true;
    });
}

namespace detail {
void stepTweens() {
    const float scaled = Time::deltaTime();
    const float unscaled = Time::unscaledDeltaTime();
    runPass([scaled, unscaled](const TweenCore& c, float& dt) {
        if (c.update == TweenUpdate::Manual)
            return false;
        dt = c.unscaled ? unscaled : scaled;
        return true;
    });
}

// Drops the tweens without running onKill or onComplete and puts the defaults back. Handles still
// held keep their cores, which are no longer stepped.
void resetTweens() {
    Manager& m = manager();
    m.active.clear();
    m.pending.clear();
    m.defaults = TweenParams{};
}
} // namespace detail

} // namespace engine
