/*
 * Builds small tweens for position, rotation, scale, colour, alpha and volume, as routines that
 * the caller starts. Nearly all of them follow one path: the factory reads the target's present
 * state at the call, wraps the target in a Ref, and hands interp a begin function, an update
 * function and onDone. interp alone keeps the clock; the functions only turn a progress value into
 * a property. Since starting values are captured at the call and not when the routine runs, a
 * tween should be created when its target is in the state it is to start from.
 */
#include <utility>

#include "engine/anim/ColorTarget.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "framework/Anim.h"

using engine::Color;
using engine::Ref;
using engine::Vec3;

namespace {

Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return Vec3::lerp(a, b, t);
}

// Progress is held to 0..1 here, so a spring mode that overshoots to 1.2 shows the end colour and
// not one beyond it.
Color lerp(Color a, Color b, float t) {
    return Color::lerpUnclamped(a, b, engine::Mathf::clamp01(t));
}

// The colour interface is not itself a component, so this casts across to the component behind the
// same object. A null graphic or one that is no component gives null, and the slides then only
// fade.
engine::Transform* transformOf(engine::IColorTarget* graphic) {
    auto* c = dynamic_cast<engine::Component*>(graphic);
    return c ? c->transform() : nullptr;
}

// Offset from the resting place to the far end of a slide; slideIn starts there and slideOut ends
// there. Directions without a case, such as Center, get a default Vec3 in place of the 50 unit
// step.
Vec3 slideOffset(Anim::SlideDir dir) {
    switch (dir) {
    case Anim::SlideDir::Left:
        return {-Anim::slideDistance, 0, 0};
    case Anim::SlideDir::Right:
        return {Anim::slideDistance, 0, 0};
    case Anim::SlideDir::Up:
        return {0, Anim::slideDistance, 0};
    case Anim::SlideDir::Down:
        return {0, -Anim::slideDistance, 0};
    default:
        return {};
    }
}

// The colour tweens take the default duration when given none.
float colorTime(float animTime) {
    // Only the colour tweens pass through here. Slides, group fades and volume fades use animTime
    // as given, so 0 there completes in a single update.
    return animTime <= 0.0f ? Anim::defaultAnimTime : animTime;
}

} // namespace

// The functions are taken by value so that the routine owns them while it is suspended, long after
// the factory that made them has returned.
engine::Routine Anim::interp(Progress update, Progress begin, float animTime, float animDelay, Modes mode,
                             Done onDone) {
    // This runs before the delay, so a target with a begin function waits in its starting pose;
    // without one it stays as it is until the first update.
    if (begin)
        begin(getPct(0.0f, animTime, mode));
    float elapsed = 0.0f;
    if (animDelay > 0.0f) {
        const float noted = engine::Time::timeSinceLevelLoad();
        co_await engine::wait(animDelay);
        // Whatever the wait overshot counts as time already run.
        elapsed = engine::Time::timeSinceLevelLoad() - noted - animDelay;
    }
    // The test comes after the body, so even a duration of 0 gets one update. With animTime 0.5
    // and frames of 0.2 the updates see 0.2, 0.4 and 0.6; getPct clamps the last to full progress,
    // and the loop ends on the next frame.
    do {
        elapsed += engine::Time::deltaTime();
        if (update)
            update(getPct(elapsed, animTime, mode));
        // Waiting before the test leaves the final value in place for one frame before onDone can
        // change it.
        co_await engine::nextFrame();
    } while (elapsed < animTime);
    if (onDone)
        onDone();
}

// Each function holds a Ref and tests it on every call, because the target may be destroyed while
// the tween waits or runs.
engine::Routine Anim::move(engine::Transform* target, Vec3 start, Vec3 end, float animTime, float animDelay,
                           Modes mode, Done onDone) {
    Ref<engine::Transform> t(target);
    return interp(
        [t, start, end](float e) {
            // Written out without lerp so that progress above 1 carries past the end: from 0 to
            // 10, e = 1.2 gives 12.
            if (t)
                t->setPosition(start + (end - start) * e);
        },
        [t, start](float) {
            if (t)
                t->setPosition(start);
        },
        animTime, animDelay, mode, std::move(onDone));
}

