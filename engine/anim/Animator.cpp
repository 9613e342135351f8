/*
 * Plays animator states on a tree of objects: a step moves the state's time on, follows "next"
 * links where clips end, and writes the clip's curves into transforms, colours, alphas and active
 * flags. Enabled animators sit in a shared list that stepAnimators walks, calling advance on the
 * active ones. advance works on mState and mTime; writePoseAt calls bind whenever the state's clip
 * is not the bound one, so bindings match the clip's tracks index by index. Remembered defaults
 * outlive a binding, which lets bind undo what earlier states changed.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Animator);

namespace {
std::vector<Ref<Animator>>& liveAnimators() {
    static std::vector<Ref<Animator>> list;
    return list;
}

// A chain of states that end at once ("next" over empty clips) must not spin.
constexpr int kMaxTransitionsPerStep = 8;
} // namespace

// Const, with mutable state behind it, so that the getters too notice a swapped controller.
// Holding the old controller in mStateController keeps it alive, so a new one cannot appear at the
// same address and pass for it.
void Animator::syncController() const {
    if (controller == mStateController)
        return;
    mStateController = controller;
    enter(controller ? controller->defaultStateInfo() : nullptr, 0.0f);
}

const std::string& Animator::currentStateName() const {
    syncController();
    return mState;
}

// The state is kept by name and looked up on every call, so no pointer into a controller is stored
// between steps.
const AnimatorState* Animator::current() const {
    syncController();
    if (!controller || mState.empty())
        return nullptr;
    return controller->find(mState);
}

float Animator::clipLength() const {
    const AnimatorState* s = current();
    return s && s->clip ? s->clip->length : 0.0f;
}

// The insert succeeds only for a new key, which limits a message to once per animator; prefixes
// such as "path:" keep the kinds of warning apart.
void Animator::warnOnce(const std::string& key, const std::string& message) {
    if (mWarned.insert(key).second)
        Log::warning("Animator " + gameObject()->path() + ": " + message);
}

bool Animator::hasState(const std::string& state) const {
    return controller && controller->find(state);
}

float Animator::getFloat(const std::string& name) const {
    auto it = mFloats.find(name);
    return it == mFloats.end() ? 0.0f : it->second;
}

AnimatorStateInfo Animator::currentStateInfo(int) const {
    AnimatorStateInfo info;
    const AnimatorState* s = current();
    if (!s)
        return info;
    info.name = s->name;
    info.length = clipLength();
    info.loop = s->clip && s->clip->loop;
    // A state without a clip, or with an empty one, counts as finished. Otherwise 3 seconds into a
    // 2 second clip gives 1.5.
    info.normalizedTime = info.length > 0.0f ? mTime / info.length : 1.0f;
    return info;
}

// Clears mEnteredByPlay, so play() has to set the flag after calling this.
void Animator::enter(const AnimatorState* state, float seconds) const {
    mState = state ? state->name : std::string();
    mTime = seconds;
    mEnteredByPlay = false;
}

void Animator::play(const std::string& state, int, std::optional<float> normalizedTime) {
    if (!controller) {
        warnOnce("#controller", "has no controller to play \"" + state + "\"");
        return;
    }
    // Has to come before the state is entered: otherwise the next current() would notice the new
    // controller and replace the requested state with the default one.
    syncController();
    const AnimatorState* s = controller->find(state);
    if (!s) {
        warnOnce(state, "no state \"" + state + "\"");
        return;
    }
    // Tells onEngineEnable to keep this state instead of starting the default one.
    if (!isActiveAndEnabled())
        mRequestedWhileInactive = true;
    float length = s->clip ? s->clip->length : 0.0f;
    // Taken before enter() overwrites mState.
    const bool change = mState != state;
    // Normalized time is a share of the clip: 0.5 of a 2 second clip starts at 1 second. Given a
    // time, a state that already runs is moved there too.
    if (normalizedTime && std::isfinite(*normalizedTime))
        enter(s, *normalizedTime * length);
    else if (change)
        enter(s, 0.0f);
    if (change)
        mEnteredByPlay = true;
}

void Animator::onEngineEnable() {
    detail::ensureAnimationSystem();
    liveAnimators().push_back(this);
    // Setting mStateController along with the state keeps syncController from starting the default
    // state a second time.
    if (!mRequestedWhileInactive) {
        mStateController = controller;
        enter(controller ? controller->defaultStateInfo() : nullptr, 0.0f);
    }
    mRequestedWhileInactive = false;
}

void Animator::onEngineDisable() {
    auto& list = liveAnimators();
    // Also sweeps out references whose animator is gone.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const Ref<Animator>& a) { return !a || a.get() == this; }),
               list.end());
}

void Animator::advance(float dt) {
    const AnimatorState* s = current();
    if (!s)
        return;
    // A zero or non-finite delta skips both time and transitions, but the pose below is still
    // written.
    if (std::isfinite(dt) && dt != 0.0f) {
        // The factors multiply: speed 2, state speed 0.5 and a parameter of 3 give a rate of 3. A
        // parameter that was never set reads as 0 and holds the state still.
        float rate = speed * s->speed * (s->speedParameter.empty() ? 1.0f : getFloat(s->speedParameter));
        if (std::isfinite(rate))
            mTime += dt * rate;
        // Backward play stops at the start, except in a looping clip, where writePoseAt wraps
        // negative times.
        if (mTime < 0.0f && !(s->clip && s->clip->loop))
            mTime = 0.0f;
        // A clip that ends goes on to its next state, carrying the time past its end; its own end is
        // written first, so the last key of a move or an activation is never skipped.
        for (int i = 0; i < kMaxTransitionsPerStep && !s->next.empty(); ++i) {
            float length = s->clip ? s->clip->length : 0.0f;
            // A looping clip never hands over. A state without a clip has length 0 and goes on at
            // once.
            if ((s->clip && s->clip->loop) || mTime < length)
                break;
            const AnimatorState* next = controller->find(s->next);
            if (!next)
                break;
            writePoseAt(length);
            // Writing the pose can disable this animator or make another state current; what was
            // chosen there must not be overwritten by the chain.
            if (!isActiveAndEnabled() || current() != s)
                return;
            // At 1.3 seconds into a 1 second clip, the next state starts at 0.3.
            enter(next, mTime - length);
            s = next;
        }
    }
    writePose();
}

void Animator::bind() {
    const AnimatorState* s = current();
    // Set before restoreDefaults, which asks the new clip which properties it will write itself.
    mBoundClip = s ? s->clip : nullptr;
    mBindings.clear();
    // Only for a state entered by play(); one reached through "next" carries on from the pose it
    // was handed.
    if (writeDefaults && mEnteredByPlay)
        restoreDefaults();
    if (!mBoundClip)
        return;
    for (const AnimationTrack& track : mBoundClip->tracks) {
        Binding b;
        Transform* t = track.path.empty() ? transform() : transform()->find(track.path);
        if (!t) {
            warnOnce("path:" + track.path,
                     "no object \"" + track.path + "\" for a track of state \"" + mState + "\"");
        } else {
            b.object = t->gameObject();
            b.color = t->gameObject()->getComponent<IColorTarget>();
            b.group = t->gameObject()->getComponent<IGroupAlpha>();
            if (track.property == TrackProperty::Color && !b.color)
                warnOnce("color:" + track.path, "\"" + track.path + "\" has no colour to animate");
            if (track.property == TrackProperty::Alpha && !b.color && !b.group)
                warnOnce("alpha:" + track.path, "\"" + track.path + "\" has no alpha to animate");
        }
        // Added even when the object was not found, because writePoseAt pairs tracks and bindings
        // by index.
        mBindings.push_back(b);
    }
    rememberDefaults();
}

void Animator::rememberDefaults() {
    for (size_t i = 0; i < mBoundClip->tracks.size(); ++i) {
        GameObject* go = mBindings[i].object.get();
        TrackProperty p = mBoundClip->tracks[i].property;
        // The first record of a property stays. By the time a later clip binds, the animator may
        // have changed the value, so it is no longer the original.
        if (!go || std::any_of(mDefaults.begin(), mDefaults.end(),
                               [&](const Default& d) { return d.object.get() == go && d.property == p; }))
            continue;
        Default d;
        d.object = go;
        d.property = p;
        Transform* t = go->transform();
        d.vector = p == TrackProperty::Position   ? t->localPosition()
                   : p == TrackProperty::Rotation ? t->localEulerAngles()
                                                  : t->localScale();
        if (IColorTarget* ct = mBindings[i].color.get())
            d.color = ct->getColor();
        // A group's alpha goes before the colour's, the same order as in restoreDefaults and
        // writePoseAt, so the value goes back where it came from.
        if (IGroupAlpha* g = mBindings[i].group.get())
            d.alpha = g->getAlpha();
        else
            d.alpha = d.color.a;
        d.active = go->activeSelf();
        mDefaults.push_back(d);
    }
}

void Animator::restoreDefaults() {
    auto animates = [&](const Default& d) {
        if (!mBoundClip)
            return false;
        for (const AnimationTrack& track : mBoundClip->tracks) {
            // Paths are resolved again here because bind has already emptied mBindings.
            Transform* t = track.path.empty() ? transform() : transform()->find(track.path);
            if (track.property == d.property && t && t->gameObject() == d.object.get())
                return true;
        }
        return false;
    };
    for (const Default& d : mDefaults) {
        GameObject* go = d.object.get();
        // Properties the new clip animates are left alone, since its pose is about to write them.
        if (!go || animates(d))
            continue;
        Transform* t = go->transform();
        switch (d.property) {
        case TrackProperty::Position:
            t->setLocalPosition(d.vector);
            break;
        case TrackProperty::Rotation:
            t->setLocalEulerAngles(d.vector);
            break;
        case TrackProperty::Scale:
            t->setLocalScale(d.vector);
            break;
        case TrackProperty::Color:
            if (auto* ct = go->getComponent<IColorTarget>())
                ct->setColor(d.color);
            break;
        case TrackProperty::Alpha:
            if (auto* g = go->getComponent<IGroupAlpha>())
                g->setAlpha(d.alpha);
            else if (auto* ct = go->getComponent<IColorTarget>())
                ct->setColor(ct->getColor().withAlpha(d.alpha));
            break;
        case TrackProperty::Active:
            if (go->activeSelf() != d.active)
                go->setActive(d.active);
            break;
        }
    }
}

namespace {
// Works on its own copy of the vector; components without a curve keep the value passed in. With
// only y animated and its curve at 5, (1, 2, 3) becomes (1, 5, 3).
Vec3 withComponents(Vec3 v, const AnimationTrack& t, float time) {
    float* c[3] = {&v.x, &v.y, &v.z};
    for (size_t i = 0; i < 3; ++i)
        if (t.animated[i])
            *c[i] = t.curves[i].evaluate(time);
    return v;
}
} // namespace

void Animator::writePose() {
    writePoseAt(mTime);
}

void Animator::writePoseAt(float at) {
    const AnimatorState* s = current();
    if (!s)
        return;
    // Compares clips, not states, so moving between two states that share a clip keeps the
    // bindings.
    if (mBoundClip != s->clip)
        bind();
    if (!s->clip)
        return;
    const AnimationClip& clip = *s->clip;
    float time = at;
    if (clip.length <= 0.0f)
        time = 0.0f;
    else if (clip.loop)
        time = Mathf::repeat(at, clip.length);
    else
        time = Mathf::clamp(at, 0.0f, clip.length);

    // Keep the clip alive while writing: an activation track may reach code that swaps the controller.
    auto keep = s->clip;
    // The size of mBindings is tested on every round because an activation track may reach code
    // that binds another clip.
    for (size_t i = 0; i < clip.tracks.size() && i < mBindings.size(); ++i) {
        const AnimationTrack& track = clip.tracks[i];
        Binding& b = mBindings[i];
        GameObject* go = b.object.get();
        if (!go)
            continue;
        Transform* t = go->transform();
        switch (track.property) {
        case TrackProperty::Position:
            t->setLocalPosition(withComponents(t->localPosition(), track, time));
            break;
        case TrackProperty::Rotation: {
            // With all three angles animated the present ones would be overwritten anyway, so they
            // are not read back.
            bool all = track.animated[0] && track.animated[1] && track.animated[2];
            t->setLocalEulerAngles(withComponents(all ? Vec3() : t->localEulerAngles(), track, time));
            break;
        }
        case TrackProperty::Scale:
            t->setLocalScale(withComponents(t->localScale(), track, time));
            break;
        case TrackProperty::Color:
            if (IColorTarget* ct = b.color.get()) {
                Color c = ct->getColor();
                float* parts[4] = {&c.r, &c.g, &c.b, &c.a};
                for (size_t k = 0; k < 4; ++k)
                    if (track.animated[k])
                        *parts[k] = track.curves[k].evaluate(time);
                ct->setColor(c);
            }
            break;
        case TrackProperty::Alpha: {
            float a = track.curves[0].evaluate(time);
            if (IGroupAlpha* g = b.group.get())
                g->setAlpha(a);
            else if (IColorTarget* ct = b.color.get())
                ct->setColor(ct->getColor().withAlpha(a));
            break;
        }
        case TrackProperty::Active: {
            // Above one half means on; exactly 0.5 is off.
            bool on = track.curves[0].evaluate(time) > 0.5f;
            // Calls setActive only on a real change, not on every step.
            if (go->activeSelf() != on)
                go->setActive(on);
            break;
        }
        }
        // The animator's own object may have been switched off by its track.
        if (!isActiveAndEnabled())
            break;
    }
}

namespace detail {
void stepAnimators() {
    // Animators that become active during the pass wait for the next one.
    std::vector<Ref<Animator>> list = liveAnimators();
    const float scaled = Time::deltaTime();
    const float unscaled = Time::unscaledDeltaTime();
    for (auto& ref : list) {
        Animator* a = ref.get();
        if (!a || !a->isActiveAndEnabled())
            continue;
        // Caught per animator, so one that throws is logged and the others still step.
        try {
            a->advance(a->unscaledTime ? unscaled : scaled);
        } catch (const std::exception& e) {
            Log::exception("Animator " + a->gameObject()->path() + ": " + e.what());
        }
    }
}

void resetAnimators() {
    liveAnimators().clear();
}
} // namespace detail

} // namespace engine
