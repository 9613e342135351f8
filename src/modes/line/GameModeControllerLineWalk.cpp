/*
 * Keeps the ball's place as a piece of track plus a distance along it, and turns each step walked
 * into a world point. A reset saves the start position, a tap on a resting ball starts the walk
 * from the saved position, and the camera follows the saved heading every frame. Collected
 * continue points copy that position, and a continue puts it back and rests the ball until the
 * next tap. Modes with followers reuse the same walk with a piece and distance of their own.
 */
#include "modes/line/GameModeControllerLineWalk.h"

#include "audio/ModeAudioModel.h"
#include "framework/AlertDialog.h"
#include "framework/AppModel.h"
#include "framework/debug/CustomDebug.h"
#include "items/TriggerSwitchGravity.h"
#include "levels/Collectible.h"
#include "levels/ILevelItemManager.h"
#include "levels/LevelItemStart.h"
#include "levels/LevelLayoutModel.h"
#include "modes/line/LevelItemLine.h"
#include "modes/line/LevelItemStartTrack.h"
#include "modes/line/LevelLayoutDelegateLine.h"
#include "play/ColorBall.h"
#include "play/ModeTitleView.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/SettingsModel.h"
#include "stage/PrismhopCamera.h"

using engine::Vec3;

namespace {

// Null for an item that is no track piece, which is how the walks tell what to skip.
ILevelItemLineDelegate* asLine(LevelItem* item) {
    return dynamic_cast<ILevelItemLineDelegate*>(item);
}

} // namespace

LevelItemStartTrack* GameModeControllerLineWalk::startTrack() const {
    return dynamic_cast<LevelItemStartTrack*>(startItem.get());
}

void GameModeControllerLineWalk::setupLayoutDelegate() {
    layoutDelegate = std::make_shared<LevelLayoutDelegateLine>();
}

void GameModeControllerLineWalk::activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) {
    GameModeController::activate(delegate, camera);
    viewTutorial();
    // A score line across a winding track would stand nowhere near the ball.
    if (LevelLayoutModel::Instance)
        LevelLayoutModel::Instance->disableEndlessHighScore();
}

void GameModeControllerLineWalk::assignCamera(PrismhopCamera* camera) {
    GameModeController::assignCamera(camera);
    if (!camera)
        return;
    // The ball dies at the view's side edges; the camera keeps a ball on its track clear of them, also
    // when it slides back down a turn the camera does not follow back.
    camera->disableBoundary();
    camera->enableKill();
    camera->focusSideMargin = cameraSideMargin;
    camera->setTrackingStyle(PrismhopCamera::TrackingStyle::AlongRay);
    // A starting ray straight up from the origin; ManagedUpdate replaces it once an active ball is
    // there.
    camera->setTrackingRay({}, {0.0f, 1.0f, 0.0f});
    camera->smoothTime = cameraSmoothTime;
}

void GameModeControllerLineWalk::setupStartItem(engine::GameObject* obstacleParent) {
    GameModeController::setupStartItem(obstacleParent);
    // Stays null without a parent or an end piece, and updateModeTitles then makes no end title.
    endLine = obstacleParent ? obstacleParent->getComponentInChildren<LevelItemEndLine>(false) : nullptr;
    if (LevelItemStartTrack* start = startTrack())
        lineStartDistance = start->lineStartDistance;
}

Vec3 GameModeControllerLineWalk::getBallStartPosition() {
    if (LevelItemStartTrack* start = startTrack())
        return start->getLineAtDistance(lineStartDistance);
    return GameModeController::getBallStartPosition();
}

void GameModeControllerLineWalk::updateModeTitles() {
    // Endless play names the mode as a level does: the track is the same either way.
    const std::string name = AppModel::ModeName(AppModel::ActiveMode());
    if (levelTitlePrefab && showTitleStart) {
        if (engine::GameObject* go = engine::instantiate(levelTitlePrefab.get()))
            modeTitleStart = go->getComponentInChildren<ModeTitleView>(true);
        if (modeTitleStart) {
            modeTitleStart->show(name, AppModel::ActiveDisplayLevel);
            if (startItem) {
                startItem->hideTitle();
                modeTitleStart->transform()->setPosition(startItem->getTitlePosition());
            }
        }
    } else if (!showTitleStart && modeTitleStart) {
        modeTitleStart->hide(false);
    }
    // The end title falls back to the level title's prefab when it has none of its own.
    engine::GameObject* endPrefab = endLevelTitlePrefab ? endLevelTitlePrefab.get() : levelTitlePrefab.get();
    if (!endPrefab)
        return;
    if (!showTitleEnd) {
        if (modeTitleEnd)
            modeTitleEnd->hide(false);
        return;
    }
    if (!endLine)
        return;
    if (engine::GameObject* go = engine::instantiate(endPrefab))
        modeTitleEnd = go->getComponentInChildren<ModeTitleView>(true);
    if (!modeTitleEnd)
        return;
    modeTitleEnd->show(name, AppModel::ActiveDisplayLevel);
    modeTitleEnd->transform()->setPosition(endLine->getTitlePosition());
    if (orientEndTitleToEndLine)
        modeTitleEnd->transform()->setRotation(endLine->transform()->rotation());
}