engine::Routine Anim::localMove(engine::Transform* target, Vec3 start, Vec3 end, float animTime,
                                float animDelay, Modes mode, Done onDone) {
    Ref<engine::Transform> t(target);
    return interp(
        [t, start, end](float e) {
            if (t)
                t->setLocalPosition(lerp(start, end, e));
        },
        [t, start](float) {
            if (t)
                t->setLocalPosition(start);
        },
        animTime, animDelay, mode, std::move(onDone));
}

// With no begin function, the target keeps its present rotation during the delay and takes up the
// start angles only with the first update.
engine::Routine Anim::rotate(engine::Transform* target, Vec3 start, Vec3 end, float animTime, float animDelay,
                             Modes mode, Done onDone) {
    Ref<engine::Transform> t(target);
    return interp(
        [t, start, end](float e) {
            if (t)
                t->setEulerAngles(lerp(start, end, e));
        },
        nullptr, animTime, animDelay, mode, std::move(onDone));
}

// The same function serves as begin and update, so begin uses the progress it is given, the mode's
// value at time 0.
engine::Routine Anim::spin(engine::Transform* target, float start, float end, float animTime, float animDelay,
                           Modes mode, Done onDone) {
    Ref<engine::Transform> t(target);
    auto step = [t, start, end](float e) {
        if (!t)
            return;
        // Angles are read afresh on each step, so changes that other code makes to x and y during
        // the spin are kept.
        Vec3 angles = t->eulerAngles();
        angles.z = engine::Mathf::lerp(start, end, e);
        t->setEulerAngles(angles);
    };
    return interp(step, step, animTime, animDelay, mode, std::move(onDone));
}

engine::Routine Anim::scale(engine::Transform* target, float start, float end, float animTime,
                            float animDelay, Modes mode, Done onDone) {
    Ref<engine::Transform> t(target);
    return interp(
        [t, start, end](float e) {
            if (!t)
                return;
            const float s = engine::Mathf::lerp(start, end, e);
            t->setLocalScale({s, s, 1.0f});
        },
        [t, start](float) {
            if (t)
                t->setLocalScale({start, start, 1.0f});
        },
        animTime, animDelay, mode, std::move(onDone));
}

// begin shows the start colour at once, so it is visible throughout the delay.
engine::Routine Anim::color(engine::IColorTarget* target, Color start, Color end, float animTime,
                            float animDelay, Modes mode, Done onDone) {
    Ref<engine::IColorTarget> g(target);
    return interp(
        [g, start, end](float e) {
            if (g)
                g->setColor(lerp(start, end, e));
        },
        [g, start](float) {
            if (g)
                g->setColor(start);
        },
        colorTime(animTime), animDelay, mode, std::move(onDone));
}

// The start colour is read now, not after the delay; later changes to the target are overwritten.
// A null target still gives a routine that runs its time and calls onDone.
engine::Routine Anim::color(engine::IColorTarget* target, Color end, float animTime, float animDelay,
                            Modes mode, Done onDone) {
    const Color start = target ? target->getColor() : end;
    return color(target, start, end, animTime, animDelay, mode, std::move(onDone));
}

// Alpha runs from 0 to 1 whatever it was before: a target at 0.5 drops to 0 and ends fully opaque.
// Only the red, green and blue are kept.
engine::Routine Anim::fadeIn(engine::IColorTarget* target, float animTime, float animDelay, Modes mode,
                             Done onDone) {
    const Color c = target ? target->getColor() : Color::white();
    return color(target, c.withAlpha(0.0f), c.withAlpha(1.0f), animTime, animDelay, mode, std::move(onDone));
}

