/*
 * Moves a cycle position, curLocalTime, forward once per physics step and turns it into eased
 * values between a minimum and a maximum. A plain cycle runs from 0 to 1; a reflected one runs
 * from 0 to 2 and plays its second half backwards. performManualUpdate advances the position first
 * and then lets applyUpdate show it. The end of a cycle triggers the linked animations and
 * animators, and a reset runs down the same links, so init first removes links that form a loop.
 */
#include "obstacles/ObstacleAnimBase.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/RunScoped.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody2D.h"
#include "framework/Extensions.h"

ENGINE_REGISTER_COMPONENT(ObstacleAnimBase);

using engine::Vec3;

namespace {

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Remainder of a by b, made positive by adding b once.
float wrapPositive(float a, float b) {
    // fmod keeps the sign of a, so a reversed cycle at -0.25 with b = 1 comes out as 0.75.
    float r = std::fmod(a, b);
    if (r < 0.0f)
        r += b;
    return r;
}

// The caps stay just below a whole number because sampling keeps only the fraction: a finished
// cycle at exactly 1 would show its start again.
constexpr float kNotLoopingCap = 0.9999f;
constexpr float kNotLoopingReflectedCap = 1.9999f;

} // namespace

bool ObstacleAnimBase::vanishingCycle(float time) {
    return std::fabs(time) < 8.0f * engine::Mathf::Epsilon;
}

void ObstacleAnimBase::setLocalTurn(engine::Transform* t, float zDeg) {
    // A quaternion holds half the angle: 90 degrees gives a half of 45, so z and w are both about
    // 0.707.
    const float half = zDeg * 0.5f * engine::Mathf::Deg2Rad;
    t->setLocalRotation(engine::Quat(0.0f, 0.0f, std::sin(half), std::cos(half)));
}

// ---- life cycle ----

void ObstacleAnimBase::init() {
    mTransform = transform();
    mRB2D = animateRBs ? getComponent<engine::Rigidbody2D>() : nullptr;
    if (mRB2D)
        mRB2D->setCollisionDetectionMode(engine::CollisionDetectionMode2D::Discrete);
    // setInRange ignores a waiting animation, so it stays out of range until doTrigger.
    if (waitToTrigger)
        inRange = false;
    freeMove = false;
    breakTargetCycles();
}

void ObstacleAnimBase::onEnable() {
    if (!resuming())
        reset();
    auto same = [this](const engine::Ref<ObstacleAnimBase>& a) { return a.get() == this; };
    // Disabling does not remove the entry, so an animation enabled a second time is already
    // listed.
    if (std::none_of(ActiveObstacleAnims.begin(), ActiveObstacleAnims.end(), same))
        ActiveObstacleAnims.emplace_back(this);
}

void ObstacleAnimBase::onDestroy() {
    std::erase_if(ActiveObstacleAnims,
                  [this](const engine::Ref<ObstacleAnimBase>& a) { return !a || a.get() == this; });
}

void ObstacleAnimBase::collectResetTargets(std::vector<engine::Ref<ObstacleAnimBase>*>& out) {
    // Hands out the addresses of the links themselves so that breakTargetCycles can clear one in
    // place; they hold only while the vector is not resized.
    for (auto& target : obstacleTargets)
        out.push_back(&target);
}

void ObstacleAnimBase::breakTargetCycles() {
    // Depth first over the reset links; a link back into the current path would make every reset and
    // every cycle end of the loop follow it for ever.
    std::unordered_set<ObstacleAnimBase*> onPath, done;
    // onPath holds the animations between the start and the current one, done those fully
    // explored. With A to B to A, the visit from A clears B's link and keeps A's. A target shared
    // by two animations without a loop is kept in both.
    auto visit = [&](auto&& self, ObstacleAnimBase* anim) -> void {
        onPath.insert(anim);
        std::vector<engine::Ref<ObstacleAnimBase>*> links;
        anim->collectResetTargets(links);
        for (auto* link : links) {
            ObstacleAnimBase* next = link->get();
            if (!next || done.count(next))
                continue;
            if (onPath.count(next)) {
                engine::Log::warning(anim->gameObject()->path() + ": obstacle animation \"" +
                                     anim->typeName() + "\" targets " + next->gameObject()->path() +
                                     ", which leads back to it; that link is dropped");
                *link = nullptr;
                continue;
            }
            self(self, next);
        }
        onPath.erase(anim);
        done.insert(anim);
    };
    visit(visit, this);
}

