/*
 * Drives a chaser along the same track as the ball, keeping its own piece and distance next to the
 * ball's saved position. The start item supplies speed, waits and offsets; a reset or a continue
 * then places the chaser a set offset behind the ball, and the level clock moves it each frame.
 * Placement reads the base class's saved position, so the base call has to come first in both
 * cases.
 */
#include "modes/line/GameModeControllerLine.h"

#include <algorithm>
#include <string>

#include "audio/ModeAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "framework/AlertDialog.h"
#include "framework/TimeModel.h"
#include "framework/debug/CustomDebug.h"
#include "levels/Collectible.h"
#include "levels/LevelDebugLog.h"
#include "modes/line/LevelItemStartTrack.h"
#include "play/ColorBall.h"
#include "play/ModeTitleView.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerLine);

void GameModeControllerLine::setupStartItem(engine::GameObject* obstacleParent) {
    GameModeControllerLineWalk::setupStartItem(obstacleParent);
    // Null for a start item of another type; the chaser settings then keep the values they already
    // had.
    startItemLine = dynamic_cast<LevelItemStartLine*>(startItem.get());
    if (!startItemLine)
        return;
    chaserSpeed = startItemLine->chaserSpeed;
    chaserDelay = startItemLine->chaserDelay;
    chaserOffset = startItemLine->chaserStartOffset;
    chaserDelayCont = startItemLine->chaserContinueDelay;
    chaserOffsetCont = startItemLine->chaserContinueOffset;
}

void GameModeControllerLine::reset() {
    GameModeControllerLineWalk::reset();
    if (!activeChaser && chaserPrefab)
        activeChaser = engine::instantiate(chaserPrefab.get())->transform();
    resetChaser(false);
}

void GameModeControllerLine::resetChaser(bool fromContinue) {
    chaserShouldChase = true;
    // The offset is walked back from the ball's saved position: from distance 2 an offset of 2
    // gives 0, while an offset of 3 gives -1 and moves on to the piece before or, with none there,
    // stops at 0.
    chaserDelayRemain = fromContinue ? chaserDelayCont : chaserDelay;
    chaserLineItem = last.item;
    chaserLineDistance = last.dist;
    ILevelItemLineDelegate* item = chaserLineItem.get();
    const engine::Vec3 p =
        walkTheLine(-(fromContinue ? chaserOffsetCont : chaserOffset), chaserLineDistance, item, false);
    // The walk may have changed pieces; without storing the new one, the distance would be
    // measured on the wrong piece.
    chaserLineItem = item;
    if (activeChaser) {
        activeChaser->gameObject()->setActive(true);
        activeChaser->setPosition(p);
    }
}

bool GameModeControllerLine::unTrackBall(ColorBall* ball) {
    // Halts the chaser until the next resetChaser sets the flag again.
    chaserShouldChase = false;
    return GameModeControllerLineWalk::unTrackBall(ball);
}

void GameModeControllerLine::itemCollected(Collectible* item, ColorBall* ball, engine::GameObject* paddle) {
    // Stars are no continue point here: only switchers are.
    if (item && item->type == Collectible::Type::Prismhop)
        takeContinuePoint(item);
}

void GameModeControllerLine::continueGame(LevelItem* hitObstacle) {
    GameModeControllerLineWalk::continueGame(hitObstacle);
    resetChaser(true);
}

void GameModeControllerLine::endlessItemDespawned(LevelItem* oldItem) {
    followOntoNextPiece(oldItem, chaserLineItem, chaserLineDistance);
}

void GameModeControllerLine::ManagedUpdate() {
    GameModeControllerLineWalk::ManagedUpdate();
    updateChaser(TimeModel::Instance().deltaTime(TimeModel::Channel::Level));
}

void GameModeControllerLine::updateChaser(float dt) {
    // A ball still resting before its tap does not use up the chaser's wait.
    if (!gameStarted || !chaserShouldChase || !activeBall ||
        activeBall->state != ColorBall::BallState::LineTracking)
        return;
    if (chaserDelayRemain > 0.0f) {
        // The frame that ends the wait still returns, so the walk starts one frame later and the
        // overshoot is dropped.
        chaserDelayRemain -= dt;
        return;
    }
    // A speed of 8 counts as 5 and a negative one as 0, so the chaser stands still rather than
    // walking backwards.
    const float step = dt * std::clamp(chaserSpeed, 0.0f, 5.0f);
    // Once a frame: only for the one who asked for the debug console.
    if (levelDebugLogging())
        CustomDebug::LogWarning("Chaser delta = " + std::to_string(step));
    ILevelItemLineDelegate* item = chaserLineItem.get();
    const engine::Vec3 p = walkTheLine(step, chaserLineDistance, item, false);
    chaserLineItem = item;
    if (activeChaser)
        activeChaser->setPosition(p);
}
