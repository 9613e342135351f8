/*
 * Runs the falling mode on top of the base controller: it tunes the camera, frames the first
 * obstacle, and turns taps into jumps according to the ball's state. beginGame starts a coroutine
 * that renews the camera's extra target every frame until the ball has come down to it. Trigger
 * zones report here whether they stood in the course at set-up or were spawned later. A continue
 * lets the base place things first, then repairs the switchers around the ball.
 */
#include "modes/escape/GameModeControllerEscape.h"

#include <memory>
#include <vector>

#include "audio/ModeAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "items/TriggerModeEvent.h"
#include "levels/LevelItem.h"
#include "levels/LevelItemBlackWhite.h"
#include "levels/LevelItemStart.h"
#include "levels/LevelLayoutModel.h"
#include "play/ColorBall.h"
#include "play/ModeTitleView.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerEscape);

void GameModeControllerEscape::setupLayoutDelegate() {
    layoutDelegate = std::make_shared<LevelLayoutDelegateEscape>();
}

void GameModeControllerEscape::assignCamera(PrismhopCamera* camera) {
    GameModeController::assignCamera(camera);
    if (!camera)
        return;
    // A won level switches them off; the next run needs them again.
    camera->enableBoundary(true);
    camera->moveThreshold = cameraMoveThreshold;
    camera->smoothTime = cameraMoveSmoothTime;
    camera->smoothTimeAng = cameraAngSmoothTime;
    camera->setTrackingStyle(PrismhopCamera::TrackingStyle::Absolute);
}

void GameModeControllerEscape::setupStartItem(engine::GameObject* obstacleParent) {
    GameModeController::setupStartItem(obstacleParent);
    // This reaches the zones that exist now; zones of items spawned later are hooked up one item
    // at a time in endlessItemSpawned.
    TriggerModeEvent::setAllDelegates(this);
    // The course runs downward: the end title stands below the finish, where the ball arrives.
    if (endItem)
        endItem->titleOffset = {0.0f, -4.0f, 0.0f};
}

void GameModeControllerEscape::endlessItemSpawned(LevelItem* item) {
    if (!item)
        return;
    for (TriggerModeEvent* zone : item->gameObject()->getComponentsInChildren<TriggerModeEvent>(true))
        zone->setGameDelegate(this);
}

void GameModeControllerEscape::beginGame() {
    GameModeController::beginGame();
    // A run started again before the last one's framing ended would otherwise be framed twice, the
    // old routine still pulling the camera toward the old course's first obstacle.
    if (mFraming.isRunning())
        stopRoutine(mFraming);
    // findFirstItem may answer null, and the routine then ends at its first check. The handle is
    // kept so that the next beginGame can stop it.
    mFraming = startRoutine(trackItemTilPassed(findFirstItem()));
}

LevelItem* GameModeControllerEscape::findFirstItem() {
    LevelLayoutModel* items = LevelLayoutModel::Instance.get();
    if (!items)
        return nullptr;
    for (LevelItem* item = items->getNextItem(nullptr); item; item = items->getNextItem(item))
        if (!item->isStart() && !item->isEnd())
            return item;
    return nullptr;
}

// The target, the camera and the ball are tested again after every wait, because each may be gone
// by the next frame.
engine::Routine GameModeControllerEscape::trackItemTilPassed(engine::Ref<LevelItem> targetItem) {
    if (!targetItem || !gameCamera)
        co_return;
    if (activeBall)
        gameCamera->snapToPosition(
            std::vector<engine::Vec3>{targetItem->getPosition(), activeBall->getPosition()});
    while (targetItem && gameCamera && activeBall) {
        // Clearing before adding keeps at most one secondary target. It also comes before the
        // height test, so the early return leaves none behind: with the target at y = -5, a ball
        // at -4.9 keeps it framed and a ball at -5 releases it.
        gameCamera->clearSecondaryTargets();
        if (activeBall->getPosition().y <= targetItem->getPosition().y)
            co_return;
        gameCamera->addSecondaryTarget(targetItem->transform());
        co_await engine::endOfFrame();
    }
    // Reached when the loop stops because the target or the ball vanished; the target added in the
    // last pass must still be taken off the camera.
    if (gameCamera)
        gameCamera->clearSecondaryTargets();
}

void GameModeControllerEscape::playTap() {
    if (audioModel && audioModel->tapBall)
        audioModel->Play(audioModel->tapBall.get());
}

// Answers true only when a jump happens on this very tap. Starting the simulation and dropping the
// boost happen on any tap with a ball, even one that answers false.
bool GameModeControllerEscape::tapStart(engine::Vec2 screenPos) {
    ColorBall* ball = activeBall.get();
    if (!ball)
        return false;
    ball->startSimulation();
    ball->clearBoost();
    switch (ball->getState()) {
    // The stored callback holds a bare this, so it is valid only while this controller lives.
    case ColorBall::BallState::EscapeBallistic:
        // Kept for the next wall: the sound plays when the jump happens.
        ball->setAirJump([this] { playTap(); });
        return false;
    case ColorBall::BallState::Resting:
        ball->setEscapeBallistic();
        playTap();
        return true;
    default:
        break;
    }
    ball->tapState = ColorBall::BallState::EscapeBallistic;
    // A refused force leaves the effect, the sound and the safe position untouched.
    if (!ball->addForce())
        return false;
    spawnTapFX(ball);
    const engine::Vec3 pos = ball->getPosition();
    // The safe position changes only when the new one counts as further along, so a jump from an
    // earlier spot does not set the respawn back.
    if (isNewPositionFurther(lastSafePos, pos))
        lastSafePos = pos;
    playTap();
    return true;
}

void GameModeControllerEscape::autoTapBall() {
    // The ball finishes by falling through the end; it is not hopped.
    if (gameCamera) {
        gameCamera->trackObject(nullptr);
        gameCamera->disableBoundary();
    }
}

void GameModeControllerEscape::continueGame(LevelItem* hitObstacle) {
    GameModeController::continueGame(hitObstacle);
    restoreSwitchers();
    if (activeBall)
        activeBall->startSimulation();
}

void GameModeControllerEscape::restoreSwitchers() {
    // All switchers come back first and the near ones are cleared afterwards; the other order
    // would bring the cleared ones back.
    enableItemSwitchers();
    clearNearestSwitcher(SwitcherClearing::Overlap);
    // Only a black-and-white item has this extra step. The radius is the ball's size plus a margin
    // of 0.5, so a size of 0.4 clears within 0.9.
    if (auto* bw = dynamic_cast<LevelItemBlackWhite*>(lastCollectedItem.get()); bw && activeBall)
        bw->disableSwitcherNear(activeBall->getPosition(), activeBall->getSize() + 0.5f);
}

void GameModeControllerEscape::itemSpawning(GameSessionPrismhop* game, Collectible* item) {
    itemSpawningStandard(game, item);
}

engine::AudioSource* GameModeControllerEscape::getModeMusic() {
    // Null when the mode has no audio model, so callers must cope with having no music.
    return audioModel ? audioModel->modeMusic.get() : nullptr;
}