void GameModeControllerLineWalk::trackBall(bool firstBall) {
    GameModeController::trackBall(firstBall);
    // Resting is the state tapStart looks for, so the ball waits at its place for the first tap.
    if (activeBall)
        activeBall->setResting();
}

void GameModeControllerLineWalk::autoTapBall() {
    GameModeController::autoTapBall();
    // Makes shouldKillTriggerDeath answer false until the next reset clears the flag.
    ignoreKillTriggers = true;
}

void GameModeControllerLineWalk::reset() {
    GameModeController::reset();
    TriggerSwitchGravity::ActiveTriggers::forEach([this](TriggerSwitchGravity* zone) {
        // Zones report to this mode, whose ballEnteredGravity does nothing.
        zone->setDelegate(this);
        zone->resetUses();
    });
    if (startItem && !startItem->gameObject()->activeSelf())
        startItem->gameObject()->setActive(true);
    // Derived modes place their followers from this position, so they call this reset before their
    // own placement.
    saveLinePosition(startTrack(), lineStartDistance);
    // An empty piece here makes continuePoint fall back to the start of the run.
    lastSafe = {};
    ignoreKillTriggers = false;
}

void GameModeControllerLineWalk::itemSpawning(GameSessionPrismhop* game, Collectible* item) {
    itemSpawningStandard(game, item);
}

bool GameModeControllerLineWalk::tapStart(engine::Vec2 screenPos) {
    // The walk starts before the base class judges the tap, so it begins even when the base
    // refuses it; only the sound depends on that answer.
    if (activeBall && activeBall->state == ColorBall::BallState::Resting) {
        if (modeTutorial && modeTutorial->isShown())
            modeTutorial->hide(true);
        activeBall->startTrackingLine(this, last.item.get(), last.dist);
    }
    if (!GameModeController::tapStart(screenPos))
        return false;
    playTapSound();
    return true;
}

void GameModeControllerLineWalk::playTapSound() {
    if (audioModel && audioModel->tapBall)
        audioModel->Play(audioModel->tapBall.get());
}

void GameModeControllerLineWalk::takeContinuePoint(Collectible* item) {
    // The layout item that holds the collectible is remembered when there is one, since
    // shouldContinue passes it on as the progress reached.
    lastCollectedItem = item->itemParent ? item->itemParent.get() : static_cast<LevelItem*>(item);
    if (activeBall)
        lastSafeColor = activeBall->colorType;
    // Saves where the ball is on the track, not where the collectible stands.
    lastSafe = last;
}

LinePosition GameModeControllerLineWalk::continuePoint() {
    if (lastSafe.item)
        return lastSafe;
    LinePosition start;
    start.item = startTrack();
    start.dist = lineStartDistance;
    if (start.item) {
        start.pos = start.item->getLineAtDistance(start.dist);
        start.dir = start.item->getLineDirAtDistance(start.dist);
    }
    // Without a start track the piece is null, the point is the origin and the heading is straight
    // up.
    return start;
}

Vec3 GameModeControllerLineWalk::getSafeLocation(LevelItem*) {
    return continuePoint().pos;
}

bool GameModeControllerLineWalk::shouldContinue(GameSessionPrismhop* game, LevelItem* fromObstacle) {
    if (GameModeModel::isPlayingEndless())
        return GameModeController::shouldContinue(game, fromObstacle);
    // The progress that counts is the continue point's, not the obstacle's that was hit.
    return GameModeController::shouldContinue(game, lastCollectedItem.get());
}

void GameModeControllerLineWalk::continueGame(LevelItem* hitObstacle) {
    // Held as a copy, because the camera call below still needs this point after the saved
    // position and the base class have moved on.
    const LinePosition safe = continuePoint();
    saveLinePosition(safe.item.get(), safe.dist);
    GameModeController::continueGame(hitObstacle);
    // The ball waits here for a tap, which starts it again from the position just restored.
    if (activeBall)
        activeBall->setResting();
    if (gameCamera)
        gameCamera->setTrackingRay(safe.pos, safe.dir);
}

void GameModeControllerLineWalk::ManagedUpdate() {
    if (!activeBall || !activeBall->gameObject()->activeInHierarchy() || !gameCamera)
        return;
    gameCamera->setTrackingRay(activeBall->getPosition(), last.dir);
    // With a heading of (0, 1, 0) and a lead of 2.5 the camera looks 2.5 units above the ball.
    gameCamera->rayOffsets = last.dir * cameraLead;
}

