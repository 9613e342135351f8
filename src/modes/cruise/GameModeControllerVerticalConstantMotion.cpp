/*
 * Drives a climb in which the ball cruises on its own and the player steers it by dragging. The
 * start item or the base value sets the ball speed, and in endless play the speed then rises with
 * the ball's height. Item speed is kept as a ratio of ball speed to base speed, so obstacles
 * quicken in step with the ball. The camera follows along a ray instead of using its usual
 * boundary.
 */
#include "modes/cruise/GameModeControllerVerticalConstantMotion.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "framework/AppModel.h"
#include "levels/LevelItem.h"
#include "levels/LevelItemModes.h"
#include "levels/LevelItemStartModes.h"
#include "levels/LevelLayoutDelegateStackVertVariants.h"
#include "levels/LevelLayoutModel.h"
#include "play/ColorBall.h"
#include "play/ModeTitleView.h"
#include "playerdata/GameModeModel.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerVerticalConstantMotion);

void GameModeControllerVerticalConstantMotion::onEnable() {
    ManagedUpdateController::RegisterUpdate(this);
}

void GameModeControllerVerticalConstantMotion::onDisable() {
    ManagedUpdateController::UnregisterUpdate(this);
}

void GameModeControllerVerticalConstantMotion::activate(IGameControllerDelegate* delegate,
                                                        PrismhopCamera* camera) {
    GameModeController::activate(delegate, camera);
    enableReplacement = false;
}

void GameModeControllerVerticalConstantMotion::assignCamera(PrismhopCamera* camera) {
    GameModeController::assignCamera(camera);
    if (!camera)
        return;
    camera->disableBoundary();
    camera->setCustomHeight(cameraFieldHeight);
    camera->rayOffsets = engine::Vec3(cameraOffsets.x, cameraOffsets.y, 0.0f);
    camera->setTrackingStyle(PrismhopCamera::TrackingStyle::AlongRay);
    // The ray is fixed from where the ball stands at this moment; without a ball it starts at the
    // default point.
    const engine::Vec3 origin = activeBall ? activeBall->getPosition() : engine::Vec3{};
    const engine::Vec2 dir = cameraDir();
    camera->setTrackingRay(origin, engine::Vec3(dir.x, dir.y, 0.0f));
    camera->requestBoundaryUpdate();
}

void GameModeControllerVerticalConstantMotion::setupLayoutDelegate() {
    layoutDelegate = std::make_shared<LevelLayoutDelegateStackVertConstantMotion>();
    setupCameraBuffer();
}

void GameModeControllerVerticalConstantMotion::setupCameraBuffer() {
    // A layout delegate of another type is skipped, but the shared layout model still takes the
    // buffer.
    if (auto* vcm = dynamic_cast<LevelLayoutDelegateStackVertConstantMotion*>(layoutDelegate.get()))
        vcm->obstacleCameraBuffer = obstacleCameraBuffer;
    if (LevelLayoutModel::Instance)
        LevelLayoutModel::Instance->inRangeBuffer = obstacleCameraBuffer;
}

void GameModeControllerVerticalConstantMotion::setupStartItem(engine::GameObject* obstacleParent) {
    GameModeController::setupStartItem(obstacleParent);
    // The cast gives null for a start item of another kind, and the ball then runs at its base
    // speed.
    startItemVCM = dynamic_cast<LevelItemStartVerticalConstantMotion*>(startItem.get());
    if (startItemVCM) {
        setBallSpeed(startItemVCM->ballSpeed);
        // Uses the ball speed stored just above, so the order matters. A start item speed of 6
        // over a base of 4 gives an item speed of 1.5.
        setItemSpeed(ballSpeed() / ballSpeedBase());
    } else {
        setBallSpeed(ballSpeedBase());
    }
    updateLevelItemSpeeds();
}

void GameModeControllerVerticalConstantMotion::endlessItemSpawned(LevelItem* item) {
    if (item)
        item->setSpeed(itemSpeed());
}

