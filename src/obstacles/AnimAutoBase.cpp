/*
 * Keeps time for self-running animations: starting, stopping, and turning elapsed time into a
 * place in the cycle. Time is kept in two ways: some methods measure from startTime on the channel
 * clock, which reset moves to the present, and others advance a localTime and direction that the
 * caller holds. A one-shot run that reaches its end goes through stop, which clears playing.
 */
#include "obstacles/AnimAutoBase.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/math/Mathf.h"
#include "framework/Extensions.h"

ENGINE_REGISTER_COMPONENT(AnimAutoBase);

using engine::Vec3;

void AnimAutoBase::reset() {
    startTime = TimeModel::Instance().timeSinceLoad(timeChannel);
}

void AnimAutoBase::resetFromContinue() {
    if (resetOnContinue)
        reset();
}

// The override and the forced range last for this one update, and the earlier range is put back
// afterwards. A time close to 0 counts as no override, so getTimeDelta then reads the clock.
void AnimAutoBase::advanceByTime(float time) {
    const bool savedRange = inRange;
    timeOverride = time;
    inRange = true;
    performManualUpdate();
    inRange = savedRange;
    timeOverride = 0.0f;
}

void AnimAutoBase::enableManualUpdate(engine::Transform* controllingTransform) {
    manualUpdates = true;
    float score = getHierarchyScoreBase();
    // Deeper animations score higher: two transforms between this one and the controlling one add
    // 2 to the base score.
    for (engine::Transform* t = transform()->parent(); t && t != controllingTransform; t = t->parent())
        score += 1.0f;
    hierarchyScore = score;
}

void AnimAutoBase::enable() {
    if (autoplay || looping)
        play();
    else
        stop();
}

void AnimAutoBase::play() {
    reset();
    playing = true;
}

void AnimAutoBase::stop() {
    playing = false;
    if (disableAtEnd)
        Extensions::Deactivate(parentDisable ? parentDisable.get() : gameObject());
}

float AnimAutoBase::getTimeDelta() {
    if (!engine::Mathf::approximately(timeOverride, 0.0f))
        return timeOverride;
    return TimeModel::Instance().timeSinceLoad(timeChannel) - startTime;
}

bool AnimAutoBase::updateTime(float period, bool reflected) {
    return updateLocalTime(getTimeDelta(), period, reflected);
}

bool AnimAutoBase::updateLocalTime(float localTime, float period, bool reflected) {
    if (!playing || looping)
        return false;
    if (localTime >= (reflected ? 2.0f * period : period))
        stop();
    return true;
}

Vec3 AnimAutoBase::updateVector(float period, Anim::Modes mode, bool reflected, Vec3 minVec, Vec3 maxVec,
                                float periodOffset) {
    const float c = std::fabs(controlSpeed);
    const float p = c * period;
    const float t = c * (TimeModel::Instance().timeSinceLoad(timeChannel) - startTime + periodOffset);
    float ph = std::fmod(t, p);
    const float turns = std::floor(t / p);
    // Odd turns run backwards: with p = 2 and t = 2.5, ph is 0.5 in turn 1 and becomes 1.5.
    if (reflected && std::isfinite(turns) && std::fmod(turns, 2.0f) != 0.0f)
        ph = p - ph;
    // A period of 0 (speed 0) gives no phase at all; getPct answers 1 for it.
    const float pct = Anim::getPct(std::isfinite(ph) ? ph : 0.0f, p, mode, nullptr);
    if (controlSpeed < 0.0f)
        return maxVec + (minVec - maxVec) * pct;
    return minVec + (maxVec - minVec) * pct;
}

bool AnimAutoBase::advanceLocalCycle(float& localTime, bool& reverse, float period, bool reflected) {
    const float delta = frameDelta();
    if (reverse) {
        localTime -= delta;
        if (localTime <= 0.0f) {
            if (looping) {
                localTime = -localTime;
                reverse = false;
            } else {
                stop();
                return true;
            }
        }
        return false;
    }
    localTime += delta;
    if (localTime >= period) {
        if (reflected) {
            // The overshoot is folded back so that no time is lost at the turn: period 2 and
            // localTime 2.2 give 1.8.
            localTime = period - (localTime - period);
            reverse = true;
        } else if (!looping) {
            stop();
            return true;
        }
    }
    return false;
}

float AnimAutoBase::offsetTime(float localTime, bool reverse, float period, float offsetFraction,
                               bool reflected) {
    const float a = period * offsetFraction;
    if (reverse) {
        const float x = localTime - a;
        return x <= 0.0f ? -x : x;
    }
    // With period 2, fraction 0.25 and localTime 1.8, x is 2.3; reflected gives 1.7, otherwise it
    // wraps to 0.3.
    const float x = localTime + a;
    if (x < period)
        return x;
    return reflected ? period - (x - period) : std::fmod(x, period);
}
