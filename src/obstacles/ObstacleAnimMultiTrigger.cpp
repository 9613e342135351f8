/*
 * Fires obstacles and animators as the eased cycle value comes near each entry's offset. An update
 * advances the clock, works out how much of the cycle one step covers, and compares that window
 * with the distance to each offset. A latch per entry, matched by index, keeps one approach from
 * firing twice.
 */
#include "obstacles/ObstacleAnimMultiTrigger.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(ObstacleAnimMultiTrigger);

void ObstacleAnimMultiTrigger::init() {
    triggerLatch.assign(triggers.size(), TriggerLatch::Ready);
    ObstacleAnimBase::init();
}

// Hands out addresses of references inside the table, so they hold only until triggers is resized.
void ObstacleAnimMultiTrigger::collectResetTargets(std::vector<engine::Ref<ObstacleAnimBase>*>& out) {
    ObstacleAnimBase::collectResetTargets(out);
    for (auto& entry : triggers)
        out.push_back(&entry.obstacle);
}

void ObstacleAnimMultiTrigger::reset() {
    ObstacleAnimBase::reset();
    for (auto& entry : triggers) {
        if (entry.obstacle)
            entry.obstacle->reset();
        if (entry.animator)
            entry.animator->play(entry.idleState, -1, 0.0f);
    }
}

void ObstacleAnimMultiTrigger::performManualUpdate() {
    if (!enabled())
        return;
    advanceLocalTime();
    if (!inRange)
        return;
    float v = easedValue(curLocalTime + cycleTimeOffset, animMode, curveOrNone(animationCurve));
    // How far the cycle position moves in one step; asking for the speed-up again runs its clock twice.
    float window = computeCycleSpeedup() * (TimeModel::Instance().fixedDeltaTime(timeChannel) * controlSpeed);
    window = vanishingCycle(cycleTime) ? window * 60.0f : window / cycleTime;
    v = std::clamp(v, 0.0f, 1.0f);
    // Entries added since init get a latch of their own, ready to fire; existing latches keep
    // their state.
    triggerLatch.resize(triggers.size(), TriggerLatch::Ready);
    for (size_t i = 0; i < triggers.size(); ++i) {
        const float d = std::fabs(v - triggers[i].offset);
        // With a window of 0.01, an offset of 0.5 fires within 0.011 of it and is armed again only
        // beyond 0.02. The band between leaves the latch alone, so rounding at the edge can't fire
        // it again.
        if (window * 1.1f >= d) {
            if (triggerLatch[i] == TriggerLatch::Ready) {
                triggerLatch[i] = TriggerLatch::Fired;
                fireTrigger(triggers[i]);
            }
        } else if (window * 2.0f < d && triggerLatch[i] == TriggerLatch::Fired) {
            triggerLatch[i] = TriggerLatch::Ready;
        }
    }
}

void ObstacleAnimMultiTrigger::fireTrigger(TriggerTableEntry& entry) {
    if (entry.obstacle)
        entry.obstacle->doTrigger();
    if (entry.animator)
        entry.animator->play(entry.triggerState, -1, 0.0f);
}

void ObstacleAnimMultiTrigger::pauseAnimators() {
    ObstacleAnimBase::pauseAnimators();
    for (auto& entry : triggers)
        if (entry.animator)
            entry.animator->speed = 0.0f;
}

// Sets the speed to 1, not to a remembered value, so a custom animator speed doesn't survive a
// pause.
void ObstacleAnimMultiTrigger::unpauseAnimators() {
    ObstacleAnimBase::unpauseAnimators();
    for (auto& entry : triggers)
        if (entry.animator)
            entry.animator->speed = 1.0f;
}
