/*
 * Accumulates an angle in degrees from the time step and the local time scale, and writes it to
 * the body if there is one, otherwise to the transform. Init records the starting angle that reset
 * returns to, so it must run first. Range changes decide whether the angle is shown, not whether
 * it advances.
 */
#include "obstacles/ObstacleAnimSpin.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Rigidbody2D.h"

ENGINE_REGISTER_COMPONENT(ObstacleAnimSpin);

void ObstacleAnimSpin::init() {
    ObstacleAnimBase::init();
    startAngles = transform()->localEulerAngles();
    localAngle = startAngles.z;
    if (mRB2D)
        mRB2D->setRotation(getRotationFromLocalAngle());
}

void ObstacleAnimSpin::reset() {
    ObstacleAnimBase::reset();
    localAngle = startAngles.z;
    setLocalTurn(transform(), localAngle);
    if (mRB2D)
        mRB2D->setRotation(getRotationFromLocalAngle());
}

void ObstacleAnimSpin::performManualUpdate() {
    if (!enabled())
        return;
    float rate = computeLocalTimeScale();
    const float dt = getDeltaTime();
    TimeModel& time = TimeModel::Instance();
    if (time.isPaused(timeChannel)) {
        rate = 0.0f;
    } else {
        // Turns per second become degrees per second: a scale of 0.5 gives 180, or 3.6 degrees in
        // a step of 0.02.
        rate *= 360.0f;
        if (animationCurve.length() >= 2)
            rate *= animationCurve.evaluate(time.fixedTimeSinceLoad(timeChannel));
    }
    // The angle runs on out of range too, so the part shows where it got to when it comes back.
    localAngle = std::fmod(localAngle + dt * rate, 360.0f);
    if (!inRange)
        return;
    if (mRB2D)
        mRB2D->setAngularVelocity(rate);
    applyUpdate();
}

void ObstacleAnimSpin::advanceByTime(float time) {
    localAngle = std::fmod(localAngle + time * computeLocalTimeScale() * 360.0f, 360.0f);
    applyUpdate();
}

void ObstacleAnimSpin::applyUpdate() {
    if (mRB2D)
        mRB2D->setRotation(getRotationFromLocalAngle());
    else
        setLocalTurn(transform(), localAngle);
}

// A part waiting for its trigger stays out of range here; doTrigger sets the flag itself.
void ObstacleAnimSpin::setInRange() {
    if (waitToTrigger || inRange)
        return;
    inRange = true;
    setLocalTurn(transform(), localAngle);
    if (cullingSphereReset)
        reset();
}

void ObstacleAnimSpin::setOutOfRange() {
    if (!inRange)
        return;
    inRange = false;
    // Updates stop writing to the body once out of range, so without this it would keep its last
    // spin.
    if (mRB2D)
        mRB2D->setAngularVelocity(0.0f);
}

void ObstacleAnimSpin::doTrigger() {
    reset();
    inRange = true;
    setLocalTurn(transform(), localAngle);
}

// A body's rotation is in world space: a parent at 30 and a local angle of 45 give 75.
float ObstacleAnimSpin::getRotationFromLocalAngle() const {
    engine::Transform* parent = transform()->parent();
    const float parentTurn = parent ? parent->eulerAngles().z : 0.0f;
    return parentTurn + localAngle;
}