// Unlike fadeIn this starts from the alpha the target has, so one at 0.5 fades from 0.5 without a
// jump.
engine::Routine Anim::fadeOut(engine::IColorTarget* target, float animTime, float animDelay, Modes mode,
                              Done onDone) {
    const Color c = target ? target->getColor() : Color::white();
    return color(target, c, c.withAlpha(0.0f), animTime, animDelay, mode, std::move(onDone));
}

// The starting volume is captured once and scaled on each update: from 0.8, e = 0.25 gives 0.6.
// Volume set by other code during the fade is overwritten. The source plays on unchanged through
// the delay, as there is no begin function.
engine::Routine Anim::fadeOut(engine::AudioSource* source, float animTime, float animDelay, Modes mode,
                              Done onDone) {
    Ref<engine::AudioSource> s(source);
    const float from = source ? source->volume : 0.0f;
    return interp(
        [s, from](float e) {
            if (!s)
                return;
            s->volume = (1.0f - e) * from;
            s->syncDevice();
        },
        nullptr, animTime, animDelay, mode, std::move(onDone));
}

// The source is silenced at once and stays silent through the delay, then rises towards toVolume.
engine::Routine Anim::fadeIn(engine::AudioSource* source, float toVolume, float animTime, float animDelay,
                             Modes mode, Done onDone) {
    Ref<engine::AudioSource> s(source);
    return interp(
        [s, toVolume](float e) {
            if (!s)
                return;
            s->volume = e * toVolume;
            s->syncDevice();
        },
        [s](float) {
            if (!s)
                return;
            s->volume = 0.0f;
            s->syncDevice();
        },
        animTime, animDelay, mode, std::move(onDone));
}

// A group alpha takes precedence over a colour target on the same object, and just one of them is
// driven.
engine::Routine Anim::fadeIn(engine::GameObject* target, float animTime, float animDelay, Modes mode,
                             Done onDone) {
    if (!target)
        return {};
    if (auto* group = target->getComponent<engine::IGroupAlpha>()) {
        Ref<engine::IGroupAlpha> g(group);
        return interp(
            [g](float e) {
                if (g)
                    g->setAlpha(e);
            },
            [g](float) {
                if (g)
                    g->setAlpha(0.0f);
            },
            animTime, animDelay, mode, std::move(onDone));
    }
    if (auto* graphic = target->getComponent<engine::IColorTarget>())
        return fadeIn(graphic, animTime, animDelay, mode, std::move(onDone));
    // Nothing to fade: onDone is dropped without being called, so a caller that depends on it must
    // check for the invalid routine.
    return {};
}

// Chooses its target as the matching fadeIn does. A group starts from alpha 1, while a colour
// target starts from its present alpha and takes the default duration when given none.
engine::Routine Anim::fadeOut(engine::GameObject* target, float animTime, float animDelay, Modes mode,
                              Done onDone) {
    if (!target)
        return {};
    if (auto* group = target->getComponent<engine::IGroupAlpha>()) {
        Ref<engine::IGroupAlpha> g(group);
        return interp(
            [g](float e) {
                if (g)
                    g->setAlpha(1.0f - e);
            },
            [g](float) {
                if (g)
                    g->setAlpha(1.0f);
            },
            animTime, animDelay, mode, std::move(onDone));
    }
    if (auto* graphic = target->getComponent<engine::IColorTarget>())
        return fadeOut(graphic, animTime, animDelay, mode, std::move(onDone));
    return {};
}

// The position at the call is taken as the resting place, so the graphic should not be in the
// middle of another slide. With dir Left and a resting x of 10 it starts at -40 and moves to 10.
engine::Routine Anim::slideIn(engine::IColorTarget* graphic, SlideDir dir, float animTime, float animDelay,
                              Modes mode, Done onDone) {
    Ref<engine::IColorTarget> g(graphic);
    Ref<engine::Transform> t(transformOf(graphic));
    const Vec3 end = t ? t->localPosition() : Vec3();
    const Vec3 start = end + slideOffset(dir);
    const Color c = graphic ? graphic->getColor() : Color::white();
    return interp(
        [g, t, start, end, c](float e) {
            if (t)
                t->setLocalPosition(lerp(start, end, e));
            if (g)
                g->setColor(lerp(c.withAlpha(0.0f), c.withAlpha(1.0f), e));
        },
        [g, t, start, c](float) {
            if (t)
                t->setLocalPosition(start);
            if (g)
                g->setColor(c.withAlpha(0.0f));
        },
        animTime, animDelay, mode, std::move(onDone));
}

