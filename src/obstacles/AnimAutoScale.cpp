/*
 * Runs scaling, turning and planar movement on a clock that each component keeps for itself. Per
 * frame, advanceLocalCycle moves localTime and animReverse on, offsetTime applies the period
 * offset, and getPct turns the result into a fraction between animMin and animMax. The scale also
 * handles the end of a one-shot run itself.
 */
#include "obstacles/AnimAutoScale.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(AnimAutoScale);
ENGINE_REGISTER_COMPONENT(AnimAutoRotate);
ENGINE_REGISTER_COMPONENT(AnimAutoMoveCurve);

using engine::Vec3;

// ---- scale ----

void AnimAutoScale::onEnable() {
    ManagedUpdateController::RegisterUpdate(this);
    enable();
}

void AnimAutoScale::onDisable() {
    ManagedUpdateController::UnregisterUpdate(this);
}

void AnimAutoScale::reset() {
    AnimAutoBase::reset();
    localTime = 0.0f;
}

// Copies the clock once and ignores null. The two stay in step afterwards if their periods,
// reflection, direction and speed agree.
void AnimAutoScale::syncTo(const AnimAutoScale* other) {
    if (other)
        localTime = other->localTime;
}

void AnimAutoScale::ManagedUpdate() {
    if (!playing)
        return;
    const float p = animPeriod;
    // Looks one frame ahead: with a period of 1, time 0.99 and delta 0.016 would reach 1.006, so
    // the clock is held at 0.999 and the run stops. The scale for that time is still written
    // below.
    if (!animReverse && !animReflected && !looping && localTime + frameDelta() >= p) {
        // The last frame of a one-shot forward run shows (nearly) the end scale.
        localTime = p - 0.001f;
        stop();
    } else {
        advanceLocalCycle(localTime, animReverse, p, animReflected);
    }
    // Tested after the clock has moved, so time passes even without a transform.
    if (!mTransform)
        return;
    const float pct = Anim::getPct(offsetTime(localTime, animReverse, p, animPeriodOffset, animReflected), p,
                                   animMode, curveOrNone(animCurve));
    mTransform->setLocalScale(animMin + (animMax - animMin) * pct);
}

// ---- rotate ----

void AnimAutoRotate::onEnable() {
    ManagedUpdateController::RegisterUpdate(this);
    enable();
}

void AnimAutoRotate::onDisable() {
    ManagedUpdateController::UnregisterUpdate(this);
}

void AnimAutoRotate::play() {
    AnimAutoBase::play();
    localTime = 0.0f;
    animReverse = false;
}

void AnimAutoRotate::ManagedUpdate() {
    if (!playing)
        return;
    advanceLocalCycle(localTime, animReverse, animPeriod, animReflected);
    const float pct =
        Anim::getPct(offsetTime(localTime, animReverse, animPeriod, animPeriodOffset, animReflected),
                     animPeriod, animMode, curveOrNone(animCurve));
    // Blends the three angles as plain numbers: from 0 to 350 it turns through 175, not 10 degrees
    // backwards.
    mTransform->setLocalEulerAngles(animMin + (animMax - animMin) * pct);
}

// ---- move along curves ----

void AnimAutoMoveCurve::onEnable() {
    ManagedUpdateController::RegisterUpdate(this);
    enable();
}

void AnimAutoMoveCurve::onDisable() {
    ManagedUpdateController::UnregisterUpdate(this);
}

void AnimAutoMoveCurve::play() {
    AnimAutoBase::play();
    localTime = 0.0f;
    animReverse = false;
}

void AnimAutoMoveCurve::ManagedUpdate() {
    if (!playing)
        return;
    advanceLocalCycle(localTime, animReverse, animPeriod, animReflected);
    const float t = offsetTime(localTime, animReverse, animPeriod, animPeriodOffset, animReflected);
    const float px = Anim::getPct(t, animPeriod, animMode, curveOrNone(animCurveX));
    // Without keys for y, both axes share one percentage and the object moves in a straight line.
    const float py = animCurveY.length() > 0 ? Anim::getPct(t, animPeriod, animMode, &animCurveY) : px;
    mTransform->setLocalPosition(
        {animMin.x + (animMax.x - animMin.x) * px, animMin.y + (animMax.y - animMin.y) * py, 0.0f});
}
