/*
 * Drives a run in which gravity can change direction, by keeping one set of values, gravityDir,
 * gravityScale, slideDir and slideSpeed, and pushing it to the ball and the camera ray.
 * resetGravity loads the set from the start item, and a zone taken in ballEnteredGravity replaces
 * it. beginGame holds switchers back; collected items, zones and continues then release them
 * through enableNextItemSwitchers. The set must be changed before setCameraRay or
 * applyGravityToBall, since both read it as it stands.
 */
#include "modes/gravity/GameModeControllerGravity.h"

#include <cmath>

#include "audio/ModeAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "framework/AppModel.h"
#include "items/TriggerSwitchGravity.h"
#include "levels/Collectible.h"
#include "levels/LevelItemGravity.h"
#include "levels/LevelItemStart.h"
#include "levels/LevelItemStartModes.h"
#include "levels/LevelLayoutDelegateGravity.h"
#include "levels/LevelLayoutModel.h"
#include "play/ColorBall.h"
#include "play/GameSessionPrismhop.h"
#include "play/ModeTitleView.h"
#include "playerdata/GameModeModel.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerGravity);

using engine::Vec2;
using engine::Vec3;

// ---- set-up ----

void GameModeControllerGravity::setupLayoutDelegate() {
    instance = this;
    layoutDelegate = std::make_shared<LevelLayoutDelegateGravity>();
}

void GameModeControllerGravity::activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) {
    GameModeControllerGravityOcean::activate(delegate, camera);
    // The course winds, so a best-score line across it would mean nothing.
    if (LevelLayoutModel::Instance)
        LevelLayoutModel::Instance->disableEndlessHighScore();
}

void GameModeControllerGravity::spawnFXPrefabs() {
    spawnCameraEffects(false);
}

void GameModeControllerGravity::assignCamera(PrismhopCamera* camera) {
    GameModeController::assignCamera(camera);
    if (!camera)
        return;
    // Leaving the view at a side is a death; the camera's ray turns with gravity.
    followAlongRay(camera, false, cameraMoveThreshold, cameraMoveSmoothTime);
    setCameraRay({});
}

// The ray runs against gravity: gravityDir (0, -1) gives (0, 1, 0), up the screen, and (1, 0)
// gives (-1, 0, 0).
void GameModeControllerGravity::setCameraRay(Vec3 origin) {
    if (gameCamera)
        gameCamera->setTrackingRay(origin, planar(gravityDir) * -1.0f);
}

void GameModeControllerGravity::setupStartItem(engine::GameObject* obstacleParent) {
    GameModeController::setupStartItem(obstacleParent);
    // Stays null when the start item is of another type; resetGravity and beginGame then use their
    // fallbacks.
    startItemGravity = dynamic_cast<LevelItemStartGravity*>(startItem.get());
}

// ---- run ----

void GameModeControllerGravity::reset() {
    GameModeControllerGravityOcean::reset();
    // takeGravityZone refuses a zone already used, so zones spent in the last run must be rearmed
    // before the next.
    rearmGravityZones(this);
    // Undoes itemCollected, which may hide the start item in endless play; the title below is
    // hidden by endlessItemDespawned.
    if (startItem)
        startItem->gameObject()->setActive(true);
    if (modeTitleStart)
        modeTitleStart->gameObject()->setActive(true);
    resetGravity();
    lastMoveToPos = getBallStartPosition();
}

void GameModeControllerGravity::resetGravity() {
    if (!startItemGravity) {
        gravityDir = {0.0f, -1.0f};
        gravityScale = 1.0f;
        slideDir = {1.0f, 0.0f};
        slideSpeed = 1.0f;
        setCameraRay({});
        return;
    }
    gravityDir = startItemGravity->gravityDirection;
    gravityScale = startItemGravity->gravityScale;
    slideDir = startItemGravity->slideDirection;
    slideSpeed = startItemGravity->slideSpeed;
    setCameraRay({});
    updateBackgroundTargetAngle();
}

void GameModeControllerGravity::beginGame() {
    GameModeController::beginGame();
    // Holding back comes before releasing, or the item released below would be locked again. The
    // argument 0 means every active gravity item, 1 only the first.
    disableSwitchers(GameModeModel::isPlayingEndless() ? 1 : 0);
    const int delay = !startItemGravity || startItemGravity->disableFirstObstacleSwitchers >= 1 ? 1 : 0;
    enableNextItemSwitchers(startItem.get(), delay);
}

void GameModeControllerGravity::trackBall(bool firstBall) {
    GameModeController::trackBall(firstBall);
    if (!activeBall)
        return;
    applyGravityToBall(false);
    activeBall->setResting();
}