// The group is looked up once, at the call. Without one, only the position moves.
engine::Routine Anim::slideIn(engine::Transform* target, SlideDir dir, float animTime, float animDelay,
                              Modes mode, Done onDone) {
    Ref<engine::Transform> t(target);
    Ref<engine::IGroupAlpha> g(target ? target->getComponent<engine::IGroupAlpha>() : nullptr);
    const Vec3 end = target ? target->localPosition() : Vec3();
    const Vec3 start = end + slideOffset(dir);
    return interp(
        [t, g, start, end](float e) {
            if (t)
                t->setLocalPosition(lerp(start, end, e));
            if (g)
                g->setAlpha(e);
        },
        [t, g, start](float) {
            if (t)
                t->setLocalPosition(start);
            if (g)
                g->setAlpha(0.0f);
        },
        animTime, animDelay, mode, std::move(onDone));
}

// Begins by making the graphic fully opaque at its present place, then moves it away as its alpha
// falls to 0.
engine::Routine Anim::slideOut(engine::IColorTarget* graphic, SlideDir dir, float animTime, float animDelay,
                               Modes mode, Done onDone) {
    Ref<engine::IColorTarget> g(graphic);
    Ref<engine::Transform> t(transformOf(graphic));
    const Vec3 start = t ? t->localPosition() : Vec3();
    const Vec3 end = start + slideOffset(dir);
    const Color c = graphic ? graphic->getColor() : Color::white();
    return interp(
        [g, t, start, end, c](float e) {
            if (t)
                t->setLocalPosition(lerp(start, end, e));
            if (g)
                g->setColor(lerp(c.withAlpha(1.0f), c.withAlpha(0.0f), e));
        },
        [g, t, start, c](float) {
            if (t)
                t->setLocalPosition(start);
            if (g)
                g->setColor(c.withAlpha(1.0f));
        },
        animTime, animDelay, mode,
        // Back in place, hidden, for the next slide in.
        [t, start, onDone = std::move(onDone)] {
            // The position is restored before onDone, so that a slide in started from onDone reads
            // the true resting place and not the far end.
            if (t)
                t->setLocalPosition(start);
            if (onDone)
                onDone();
        });
}

// Same course as for a graphic, with the group's alpha going from 1 to 0 in place of the colour's.
engine::Routine Anim::slideOut(engine::Transform* target, SlideDir dir, float animTime, float animDelay,
                               Modes mode, Done onDone) {
    Ref<engine::Transform> t(target);
    Ref<engine::IGroupAlpha> g(target ? target->getComponent<engine::IGroupAlpha>() : nullptr);
    const Vec3 start = target ? target->localPosition() : Vec3();
    const Vec3 end = start + slideOffset(dir);
    return interp(
        [t, g, start, end](float e) {
            if (t)
                t->setLocalPosition(lerp(start, end, e));
            if (g)
                g->setAlpha(1.0f - e);
        },
        [t, g, start](float) {
            if (t)
                t->setLocalPosition(start);
            if (g)
                g->setAlpha(1.0f);
        },
        animTime, animDelay, mode,
        [t, start, onDone = std::move(onDone)] {
            if (t)
                t->setLocalPosition(start);
            if (onDone)
                onDone();
        });
}

// Runs on its own without interp, since there is no progress to report. onDone is held by value so
// that it lasts through the wait.
engine::Routine Anim::delay(float delayTime, Done onDone) {
    if (delayTime > 0.0f)
        co_await engine::wait(delayTime);
    if (onDone)
        onDone();
}
