/*
 * Keeps objects moving in cycles that draw new random values whenever they restart. Both
 * components keep their own clock in localTime and animReverse and pass it through
 * advanceRestarting; a true result is the cue to draw a new delay and period, or a new target. The
 * start methods fix the place around which the motion happens, play rewinds the clock, and
 * ManagedUpdate turns the clock into a position in local or world space.
 */
#include "obstacles/AnimAutoMoveRandom.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "framework/RandomModel.h"

ENGINE_REGISTER_COMPONENT(AnimAutoMoveRandom);
ENGINE_REGISTER_COMPONENT(AnimAutoMoveRandomRadius);

using engine::Vec3;

namespace {

// Advances a cycle that restarts at its end (or at its start, coming back); true when it restarted.
bool advanceRestarting(float& localTime, bool& reverse, float period, bool reflected, float delta) {
    if (reverse) {
        localTime -= delta;
        if (localTime <= 0.0f) {
            reverse = false;
            return true;
        }
        return false;
    }
    localTime += delta;
    if (localTime >= period) {
        if (!reflected)
            return true;
        localTime = period - (localTime - period);
        reverse = true;
    }
    return false;
}

} // namespace

// ---- random wander ----

void AnimAutoMoveRandom::onEnable() {
    if (!controlTransform)
        controlTransform = transform();
    ManagedUpdateController::RegisterUpdate(this);
    enable();
}

void AnimAutoMoveRandom::onDisable() {
    ManagedUpdateController::UnregisterUpdate(this);
}

void AnimAutoMoveRandom::start() {
    if (!controlTransform)
        controlTransform = transform();
    // One signed shift goes to both ends, so the path moves without changing its length: a shift
    // of -1 turns 0..4 into -1..3. It is added to animMin and animMax themselves, so a second call
    // would shift them again.
    float vx = RandomModel::Value() * noiseRange.x;
    if (!RandomModel::Bool())
        vx = -vx;
    animMin.x += vx;
    animMax.x += vx;
    float vy = RandomModel::Value() * noiseRange.y;
    if (!RandomModel::Bool())
        vy = -vy;
    animMin.y += vy;
    animMax.y += vy;
    controlTransform->setLocalPosition(animMin);
    startLocalPos = Vec3{};
}

void AnimAutoMoveRandom::play() {
    AnimAutoBase::play();
    localTime = 0.0f;
    animReverse = false;
    startDelay();
}

void AnimAutoMoveRandom::startDelay() {
    const float noise = RandomModel::Range(noisePeriod.x, noisePeriod.y);
    // A period of 1 with noise 0.2 becomes 1.2 or 0.8. It stays positive as long as the noise
    // drawn is smaller than animPeriod.
    randomizedPeriod = animPeriod + noise * (RandomModel::Bool() ? 1.0f : -1.0f);
    delayRemain = RandomModel::Range(delayRange.x, delayRange.y);
    if (randomizeReflect)
        animReflected = RandomModel::Bool();
}

void AnimAutoMoveRandom::restartCycle() {
    localTime = 0.0f;
    startDelay();
}

void AnimAutoMoveRandom::ManagedUpdate() {
    if (!playing || !controlTransform)
        return;
    const float delta = frameDelta();
    // Nothing is written during the wait, so the object holds its place. The frame that ends the
    // wait returns too, and movement begins on the next one.
    if (delayRemain > 0.0f) {
        delayRemain -= delta;
        if (delayRemain <= 0.0f) {
            localTime = 0.0f;
            animReverse = false;
        }
        return;
    }
    // Copied first because restartCycle draws a new randomizedPeriod; the rest of this frame still
    // uses the old one.
    const float p = randomizedPeriod;
    if (advanceRestarting(localTime, animReverse, p, animReflected, delta))
        restartCycle();
    const float px = Anim::getPct(localTime, p, animMode, curveOrNone(animCurveX));
    const float py = animCurveY.length() > 0 ? Anim::getPct(localTime, p, animMode, &animCurveY) : px;
    const Vec3 offset{animMin.x + (animMax.x - animMin.x) * px, animMin.y + (animMax.y - animMin.y) * py,
                      0.0f};
    if (animateInWorldSpace) {
        engine::Transform* parent = controlTransform->parent();
        // Only the origin goes through the parent; the offset is added along the world axes,
        // unturned and unscaled by the parent.
        const Vec3 origin = parent ? parent->transformPoint(startLocalPos) : startLocalPos;
        controlTransform->setPosition(origin + offset);
    } else {
        controlTransform->setLocalPosition(offset);
    }
}

// ---- random glide within a radius ----

void AnimAutoMoveRandomRadius::onEnable() {
    ManagedUpdateController::RegisterUpdate(this);
    enable();
}

void AnimAutoMoveRandomRadius::onDisable() {
    ManagedUpdateController::UnregisterUpdate(this);
}

void AnimAutoMoveRandomRadius::start() {
    // Read once, so targets are drawn around a fixed centre and the motion does not drift from
    // cycle to cycle.
    basePosition = transform()->localPosition();
    newMove();
}

void AnimAutoMoveRandomRadius::newMove() {
    // A uniform point of the unit disc.
    const float r = std::sqrt(RandomModel::Value());
    const float a = RandomModel::Value() * Anim::twoPi;
    targetPosition = {basePosition.x + std::cos(a) * r * moveRadius,
                      basePosition.y + std::sin(a) * r * moveRadius, basePosition.z};
    if (instantMove)
        transform()->setLocalPosition(targetPosition);
}

void AnimAutoMoveRandomRadius::play() {
    AnimAutoBase::play();
    animReverse = false;
    // With a period of 2 and an offset of 0.5 the first cycle begins at time 1.
    localTime = animPeriod * startingOffset;
}

void AnimAutoMoveRandomRadius::ManagedUpdate() {
    if (!playing)
        return;
    if (advanceRestarting(localTime, animReverse, animPeriod, animReflected, frameDelta())) {
        localTime = 0.0f;
        newMove();
    }
    // The clamp keeps the object between the base and the target, and so inside the disc.
    const float p = std::clamp(Anim::getPct(localTime, animPeriod, animMode, nullptr), 0.0f, 1.0f);
    const Vec3 local = basePosition + (targetPosition - basePosition) * p;
    engine::Transform* parent = transform()->parent();
    if (animateInWorldSpace && parent)
        // The parent's world point of the base position, offset along the world axes.
        transform()->setPosition(parent->transformPoint(basePosition) + (local - basePosition));
    else
        transform()->setLocalPosition(local);
}