Vec3 GameModeControllerLineWalk::saveLinePosition(ILevelItemLineDelegate* lineItem, float lineDist) {
    last.dist = lineDist;
    last.item = lineItem;
    // With no piece, the heading and point keep their earlier values while the piece and distance
    // are still replaced.
    if (lineItem) {
        last.dir = lineItem->getLineDirAtDistance(lineDist);
        last.pos = lineItem->getLineAtDistance(lineDist);
    }
    return last.pos;
}

Vec3 GameModeControllerLineWalk::computeLinePosition(ILevelItemLineDelegate* lineItem, float lineDist) {
    return lineItem ? lineItem->getLineAtDistance(lineDist) : last.pos;
}

LevelItem* GameModeControllerLineWalk::findNextItem(LevelItem* item) {
    ILevelItemManager* items = ILevelItemManager::current();
    // Null ends the callers' searches, whether the item, the manager or a neighbour is lacking.
    return item && items ? items->getNextItem(item) : nullptr;
}

void GameModeControllerLineWalk::followOntoNextPiece(LevelItem* oldItem,
                                                     engine::Ref<ILevelItemLineDelegate>& piece,
                                                     float& distance) {
    // A follower on any other piece keeps its place.
    if (!oldItem || !piece || piece->getItem() != oldItem)
        return;
    for (LevelItem* it = findNextItem(oldItem); it; it = findNextItem(it))
        if (auto* next = dynamic_cast<ILevelItemLineDelegate*>(it)) {
            // The old distance belonged to the removed piece, so it restarts at 0.
            piece = next;
            distance = 0.0f;
            return;
        }
    CustomDebug::LogWarning("Ninja star is lost... ");
}

LevelItem* GameModeControllerLineWalk::findPrevItem(LevelItem* item) {
    ILevelItemManager* items = ILevelItemManager::current();
    return item && items ? items->getPrevItem(item) : nullptr;
}

// Adds delta to fromLinePos, then moves both it and lineItem to the piece the point falls on; the
// caller must keep the two together for its next step. A null piece returns the saved point and
// leaves the distance alone. At the last return, savePos decides whether the result also becomes
// the ball's saved position.
Vec3 GameModeControllerLineWalk::walkTheLine(float delta, float& fromLinePos,
                                             ILevelItemLineDelegate*& lineItem, bool savePos) {
    if (!lineItem)
        return last.pos;
    fromLinePos += delta;
    if (fromLinePos < 0.0f) {
        bool stopped = false;
        // Each earlier piece adds its length until the distance is positive: at 1 with a step of
        // -3 the distance is -2, and a previous piece of length 4 makes it 2. A distance of
        // exactly 0 goes on to the piece before.
        for (LevelItem* it = findPrevItem(lineItem->getItem()); it; it = findPrevItem(it)) {
            ILevelItemLineDelegate* prev = asLine(it);
            if (!prev)
                continue;
            lineItem = prev;
            fromLinePos += prev->getLineLength();
            if (fromLinePos > 0.0f) {
                stopped = true;
                break;
            }
        }
        // Nothing behind: the ball stops at the start of the track.
        if (!stopped)
            fromLinePos = 0.0f;
    } else if (fromLinePos > lineItem->getLineLength()) {
        LevelItem* at = lineItem->getItem();
        for (;;) {
            // Going forward takes off the length of the piece left behind: 3 plus a step of 2 on a
            // piece of length 4 leaves 1 on the next. The loop repeats when one step crosses
            // several pieces.
            fromLinePos -= lineItem->getLineLength();
            LevelItem* next = findNextItem(at);
            // Items without track are passed over, but an end item stops the search even when it
            // has none.
            while (next && !asLine(next) && !next->isEnd())
                next = findNextItem(next);
            if (!next) {
                // The track ends here, so the point is held at the end of the last piece.
                fromLinePos = lineItem->getLineLength();
                break;
            }
            if (ILevelItemLineDelegate* piece = asLine(next)) {
                lineItem = piece;
                at = next;
                // A distance equal to the full length moves on too, giving 0 on the following
                // piece.
                if (fromLinePos < piece->getLineLength())
                    break;
                continue;
            }
            // An end item that is no track: the point lies straight on past the end of the track.
            const float length = lineItem->getLineLength();
            // The heading is the ball's last saved one. With a length of 4 and 1 left over, the
            // point lies 1 past the end.
            const Vec3 p = lineItem->getLineAtPercent(1.0f) + last.dir * fromLinePos;
            // The length goes back on, so 5 is kept and the next step takes off 4 again and
            // continues from the same overshoot.
            fromLinePos = length + fromLinePos;
            last.pos = p;
            last.dist = fromLinePos;
            return p;
        }
    }
    return savePos ? saveLinePosition(lineItem, fromLinePos) : computeLinePosition(lineItem, fromLinePos);
}

void GameModeControllerLineWalk::viewTutorial() {
    showModeTutorial(modeTutorialPrefab.get(), forceTutorial, tutorialParent, modeTutorial);
}
