/*
 * Helpers for balls that walk a sideways course, with no state of their own: the jump count and
 * the hop flag belong to the caller and come in by reference. delegateZones wires up the placed
 * zones, zoneRule turns a zone's event name into a rule, and the ball helpers carry such rules
 * out. A null ball, root or layout makes the plain helpers do nothing with it.
 */
#include "modes/walking/WalkingCourse.h"

#include <algorithm>
#include <cctype>

#include "engine/core/GameObject.h"
#include "framework/Anim.h"
#include "items/TriggerBoostPower.h"
#include "items/TriggerForcedBounce.h"
#include "items/TriggerModeEvent.h"
#include "levels/LevelItemStart.h"
#include "levels/LevelLayoutDelegateStackHorizontal.h"
#include "levels/LevelLayoutModel.h"
#include "play/ColorBall.h"

namespace walking {

ZoneRule zoneRule(const std::string& eventName, std::string_view prefix) {
    std::string name = eventName;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    // The prefix itself is not lower-cased, so it must be passed in lower case. With "easter-",
    // the name "Easter-Air-Jump" leaves "air-jump"; a name no longer than the prefix has no word
    // and gives None.
    if (name.size() <= prefix.size() || std::string_view(name).substr(0, prefix.size()) != prefix)
        return ZoneRule::None;
    const std::string_view word = std::string_view(name).substr(prefix.size());
    if (word == "speed-boost")
        return ZoneRule::SpeedBoost;
    if (word == "air-jump")
        return ZoneRule::AirJump;
    if (word == "gravity-flip")
        return ZoneRule::GravityFlip;
    if (word == "disable-gravity")
        return ZoneRule::DisableGravity;
    return ZoneRule::None;
}

void pullIntoFlipZone(ColorBall* ball, const TriggerModeEvent& zone) {
    if (!ball)
        return;
    const engine::Vec3 from = ball->getPosition();
    const engine::Vec3 to = zone.transform()->position();
    const engine::Vec3 d = to - from;
    const float dist = d.magnitude();
    // A zone 2 units away moves the ball 0.5, a quarter of d; one 0.3 away puts it right on the
    // middle. That first case also takes a distance of zero, so the division never sees it.
    const engine::Vec3 moved = dist <= FlipPull ? to : from + d * (FlipPull / dist);
    ball->teleportAndContinue({moved.x, moved.y, from.z});
}

void countJump(ColorBall* ball, int32_t& jumps, int32_t maxJumps) {
    if (!ball)
        return;
    // With maxJumps 2, two taps raise the count to 2 and a third is refused without raising it.
    // Nothing here sets the count back to zero.
    const bool allowed = jumps < maxJumps;
    if (allowed)
        ++jumps;
    ball->setWalkingAirJump(allowed);
}

void delegateZones(engine::GameObject* root, IModeEventGameDelegate* modeZones, IBoostGameDelegate* boosts) {
    if (!root)
        return;
    for (TriggerModeEvent* zone : root->getComponentsInChildren<TriggerModeEvent>(true)) {
        zone->setGameDelegate(modeZones);
        zone->reset();
    }
    // Without a boost delegate, bounce and boost zones keep the one they had and are not reset.
    if (!boosts)
        return;
    for (TriggerForcedBounce* zone : root->getComponentsInChildren<TriggerForcedBounce>(true))
        zone->setGameDelegate(boosts);
    for (TriggerBoostPower* zone : root->getComponentsInChildren<TriggerBoostPower>(true)) {
        zone->setGameDelegate(boosts);
        zone->resetBoost();
    }
}

void boostSpeed(ColorBall* ball, float speed) {
    if (ball)
        ball->setWalkSpeedBoost(speed, 0.5f, Anim::Modes::EaseOut, engine::AnimationCurve());
}

void allowAirJump(ColorBall* ball, bool on) {
    if (ball)
        ball->setWalkingAirJump(on);
}

void setObstacleBuffer(LevelLayoutDelegate* layout, float buffer) {
    if (auto* horizontal = dynamic_cast<LevelLayoutDelegateStackHorizontal*>(layout))
        horizontal->obstacleCameraBuffer = buffer;
    if (LevelLayoutModel::Instance)
        LevelLayoutModel::Instance->inRangeBuffer = buffer;
}

LevelItem* previousPivot(LevelItem* item) {
    if (!LevelLayoutModel::Instance)
        return nullptr;
    // The search starts before `item`, so an `item` that is itself a pivot is not the answer.
    for (LevelItem* prev = LevelLayoutModel::Instance->getPrevItem(item); prev;
         prev = LevelLayoutModel::Instance->getPrevItem(prev))
        if (dynamic_cast<LevelItemLeftPivot*>(prev) || dynamic_cast<LevelItemStartLeftPivot*>(prev))
            return prev;
    return nullptr;
}

engine::Routine hopPastFinish(engine::Ref<ColorBall> ball, const bool& active) {
    // `active` refers to the caller's own flag, so clearing it there ends the loop; the flag must
    // outlive this routine.
    while (active && ball) {
        if (ball->getPosition().y <= 0.0f) {
            ball->addForce();
            co_await engine::wait(0.1);
        } else {
            co_await engine::wait(0.65);
            if (active && ball->getPosition().y <= 2.0f)
                ball->addForce();
        }
    }
}

} // namespace walking
