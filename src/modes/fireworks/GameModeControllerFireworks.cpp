/*
 * Steers a rising ball by one of three controls, and nearly every method branches on controlMode.
 * The start item supplies that mode on reset, after which the ball's movement values and the
 * tutorial header are set to match. Touches enter through the drag callbacks, where Tap is passed
 * on to tapStart. Safe stars move the respawn point, and a continue puts the ball there and
 * restarts the camera's path.
 */
#include "modes/fireworks/GameModeControllerFireworks.h"

#include "audio/ModeAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "levels/Collectible.h"
#include "levels/LevelLayoutDelegateOcean.h"
#include "play/ColorBall.h"
#include "play/ModeTitleView.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerFireworks);

using engine::Vec2;
using engine::Vec3;

// ---- set-up ----

void GameModeControllerFireworks::setupLayoutDelegate() {
    layoutDelegate = std::make_shared<LevelLayoutDelegateOcean>();
}

void GameModeControllerFireworks::viewTutorial() {
    GameModeControllerGravityOcean::viewTutorial();
    updateTutorialHeader();
}

// Called both on reset and when the tutorial is shown, since the control may change after the
// panel exists and the panel may appear after the control was chosen. A missing panel, header or
// entry leaves the text as it was.
void GameModeControllerFireworks::updateTutorialHeader() {
    const auto index = static_cast<size_t>(controlMode);
    if (!tutorialParent || index >= tutorialHeaders.size())
        return;
    if (engine::Transform* header = tutorialParent->transform()->find("Panel/Header"))
        if (auto* text = header->gameObject()->getComponent<engine::Text>())
            text->setText(tutorialHeaders[index]);
}

void GameModeControllerFireworks::setupStartItem(engine::GameObject* obstacleParent) {
    GameModeController::setupStartItem(obstacleParent);
    // Null when the level starts with another kind of item. The control then stays as it was and
    // the difficulty counts as 0.
    startItemFireworks = dynamic_cast<LevelItemStartFireworks*>(startItem.get());
}

void GameModeControllerFireworks::assignCamera(PrismhopCamera* camera) {
    // The base turns the kill edges off and the boundary edges on: the view's sides stop the ball.
    GameModeController::assignCamera(camera);
    if (!camera)
        return;
    camera->setTrackingStyle(PrismhopCamera::TrackingStyle::AlongRay);
    // The camera's path runs straight up from the origin until a continue moves its start.
    camera->setTrackingRay({}, {0.0f, 1.0f, 0.0f});
}

void GameModeControllerFireworks::spawnFXPrefabs() {
    // The night sky goes along with the camera; it never turns.
    spawnCameraEffects(true);
}

// ---- run ----

void GameModeControllerFireworks::reset() {
    GameModeControllerGravityOcean::reset();
    if (startItemFireworks) {
        startItemFireworks->gameObject()->setActive(true);
        // The control must be read before the two calls below, as both depend on it.
        controlMode = startItemFireworks->controlMode;
    }
    updateTutorialHeader();
    setBallJumpParams();
}

void GameModeControllerFireworks::trackBall(bool firstBall) {
    GameModeController::trackBall(firstBall);
    if (!activeBall)
        return;
    activeBall->setCustomGravity({0.0f, -1.0f}, 1.0f, {1.0f, 0.0f}, 0.0f, true);
    activeBall->setResting();
    // This comes after the gravity set-up because Thrust writes its own gravity direction and
    // scales, which must be the last word. It is also needed on each new ball, as the values live
    // on the ball and not here.
    setBallJumpParams();
}

// Any difficulty other than 1 or 2 gets the easy speed. With the defaults 0 gives 2, 1 gives 3 and
// 2 gives 4.
float GameModeControllerFireworks::dragSlideSpeedFor(int difficulty) const {
    if (difficulty == 1)
        return dragSlideSpeedEasyMedHard.y;
    if (difficulty == 2)
        return dragSlideSpeedEasyMedHard.z;
    return dragSlideSpeedEasyMedHard.x;
}