// ---- reset, range and triggers ----

void ObstacleAnimBase::reset() {
    if (!mTransform)
        mTransform = transform();
    // Brings back an object that disableAtEnd switched off, unless switcherHint leaves its
    // activation alone.
    if (!switcherHint && autoEnableObjectOnReset)
        Extensions::Activate(gameObject());
    startTime = TimeModel::Instance().fixedTimeSinceLoad(timeChannel);
    cycleLocalTime = 0.0f;
    curLocalTime = startingOffset;
    freeMove = false;
    if (waitToTrigger)
        inRange = false;
    // Applied whether in range or not, so the part shows its starting pose even while it waits for
    // a trigger.
    applyUpdate();
    resetChain();
}

void ObstacleAnimBase::resetChain() {
    for (auto& animator : animatorTargets)
        if (animator)
            animator->play(idleState, -1, 0.0f);
    // Each target resets its own targets in turn. This recursion ends only because the links form
    // no loop, so links added after init must not create one.
    for (auto& target : obstacleTargets)
        if (target)
            target->reset();
}

void ObstacleAnimBase::triggerChain() {
    // doTrigger restarts a target and resets the animations behind it; those are triggered only
    // when the target's own cycle ends.
    for (auto& target : obstacleTargets)
        if (target)
            target->doTrigger();
    for (auto& animator : animatorTargets)
        if (animator)
            animator->play(animatorState, -1, 0.0f);
}

void ObstacleAnimBase::resetFromContinue() {
    if (resetOnContinue)
        reset();
}

void ObstacleAnimBase::setInRange() {
    if (waitToTrigger)
        return;
    // Only the change from out of range to in range restarts the cycle; repeated notices leave it
    // running.
    if (!inRange && cullingSphereReset)
        reset();
    inRange = true;
}

void ObstacleAnimBase::doTrigger() {
    // The reset must come first, because it puts a waiting animation out of range again.
    reset();
    inRange = true;
}

void ObstacleAnimBase::advanceByTime(float time) {
    const float savedOverride = timeOverride;
    const bool savedRange = inRange;
    timeOverride = time;
    // Being in range lets a cycle end inside the jump fire the chain. However many cycles the jump
    // covers, it fires at most once.
    inRange = true;
    advanceLocalTime();
    applyUpdate();
    timeOverride = savedOverride;
    inRange = savedRange;
}

void ObstacleAnimBase::setReverseSpeed(bool reverse) {
    cycleReverse = reverse;
    engine::Log::warning(std::string("reverse = ") + (reverse ? "True" : "False"));
}

void ObstacleAnimBase::enableManualUpdate(engine::Transform* controllingTransform) {
    manualUpdates = true;
    float score = getHierarchyScoreBase();
    // Counts the ancestors strictly between this object and the controlling one: a direct child
    // keeps the base score, a grandchild gets one more.
    for (engine::Transform* t = transform()->parent(); t && t != controllingTransform; t = t->parent())
        score += 1.0f;
    hierarchyScore = score;
}

void ObstacleAnimBase::pauseAnimators() {
    for (auto& animator : animatorTargets)
        if (animator)
            animator->speed = 0.0f;
}

void ObstacleAnimBase::unpauseAnimators() {
    for (auto& animator : animatorTargets)
        if (animator)
            animator->speed = 1.0f;
}

void ObstacleAnimBase::pauseAll() {
    // Walks a copy, so the list may change while the virtual calls run.
    for (auto& anim : std::vector<engine::Ref<ObstacleAnimBase>>(ActiveObstacleAnims))
        if (anim)
            anim->pauseAnimators();
}

void ObstacleAnimBase::unpauseAll() {
    for (auto& anim : std::vector<engine::Ref<ObstacleAnimBase>>(ActiveObstacleAnims))
        if (anim)
            anim->unpauseAnimators();
}

// ---- time and cycle ----