// activeBall must be set: trackBall and continueGame check it before calling.
void GameModeControllerGravity::applyGravityToBall(bool keepSpeed) {
    activeBall->setCustomGravity(gravityDir, gravityScale, slideDir, slideSpeed, keepSpeed);
}

bool GameModeControllerGravity::tapStart(Vec2 screenPos) {
    if (!GameModeController::tapStart(screenPos))
        return false;
    // The tutorial says "tap": the first tap has done it.
    hideTutorial();
    playSound(audioModel ? audioModel->tapBall.get() : nullptr);
    return true;
}

ModeAudioModel* GameModeControllerGravity::modeSounds() const {
    return audioModel.get();
}

// ---- gravity ----

void GameModeControllerGravity::ballEnteredGravity(IColorBall*, TriggerSwitchGravity* grav) {
    // A zone already used stops here, so it neither releases another item nor moves the camera
    // ray.
    if (!takeGravityZone(grav))
        return;
    if (auto* parent = dynamic_cast<LevelItem*>(grav->itemParent.get()))
        enableNextItemSwitchers(parent, 0);
    setCameraRay(lastMoveToPos);
}

// ---- switchers ----

LevelItem* GameModeControllerGravity::findNextItem(LevelItem* fromItem) {
    return LevelLayoutModel::nextItemWhere(
        fromItem, [](LevelItem* item) { return dynamic_cast<LevelItemGravity*>(item) || item->isEnd(); });
}

void GameModeControllerGravity::disableSwitchers(int limit) {
    if (limit <= 0)
        limit = static_cast<int>(LevelItem::ActiveItems.size());
    // Holding back despawns collectibles, which may change the list while it is walked.
    const std::vector<LevelItem*> items = LevelItem::ActiveItems;
    for (LevelItem* item : items) {
        if (limit <= 0)
            break;
        // Only gravity items count: with limit 1 and a list of start, A, B, where A and B are
        // gravity items, A is held back and B is left alone.
        if (auto* g = dynamic_cast<LevelItemGravity*>(item)) {
            g->disableSwitchers();
            --limit;
        }
    }
}

// Releases at most one item per call, and none when the search runs out. With delayItem 1 and
// startAngles.z of 0, 0, 45 the first item is passed over and the second released; with 45 first,
// that one is released at once.
void GameModeControllerGravity::enableNextItemSwitchers(LevelItem* fromItem, int delayItem) {
    LevelItem* next = fromItem;
    while ((next = findNextItem(next))) {
        auto* g = dynamic_cast<LevelItemGravity*>(next);
        if (!g)
            continue;
        // fabs makes a tilt to either side count, so -30 ends the delay just as 30 does; under one
        // degree counts as untilted.
        if (delayItem <= 0 || std::fabs(g->startAngles.z) >= 1.0f) {
            g->enableSwitchers();
            return;
        }
        --delayItem;
    }
}

void GameModeControllerGravity::enableItemSwitchers(LevelItem* fromItem) {
    if (auto* g = dynamic_cast<LevelItemGravity*>(fromItem))
        g->enableSwitchers();
}

// ---- collectibles ----

void GameModeControllerGravity::itemCollected(Collectible* item, ColorBall*, engine::GameObject*) {
    LevelItem* owner = noteCollected(item);
    if (!owner)
        return;
    if (item->type == Collectible::Type::Prismhop) {
        if (item->itemParent)
            enableNextItemSwitchers(owner, 0);
    } else if (GameModeModel::isPlayingEndless() && startItemGravity) {
        startItemGravity->gameObject()->setActive(false);
    }
}

void GameModeControllerGravity::endlessItemDespawned(LevelItem* item) {
    GameModeController::endlessItemDespawned(item);
    if (modeTitleStart)
        modeTitleStart->gameObject()->setActive(false);
}

// ---- continues ----

void GameModeControllerGravity::continueGame(LevelItem* hitObstacle) {
    // The ball comes back at the last zone's centre under that zone's gravity, at rest.
    continueAt(lastMoveToPos);
    if (activeBall) {
        applyGravityToBall(false);
        activeBall->setResting();
    }
    // The item last collected goes first; the obstacle that was hit serves only while
    // lastCollectedItem is empty.
    LevelItem* from = lastCollectedItem ? lastCollectedItem.get() : hitObstacle;
    enableItemSwitchers(from);
    enableNextItemSwitchers(from, 0);
    // Must follow the two releases, since a switcher released after the clearing could still sit
    // around the returned ball.
    clearNearestSwitcher(from);
    setCameraRay(lastMoveToPos);
}