void GameModeControllerFireworks::setBallJumpParams() {
    if (!activeBall)
        return;
    // Each case writes only what its own control uses and does not undo values another control
    // left on the ball.
    switch (controlMode) {
    case ControlMode::Tap:
        activeBall->setCustomJumpParams(ballDefaultJumpUpSideDecay.x, ballDefaultJumpUpSideDecay.y,
                                        ballDefaultJumpUpSideDecay.z, ballDefaultSideFriction,
                                        ballGravityDefault.x, ballGravityDefault.y);
        break;
    case ControlMode::Thrust:
        activeBall->thrustUpPerFrame = holdThrustBoost;
        activeBall->thrustSpeedMax = holdThrustSpeedMinMax.y;
        activeBall->thrustSpeedMin = holdThrustSpeedMinMax.x;
        activeBall->customGravityDir = {0.0f, 1.0f};
        activeBall->gravityUp = holdThrustGravityUpDown.x;
        activeBall->gravityDown = holdThrustGravityUpDown.y;
        break;
    case ControlMode::Drag: {
        activeBall->maxSidewaysSpeed = dragSidewaysSpeedMax;
        const int difficulty = startItemFireworks ? static_cast<int>(startItemFireworks->difficulty) : 0;
        activeBall->setSlideSpeed(dragSlideSpeedFor(difficulty));
        break;
    }
    }
}

// ---- input ----

bool GameModeControllerFireworks::tapStart(Vec2 inputPos) {
    // A kick that fails makes no sound and answers false, so dragStart leaves the tutorial up.
    if (!kick(inputPos))
        return false;
    playSound(audioModel ? audioModel->tapBall.get() : nullptr);
    return true;
}

// The tutorial is hidden only on the paths that answer true, that is, once a touch has really
// moved the ball or started steering it.
bool GameModeControllerFireworks::dragStart(engine::GameObject*, Vec3, Vec2 dragPos2D) {
    switch (controlMode) {
    case ControlMode::Drag:
        if (!activeBall)
            return false;
        if (activeBall->getState() == ColorBall::BallState::Resting)
            activeBall->setInvincible(0.0f);
        activeBall->startDragSlide();
        activeBall->dragStart(dragPos2D);
        hideTutorial();
        return true;
    case ControlMode::Thrust:
        if (!activeBall)
            return false;
        activeBall->setThrustActive(true);
        hideTutorial();
        return true;
    case ControlMode::Tap:
        // Set before tapStart so that it is in place when the kick is made.
        if (activeBall)
            activeBall->tapState = ColorBall::BallState::Floating;
        if (!tapStart(dragPos2D))
            return false;
        hideTutorial();
        return true;
    }
    return false;
}

bool GameModeControllerFireworks::dragUpdate(engine::GameObject*, Vec3, Vec2 dragPos2D) {
    if (!activeBall)
        return true;
    // Thrust is switched on again with every update, so a hold carries on even if something
    // switched it off meanwhile. Only Drag passes on the ball's own answer.
    if (controlMode == ControlMode::Thrust)
        activeBall->setThrustActive(true);
    else if (controlMode == ControlMode::Drag)
        return activeBall->dragUpdate(dragPos2D);
    return true;
}

bool GameModeControllerFireworks::dragEnd(engine::GameObject*, Vec3, Vec2) {
    // Only Thrust reacts to the finger lifting; a Tap kick was complete at the touch, and Drag
    // gets no call here.
    if (controlMode == ControlMode::Thrust && activeBall)
        activeBall->setThrustActive(false);
    return true;
}

// ---- the finish ----

engine::Routine GameModeControllerFireworks::autoTapRepeat(engine::Ref<ColorBall> ball) {
    return kickBothWays(ball);
}

ModeAudioModel* GameModeControllerFireworks::modeSounds() const {
    return audioModel.get();
}

// ---- collectibles ----

void GameModeControllerFireworks::itemCollected(Collectible* item, ColorBall* ball,
                                                engine::GameObject* paddle) {
    GameModeController::itemCollected(item, ball, paddle);
    // noteCollected stands first so that it runs for every item, not just for safe stars. Other
    // stars leave the respawn point where it was.
    if (noteCollected(item) && item->type == Collectible::Type::Star && item->isSafe)
        lastSafePos = item->transform()->position();
}

void GameModeControllerFireworks::endlessItemSpawned(LevelItem* item) {
    if (item)
        item->reset();
}

// ---- continues ----

void GameModeControllerFireworks::continueGame(LevelItem* hitObstacle) {
    // The ball returns to the last safe star, not to the obstacle it hit; hitObstacle serves below
    // only when nothing has been collected yet.
    continueAt(lastSafePos);
    if (!activeBall)
        return;
    activeBall->setResting();
    clearNearestSwitcher(lastCollectedItem ? lastCollectedItem.get() : hitObstacle, continueClearRadius);
    // The path is restarted from the ball's start position, replacing the one from the origin that
    // assignCamera set.
    if (gameCamera)
        gameCamera->setTrackingRay(getBallStartPosition(), {0.0f, 1.0f, 0.0f});
}