void ObstacleAnimBase::performManualUpdate() {
    if (!enabled())
        return;
    // The clock also runs out of range, so a part coming back shows the phase it would have
    // reached. Cycle ends passed meanwhile fire no chain.
    advanceLocalTime();
    if (inRange)
        applyUpdate();
}

void ObstacleAnimBase::updateCycleTime() {
    engine::Vec2 pair = cycleTimeEasy;
    if (instDifficulty == Difficulty::Medium)
        pair = cycleTimeMed;
    else if (instDifficulty == Difficulty::Hard)
        pair = cycleTimeHard;
    // instRandom picks a point between the pair: 4 and 6 with 0.25 give 4.5. Easy and Custom both
    // use cycleTimeEasy.
    cycleTime = pair.x + (pair.y - pair.x) * clamp01(instRandom);
    computeCycleOffset();
}

void ObstacleAnimBase::computeCycleOffset() {
    // Step 25 of 100 gives an offset of 0.25 cycles; with a maximum of zero or less the stored
    // offset stays.
    if (cycleTimeOffsetStepMax > 0.0f)
        cycleTimeOffset = cycleTimeOffsetStep / cycleTimeOffsetStepMax;
}

float ObstacleAnimBase::getDeltaTime() const {
    if (timeOverride > 0.0f)
        return timeOverride;
    return TimeModel::Instance().fixedDeltaTime(timeChannel);
}

float ObstacleAnimBase::getTimeDelta() const {
    return TimeModel::Instance().fixedTimeSinceLoad(timeChannel) - startTime;
}

void ObstacleAnimBase::advanceLocalTime() {
    // Call this once per step, as it also advances the speed-up clock.
    const float s = computeCycleSpeedup();
    const float dt = getDeltaTime();
    // In cycles after the division below: 0.02 s at speed 1 with a cycle time of 4 moves the
    // position by 0.005.
    float step = s * (dt * controlSpeed);
    if (vanishingCycle(cycleTime))
        step *= 60.0f;
    else
        step /= cycleTime;
    if (cycleReverse)
        step = -step;
    const float e = curLocalTime + step;
    float f;
    if (animReflected && looping)
        f = wrapPositive(e, 2.0f);
    else if (animReflected)
        f = std::clamp(e, 0.0f, kNotLoopingReflectedCap);
    else if (looping)
        f = wrapPositive(e, 1.0f);
    else
        f = std::clamp(e, 0.0f, kNotLoopingCap);
    curLocalTime = f;
    // Only forward movement in range can end a cycle; a reversed one wraps silently.
    if (step > 0.0f && inRange) {
        // Wrapping or clamping shows as a difference between the wanted and the kept position,
        // such as 1.003 against 0.003.
        const bool wrapped = std::fabs(f - e) > 0.0001f;
        // A cycle ends on the first wrapping (or clamping) step after a free one.
        if (wrapped && freeMove) {
            onCycleFinished();
            triggerChain();
            if (disableAtEnd)
                Extensions::Deactivate(gameObject());
        }
        // A cycle without looping is held at its cap and counts as wrapped on each further step;
        // the cleared flag keeps it from ending again.
        freeMove = !wrapped;
    }
}

float ObstacleAnimBase::computeCycleSpeedup() {
    // A scale of 1 changes nothing, and 0 switches the speed-up off before it could be divided by.
    if (std::fabs(cycleFastScale - 1.0f) < engine::Mathf::Epsilon ||
        std::fabs(cycleFastScale) < engine::Mathf::Epsilon)
        return 1.0f;
    const float normal = std::fabs(cycleTime) * cycleFastPeriodOnOffBlend.x;
    // The fast phase is measured in cycles covered, so it takes less time at a higher scale. With
    // cycle time 4, phases of 1 and 1 and scale 2, normal lasts 4 s, fast 2 s and the period 6 s.
    const float fast = std::fabs(cycleTime) * cycleFastPeriodOnOffBlend.y / cycleFastScale;
    const float period = normal + fast;
    // Without a period of positive length there is no phase to be in.
    if (!(period > 0.0f))
        return 1.0f;
    const float dt = getDeltaTime();
    cycleLocalTime += dt;
    if (cycleLocalTime > period) {
        cycleLocalOdd = !cycleLocalOdd;
        cycleLocalTime = std::fmod(cycleLocalTime, period);
    }
    if (cycleLocalTime < normal) {
        // A step that crosses into a new phase gets a blend weighted by the time spent on each
        // side: halfway with scale 2 gives 1.5. Odd periods skip the blend and take the new
        // phase's factor at once.
        if (cycleLocalTime < dt && !cycleLocalOdd)
            return cycleFastScale + clamp01(cycleLocalTime / dt) * (1.0f - cycleFastScale);
        return 1.0f;
    }
    const float d = cycleLocalTime - normal;
    if (d < dt)
        return cycleLocalOdd ? cycleFastScale : 1.0f + clamp01(d / dt) * (cycleFastScale - 1.0f);
    return cycleFastScale;
}

