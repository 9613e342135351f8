/*
 * Poses objects from the time their clock channel has counted since a start time. Enabling
 * registers a component with the ManagedUpdateController and disabling takes it out again; in
 * between, ManagedUpdate turns elapsed time into a position, a scale, angles or a layout of
 * children. The move and swing paths hand their two ends to the base class's updateVector, while a
 * free spin adds a step to the current angles. The path mover works out one phase by itself and
 * applies it to its whole list of children.
 */
#include "obstacles/AnimAutoMove.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/math/Mathf.h"

ENGINE_REGISTER_COMPONENT(AnimAutoMove);
ENGINE_REGISTER_COMPONENT(AnimAutoSpin);
ENGINE_REGISTER_COMPONENT(AnimAutoMoveScaleSpin);
ENGINE_REGISTER_COMPONENT(AnimAutoPathMover);

using engine::Vec3;

namespace {

// Tests the squared length, so a negative speed counts as well; a speed of zero selects the swing
// between two angles.
bool spins(Vec3 speed) {
    return speed.sqrMagnitude() > engine::Mathf::Epsilon;
}

} // namespace

// ---- move ----

void AnimAutoMove::onEnable() {
    ManagedUpdateController::RegisterUpdate(this);
    enable();
}

void AnimAutoMove::onDisable() {
    ManagedUpdateController::UnregisterUpdate(this);
}

void AnimAutoMove::ManagedUpdate() {
    if (!playing)
        return;
    updateTime(animPeriod, animReflected);
    mTransform->setLocalPosition(
        updateVector(animPeriod, animMode, animReflected, animMin, animMax, animPeriodOffset));
}

// ---- spin ----

void AnimAutoSpin::awake() {
    AnimAutoBase::awake();
    // Taken once in awake, so each later enabling goes back to these angles and not to those where
    // the last spin stopped.
    startAngles = transform()->localEulerAngles();
}

void AnimAutoSpin::onEnable() {
    ManagedUpdateController::RegisterUpdate(this);
    startTime = TimeModel::Instance().timeSinceLoad(timeChannel);
    transform()->setLocalEulerAngles(startAngles);
    enable();
}

void AnimAutoSpin::onDisable() {
    ManagedUpdateController::UnregisterUpdate(this);
}

void AnimAutoSpin::ManagedUpdate() {
    if (!playing || !mTransform)
        return;
    if (spins(spinSpeed)) {
        // A free spin has no way back: a one-shot spin ends after one period, reflected or not.
        updateTime(animPeriod, false);
        // Adds to the angles of the last frame: 90 degrees per second at controlSpeed 1 and a
        // delta of 0.02 gives a step of 1.8 degrees.
        mTransform->setLocalEulerAngles(mTransform->localEulerAngles() +
                                        spinSpeed * (controlSpeed * frameDelta()));
    } else {
        updateTime(animPeriod, animReflected);
        mTransform->setLocalEulerAngles(
            updateVector(animPeriod, animMode, animReflected, animMin, animMax, animPeriodOffset));
    }
}

// ---- move, scale and spin ----

void AnimAutoMoveScaleSpin::awake() {
    AnimAutoBase::awake();
    startAngles = transform()->localEulerAngles();
}

void AnimAutoMoveScaleSpin::onEnable() {
    ManagedUpdateController::RegisterUpdate(this);
    startTime = TimeModel::Instance().timeSinceLoad(timeChannel);
    transform()->setLocalEulerAngles(startAngles);
    enable();
}

void AnimAutoMoveScaleSpin::onDisable() {
    ManagedUpdateController::UnregisterUpdate(this);
}

void AnimAutoMoveScaleSpin::ManagedUpdate() {
    if (!mTransform)
        return;
    if (moveActive)
        mTransform->setLocalPosition(
            updateVector(movePeriod, moveMode, moveReflected, moveMin, moveMax, movePeriodOffset));
    if (scaleActive)
        mTransform->setLocalScale(
            updateVector(scalePeriod, scaleMode, scaleReflected, scaleMin, scaleMax, scalePeriodOffset));
    if (spinActive) {
        if (spins(spinSpeed))
            mTransform->setLocalEulerAngles(mTransform->localEulerAngles() +
                                            spinSpeed * (controlSpeed * frameDelta()));
        else
            mTransform->setLocalEulerAngles(
                updateVector(spinPeriod, spinMode, spinReflected, spinMin, spinMax, spinPeriodOffset));
    }
}

// ---- path mover ----

void AnimAutoPathMover::init() {
    // A list that already has entries is kept, so re-enabling neither doubles the children nor
    // picks up new ones.
    if (!children.empty())
        return;
    for (engine::Transform* child : transform()->children())
        children.emplace_back(child);
}

void AnimAutoPathMover::onEnable() {
    ManagedUpdateController::RegisterUpdate(this);
    init();
    enable();
    TimeModel& time = TimeModel::Instance();
    // The very first enabling happens while the scene loads, before any frame has counted.
    startTime = loaded ? time.timeSinceLoad(timeChannel) : time.fixedTimeSinceLoad(timeChannel);
    curLocalTime = 0.0f;
    loaded = true;
}

void AnimAutoPathMover::onDisable() {
    ManagedUpdateController::UnregisterUpdate(this);
}

void AnimAutoPathMover::ManagedUpdate() {
    if (children.empty())
        return;
    if (playing) {
        const float t = TimeModel::Instance().timeSinceLoad(timeChannel) - startTime;
        // With a period of 2, t = 2.5 gives ph 0.5 in turn 1; odd turns run backwards when
        // reflected, so ph becomes 1.5. A zero period makes these values non-finite, which the
        // isfinite tests turn into phase 0.
        float ph = std::fmod(t, animPeriod);
        const float turns = std::floor(t / animPeriod);
        if (animReflected && std::isfinite(turns) && std::fmod(turns, 2.0f) != 0.0f)
            ph = animPeriod - ph;
        curLocalTime =
            Anim::getPct(std::isfinite(ph) ? ph : 0.0f, animPeriod, animMode, curveOrNone(animCurve));
    }
    // Placement goes on while stopped, with curLocalTime frozen at its last value.
    if (pathType != PathType::Line)
        return;
    const float step = 1.0f / static_cast<float>(children.size());
    float u = 0.0f;
    for (auto& child : children) {
        if (child) {
            // Maps the wrapped place from 0..1 to -1..1. With four children and curLocalTime 0.9,
            // the second one has u 0.25, wraps to 0.15 and lands at a = -0.7.
            const float a = 2.0f * std::fmod(u + curLocalTime, 1.0f) - 1.0f;
            child->setLocalPosition({animMax.x * a, animMax.y * a, 0.0f});
        }
        // Advances for a null entry too, so the remaining children keep their spacing.
        u += step;
    }
}
