#include "obstacles/ObstacleAnimTrigger.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "framework/Extensions.h"
#include "obstacles/IColorBall.h"
#include "obstacles/ITriggeredDelegate.h"

ENGINE_REGISTER_COMPONENT(ObstacleAnimTrigger);

void ObstacleAnimTrigger::onDisable() {
    // A routine cut short by deactivation never clears its flag itself; without this the trigger
    // would never start its routine again, and so never play its exit or re-arm.
    stopRoutine(mRoutine);
    updateActive = false;
}

void ObstacleAnimTrigger::onTriggerEnter2D(engine::Collider2D* other) {
    if (disableContactTriggerEvents || !other || !other->getComponent<IColorBall>())
        return;
    triggerAnimationEntry();
}

void ObstacleAnimTrigger::onTriggerExit2D(engine::Collider2D* other) {
    if (disableContactTriggerEvents || !other || !other->getComponent<IColorBall>())
        return;
    triggerAnimationExit();
}

void ObstacleAnimTrigger::directBallTrigger(IColorBall* ball) {
    if (ball)
        triggerAnimationEntry();
}

void ObstacleAnimTrigger::playAll(const std::string& state) {
    for (auto& animator : animatorTargets)
        if (animator)
            animator->play(state, -1, 0.0f);
}

void ObstacleAnimTrigger::triggerAnimationEntry() {
    // A new entry restarts the minimum time, also while already entered.
    exitCountdown = exitMinimumTime;
    if (entered)
        return;
    for (auto& target : obstacleTargets)
        if (target)
            target->doTrigger();
    playAll(animatorState);
    for (auto& item : triggeredDelegateTargets)
        if (auto* del = dynamic_cast<ITriggeredDelegate*>(item.get()))
            del->doTrigger();
    entered = true;
    exitPending = false;
    exited = false;
    retriggerCountdown = retriggerTime;
    if (!updateActive)
        mRoutine = startRoutine(triggerRoutine());
}

void ObstacleAnimTrigger::triggerAnimationExit() {
    if (!animatorExitState.empty() && entered && !exitPending)
        exitPending = true;
}

engine::Routine ObstacleAnimTrigger::triggerRoutine() {
    updateActive = true;
    bool done = false;
    for (;;) {
        // The countdowns run once per physics step by its length, so they last the same time at any
        // frame rate, and go on while the level channel is paused.
        const float step = engine::Time::fixedDeltaTime();
        if (entered && !exited) {
            if (animatorExitState.empty()) {
                exited = true;
            } else {
                exitCountdown -= step;
                if (exitCountdown <= 0.0f && exitPending) {
                    playAll(animatorExitState);
                    exited = true;
                }
            }
        }
        if (exited) {
            if (retriggerTime > 0.0f) {
                retriggerCountdown -= step;
                if (retriggerCountdown <= 0.0f) {
                    entered = exitPending = exited = false;
                    done = true;
                }
            } else {
                done = true;
            }
        }
        co_await engine::fixedStep();
        if (done) {
            updateActive = false;
            if (_disableOnDone)
                Extensions::Deactivate(gameObject());
            co_return;
        }
    }
}

void ObstacleAnimTrigger::reset() {
    entered = exitPending = exited = false;
    retriggerCountdown = 0.0f;
    exitCountdown = 0.0f;
    for (auto& target : obstacleTargets)
        if (target)
            target->reset();
    playAll(idleState);
}

void ObstacleAnimTrigger::resetFromContinue() {
    if (resetOnContinue)
        reset();
}