float ObstacleAnimBase::computeLocalTimeScale() {
    // Returns cycles per second. It advances the speed-up clock too, so a kind using it must not
    // also run advanceLocalTime in the same step.
    const float s = computeCycleSpeedup();
    float rate = vanishingCycle(cycleTime) ? s * controlSpeed * 60.0f : s * controlSpeed / cycleTime;
    return cycleReverse ? -rate : rate;
}

// ---- sampling ----

float ObstacleAnimBase::easedValue(float p, Anim::Modes mode, const engine::AnimationCurve* curve) const {
    float t = std::fabs(std::fmod(p, 1.0f));
    if (!looping)
        t = std::min(t, animReflected ? kNotLoopingReflectedCap : kNotLoopingCap);
    // Odd whole parts are the backward half: position 1.25 has the fraction 0.25 and is sampled at
    // 0.75.
    if (animReflected && static_cast<int64_t>(std::floor(p)) % 2 != 0)
        t = 1.0f - t;
    return Anim::getPct(t, 1.0f, mode, curve);
}

Vec3 ObstacleAnimBase::updateVectorLocalTime(Vec3 min, Vec3 max, float periodOffset) const {
    // periodOffset shifts the phase of this sample only; curLocalTime stays as it is.
    const float v = easedValue(curLocalTime + periodOffset, animMode, curveOrNone(animationCurve));
    return min + (max - min) * v;
}

float ObstacleAnimBase::updateScalarLocalTime(const engine::AnimationCurve& curve, float min, float max,
                                              float periodOffset) const {
    return min + (max - min) * easedValue(curLocalTime + periodOffset, animMode, curveOrNone(curve));
}

float ObstacleAnimBase::updateScalarLocalTimeSecondary(const engine::AnimationCurve& curve, float min,
                                                       float max, float periodOffset) const {
    return min + (max - min) *
                     easedValue(curLocalTime + periodOffset, Anim::Modes::CustomCurve, curveOrNone(curve));
}

Vec3 ObstacleAnimBase::updateVectorWithTime(float time, Anim::Modes mode, bool reflected, Vec3 min,
                                            Vec3 max) const {
    // Time, mode and reflection come from the caller, while looping and the curve are still the
    // animation's own.
    float t = std::fmod(time, 1.0f);
    if (!looping) {
        if (t < 0.0f)
            t = 0.0f;
        t = std::min(t, animReflected ? kNotLoopingReflectedCap : kNotLoopingCap);
    }
    if (reflected && static_cast<int64_t>(std::floor(time)) % 2 != 0)
        t = 1.0f - t;
    return min + (max - min) * Anim::getPct(t, 1.0f, mode, curveOrNone(animationCurve));
}

float ObstacleAnimBase::adjustedTime(float time, bool takeAbsolute) const {
    float t = std::fmod(time, 1.0f);
    if (takeAbsolute)
        t = std::fabs(t);
    // A looping result can be negative: -0.25 stays -0.25, or becomes 0.25 with takeAbsolute.
    // Without looping, negative values end at 0.
    if (looping)
        return t;
    if (t < 0.0f)
        t = 0.0f;
    return std::min(t, animReflected ? kNotLoopingReflectedCap : kNotLoopingCap);
}

ENGINE_RESET_EACH_RUN(ObstacleAnimBase) {
    // Static members outlive a run, so a changed switch or old entries would carry over into the
    // next one.
    ObstacleAnimBase::animateRBs = true;
    ObstacleAnimBase::ActiveObstacleAnims.clear();
}