bool GameModeControllerVerticalConstantMotion::dragStart(engine::GameObject*, engine::Vec3,
                                                         engine::Vec2 screenPos) {
    if (!activeBall)
        return true;
    // A resting ball has to be sent cruising before it can slide; one already in motion goes
    // straight to the slide.
    if (activeBall->state == ColorBall::BallState::Resting) {
        const engine::Vec3 d = ballDir();
        activeBall->cruiseTo({d.x, d.y});
    }
    // Set again at each drag start, so the slide uses the ball speed as it is now.
    activeBall->setSlideSpeed(ballSpeed());
    activeBall->startDragSlide();
    activeBall->dragUpdate(screenPos);
    spawnTapFX(activeBall.get());
    return true;
}

bool GameModeControllerVerticalConstantMotion::countDragFX() {
    // Zero or less turns the drag effect off and also keeps the remainder below from dividing by
    // zero.
    if (fxFrequency <= 0)
        return false;
    // True on every fxFrequency-th call. With 3, the counter values 0 and 1 give 1 and 2, and the
    // value 2 gives 3, which matches and starts the count over. A new drag does not restart the
    // counter.
    if (fxFrequency == playFXFrame % fxFrequency + 1) {
        playFXFrame = 0;
        return true;
    }
    ++playFXFrame;
    return false;
}

bool GameModeControllerVerticalConstantMotion::dragUpdate(engine::GameObject*, engine::Vec3,
                                                          engine::Vec2 screenPos) {
    if (!activeBall)
        return true;
    activeBall->dragUpdate(screenPos);
    if (countDragFX())
        spawnTapFX(activeBall.get());
    return true;
}

bool GameModeControllerVerticalConstantMotion::dragEnd(engine::GameObject*, engine::Vec3,
                                                       engine::Vec2 screenPos) {
    // The ball keeps sliding toward its last steering point.
    if (activeBall)
        activeBall->dragEnd(screenPos);
    return true;
}

void GameModeControllerVerticalConstantMotion::ManagedUpdate() {
    // Outside scaled endless play the speeds chosen with the start item stay in force.
    if (useEndlessSpeedScaling && GameModeModel::isPlayingEndless())
        updateBallAndObstacleSpeedEndless();
}

float GameModeControllerVerticalConstantMotion::GetScaleFactor() {
    if (!activeBall)
        return 0.0f;
    // Height below zero counts as zero, so a ball under the origin cannot slow the run.
    return std::max(activeBall->getPosition().y, 0.0f);
}

float GameModeControllerVerticalConstantMotion::rampEndlessSpeed() {
    if (!activeBall)
        return 0.0f;
    // With a base of 5, a rate of 0.02 and a height of 100 this gives 7, or 6 if the maximum is 6.
    float speed = std::min(GetScaleFactor() * endlessSpeedScaleRate + ballSpeedBase(), endlessMaxSpeed);
    // The lower bound is applied last and wins: with a base of 5 and a maximum of 4 the ball still
    // runs at 5.
    speed = std::max(speed, ballSpeedBase());
    setBallSpeed(speed);
    setItemSpeed(speed / ballSpeedBase());
    return speed;
}

void GameModeControllerVerticalConstantMotion::updateBallAndObstacleSpeedEndless() {
    // rampEndlessSpeed returns 0 without a ball and stores nothing, so the ramp simply waits until
    // there is one.
    if (activeBall)
        activeBall->setSlideSpeed(rampEndlessSpeed());
}

// Of an item's present speed only the sign matters: with an item speed of 1.5, a cruising item at
// -2 is set to -1.5 and one at 0 to 1.5. Without a manager nothing changes.
void GameModeControllerVerticalConstantMotion::updateLevelItemSpeeds() {
    ILevelItemManager* manager = ILevelItemManager::current();
    if (!manager)
        return;
    // Only the cruising items follow the ball; an item authored to run backward keeps its direction.
    for (LevelItem* item : manager->getAllItems())
        if (auto* cruising = dynamic_cast<LevelItemVerticalConstantMotion*>(item))
            cruising->setSpeed(cruising->speed < 0.0f ? -itemSpeed() : itemSpeed());
}
