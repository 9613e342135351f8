/*
 * Measures jumps in three stages: tapBall() notes the starting height and frame and enters Rise,
 * and updateStats(), run on the fixed step, goes on to Fall when the ball stops rising and to Rest
 * when it drops below its start. The force buttons write straight to the active ball and then
 * redraw the labels from it.
 */
#include "tools/debug/BallTestController.h"

#include <cstdio>

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIActions.h"
#include "framework/Formatter.h"
#include "framework/TimeModel.h"
#include "play/ColorBall.h"

ENGINE_REGISTER_COMPONENT(BallTestController);
ENGINE_REGISTER_UI_ACTION(BallTestController, alterGravityUp);
ENGINE_REGISTER_UI_ACTION(BallTestController, alterGravityDown);
ENGINE_REGISTER_UI_ACTION(BallTestController, alterTapForce);
ENGINE_REGISTER_UI_ACTION(BallTestController, alterFirstTapForce);

namespace {

using Channel = TimeModel::Channel;

// A label that is not set in the scene is skipped, so the panel works with only some of them.
void show(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label)
        label->text = text;
}

std::string threePlaces(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
    return text;
}

} // namespace

void BallTestController::start() {
    resetStats();
}

void BallTestController::resetStats() {
    // A distance of 0 is not negative, so the height labels are reset along with the times.
    updateJumpDisplay(true, 0.0f, 0, 0.0f);
    updateJumpDisplay(false, 0.0f, 0, 0.0f);
}

void BallTestController::setBall(ColorBall* ball) {
    activeBall = ball;
    updateForceDisplay();
}

void BallTestController::updateForceDisplay() {
    if (!activeBall)
        return;
    show(gravityUpLabel, Formatter::commaSep(activeBall->gravityUp, 2));
    show(gravityDownLabel, Formatter::commaSep(activeBall->gravityDown, 2));
    show(tapForceLabel, Formatter::commaSep(activeBall->tapForce, 2));
    show(tapForceFirstLabel, Formatter::commaSep(activeBall->tapForceBoosted, 2));
}

void BallTestController::alterGravityUp(float amt) {
    if (activeBall)
        activeBall->gravityUp += amt;
    updateForceDisplay();
}

void BallTestController::alterGravityDown(float amt) {
    if (activeBall)
        activeBall->gravityDown += amt;
    updateForceDisplay();
}

void BallTestController::alterTapForce(float amt) {
    if (activeBall)
        activeBall->tapForce += amt;
    updateForceDisplay();
}

void BallTestController::alterFirstTapForce(float amt) {
    if (activeBall)
        activeBall->tapForceBoosted += amt;
    updateForceDisplay();
}

// A tap in mid-air starts a new measurement from the ball's present height. A null ball leaves the
// current one running.
void BallTestController::tapBall(ColorBall* ball) {
    if (!ball)
        return;
    activeBall = ball;
    jumpStage = JumpStage::Rise;
    // Kept for the whole jump, so its figures stay in one pair of labels even if the ball's boost
    // ends in the air.
    isBoosted = ball->boostActive;
    startHeight = ball->transform()->position().y;
    // Holds the time elapsed since the tap, not a moment: updateStats() adds to it on each step.
    startTime = 0.0f;
    startFrame = TimeModel::Instance().getFixedFrameCount();
}

void BallTestController::updateJumpDisplay(bool boosted, float time, int64_t frames, float dist) {
    // A time of 0.5 over 25 frames reads "0.500 (25)".
    show(boosted ? boostTimeLabel : jumpTimeLabel, threePlaces(time) + " (" + std::to_string(frames) + ")");
    if (dist >= 0.0f)
        show(boosted ? boostDistLabel : jumpDistLabel, threePlaces(dist));
}

void BallTestController::updateStats() {
    if (jumpStage == JumpStage::Rest || !activeBall)
        return;
    startTime += TimeModel::Instance().fixedDeltaTime(Channel::Player);
    const int64_t frames = TimeModel::Instance().getFixedFrameCount() - startFrame;
    const float height = activeBall->transform()->position().y;
    if (jumpStage == JumpStage::Rise) {
        // Written before the velocity is tested, so the step on which the ball stops rising still
        // updates the height, and that value stays as the height of the jump.
        updateJumpDisplay(isBoosted, startTime, frames, height - startHeight);
        // Without a body there is no upward speed to wait for, and the stage goes to Fall at once.
        const auto* body = activeBall->getComponent<engine::Rigidbody2D>();
        if (body && body->velocity().y > 0.0f)
            return;
        jumpStage = JumpStage::Fall;
    }
    // The time keeps counting on the way down, while -1 keeps the height reached in Rise on its
    // label.
    updateJumpDisplay(isBoosted, startTime, frames, -1.0f);
    // The ball must be strictly below its start; being level with it does not end the measurement.
    if (height < startHeight)
        jumpStage = JumpStage::Rest;
}
