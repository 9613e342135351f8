/*
 * Runs a sideways walking course in which taps turn gravity over. Set-up gives the course a
 * horizontal layout and sets the camera on a ray along it; activate holds star replacement back
 * until beginGame allows it. During a run gravityReverse is the shared state: tapStart and the
 * tumble past the finish toggle it and pass it to the ball, reset returns it to true, and a
 * continue takes it from the item the ball died in. In endless play a newly spawned item gets its
 * zone delegates and, when it is lower than the one before, that item's scale.
 */
#include "modes/updown/GameModeControllerUpDown.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "audio/ModeAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "framework/AlertDialog.h"
#include "framework/AppModel.h"
#include "framework/PrefabPool.h"
#include "framework/RandomModel.h"
#include "items/TriggerBoostPower.h"
#include "items/TriggerForcedBounce.h"
#include "items/TriggerModeEvent.h"
#include "levels/Collectible.h"
#include "levels/LevelItemModes.h"
#include "levels/LevelItemStart.h"
#include "levels/LevelLayoutDelegateStackHorizontal.h"
#include "levels/LevelLayoutModel.h"
#include "modes/walking/WalkingCourse.h"
#include "play/ColorBall.h"
#include "play/GameSessionPrismhop.h"
#include "play/ModeTitleView.h"
#include "play/SecretLevelStars.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/ProgressModel.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerUpDown);

using engine::Vec3;

namespace {

// Seconds between the flips autoTapRepeat makes.
constexpr double FinishFlipInterval = 0.5;

} // namespace

// ---- set-up ----

void GameModeControllerUpDown::setupLayoutDelegate() {
    instance = this;
    layoutDelegate = std::make_shared<LevelLayoutDelegateStackHorizontal>();
    // The delegate has to exist by now, because setupCameraBuffer hands it the obstacle buffer.
    setupCameraBuffer();
}

void GameModeControllerUpDown::setupCameraBuffer() {
    walking::setObstacleBuffer(layoutDelegate.get(), obstacleCameraBuffer);
}

void GameModeControllerUpDown::activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) {
    GameModeControllerWalking::activate(delegate, camera);
    // The first run after the scene loads keeps its stars plain.
    enableReplacement = false;
    // A best-score line across a sideways course would stand nowhere near the ball.
    if (LevelLayoutModel::Instance)
        LevelLayoutModel::Instance->disableEndlessHighScore();
}

// Shown in endless play too.
void GameModeControllerUpDown::viewTutorial() {
    showModeTutorial(modeTutorialPrefab.get(), forceTutorial || firstLevel, tutorialParent, modeTutorial);
}

void GameModeControllerUpDown::warmupPrefabs() {
    GameModeController::warmupPrefabs();
    warmupEach(prefabsToWarmup, 4);
}

void GameModeControllerUpDown::assignCamera(PrismhopCamera* camera) {
    GameModeController::assignCamera(camera);
    if (camera)
        startRoutine(updateCamera());
}

engine::Routine GameModeControllerUpDown::updateCamera() {
    PrismhopCamera* camera = gameCamera.get();
    if (!camera)
        co_return;
    // The edges only show effects; the ball dies when it leaves the view.
    camera->enableBoundary(false);
    // Width and margins go in before updateBoundaries, so that the update works with them.
    camera->setCustomWidth(cameraFitWidth);
    camera->setExtraBoundaryMargins(cameraMargins.x, cameraMargins.y);
    camera->updateBoundaries();
    camera->rayOffsets = Vec3(cameraOffsets.x, cameraOffsets.y, 0.0f);
    camera->moveThreshold = cameraMoveThreshold;
    camera->smoothTime = cameraMoveSmoothTime;
    camera->setTrackingStyle(PrismhopCamera::TrackingStyle::AlongRay);
    // With no ball yet, the tracking ray starts at the world origin.
    const Vec3 origin = activeBall ? activeBall->getPosition() : Vec3{};
    camera->setTrackingRay(origin, Vec3(cameraDir.x, cameraDir.y, 0.0f));
    co_await engine::nextFrame();
    // The camera may have been swapped or dropped during the wait, so only the one framed above
    // gets its kill edges.
    if (gameCamera.get() == camera)
        camera->enableKill();
}

void GameModeControllerUpDown::delegateTriggers() {
    TriggerForcedBounce::setAllDelegates(this);
    TriggerBoostPower::setAllDelegates(this);
}

void GameModeControllerUpDown::updateModeTitles() {
    if (GameModeModel::isPlayingEndless()) {
        // The endless title is the level title without a number.
        engine::Ref<engine::GameObject> endlessTitle = endlessTitlePrefab;
        // The level prefab is lent to the base method for this one call. The saved prefab must go
        // back before returning, or the field would stay changed for later calls.
        endlessTitlePrefab = levelTitlePrefab;
        GameModeController::updateModeTitles();
        endlessTitlePrefab = endlessTitle;
        return;
    }
    GameModeController::updateModeTitles();
    if (!showTitleEnd || !endItemHorizontal || !levelTitlePrefab)
        return;
    // A title left from an earlier call is hidden first, since modeTitleEnd is about to point at a
    // new instance.
    if (modeTitleEnd)
        modeTitleEnd->hide(false);
    engine::GameObject* go = engine::instantiate(levelTitlePrefab.get());
    modeTitleEnd = go->getComponentInChildren<ModeTitleView>(true);
    if (!modeTitleEnd)
        return;
    modeTitleEnd->show(AppModel::ModeName(AppModel::ActiveMode()), AppModel::ActiveDisplayLevel);
    modeTitleEnd->transform()->setPosition(endItemHorizontal->getTitlePosition());
}

// ---- run ----

void GameModeControllerUpDown::reset() {
    GameModeControllerWalking::reset();
    if (startItem)
        startItem->gameObject()->setActive(true);
    // Stars are counted afresh for the next run, and gravity returns to the constructor's value
    // whatever the last flip left behind.
    starsChecked = 0;
    gravityReverse = true;
}

void GameModeControllerUpDown::beginGame() {
    GameModeController::beginGame();
    enableReplacement = true;
}

void GameModeControllerUpDown::endlessLevelReset() {
    GameModeController::endlessLevelReset();
    if (startItem)
        startItem->colorCorrection();
}

void GameModeControllerUpDown::trackBall(bool firstBall) {
    trackRestingBall(firstBall);
}

void GameModeControllerUpDown::playTapSound() {
    if (audioModel && audioModel->tapBall)
        audioModel->Play(audioModel->tapBall.get());
}

// Answers by the state of the ball: a resting ball starts walking, a ball on a surface flips, and
// otherwise the tap is refused with false, without sound or effect.
bool GameModeControllerUpDown::tapStart(engine::Vec2) {
    if (!activeBall)
        return false;
    // The starting tap does not toggle gravityReverse. It keeps the value that reset or
    // continueGame chose; a toggle here would undo the gravity picked for a respawn.
    if (activeBall->state == ColorBall::BallState::Resting) {
        startWalk();
        playTapSound();
        spawnTapFX(activeBall.get());
        return true;
    }
    // A flip is taken only from a surface; one in the air is not kept for the landing.
    if (!activeBall->getWalkingOnGround())
        return false;
    gravityReverse = !gravityReverse;
    activeBall->setWalkingGravityFlip(gravityReverse, false);
    playTapSound();
    spawnTapFX(activeBall.get());
    const Vec3 pos = activeBall->getPosition();
    // The place of the flip becomes the safe point only if it lies further right. With lastSafePos
    // at x 12, a flip at x 9 changes nothing and one at x 15 stores 15.
    if (isNewPositionFurther(lastSafePos, pos))
        lastSafePos = pos;
    return true;
}

// Flips at once and then after each wait until autoTapActive is cleared. It toggles the same
// gravityReverse as the player's taps, so reset has to restore it for the next run.
engine::Routine GameModeControllerUpDown::autoTapRepeat(engine::Ref<ColorBall> ball) {
    // Past the finish the ball tumbles between floor and ceiling.
    autoTapActive = true;
    ColorBall* b = ball.get();
    while (autoTapActive && b) {
        gravityReverse = !gravityReverse;
        b->setWalkingGravityFlip(gravityReverse, false);
        spawnTapFX(b);
        co_await engine::wait(FinishFlipInterval);
    }
}

// ---- zones ----

void GameModeControllerUpDown::ballEnteredBoost(IColorBall* ball, engine::GameObject*) {
    // A null ball or one of another type fails the cast and is ignored.
    if (auto* b = dynamic_cast<ColorBall*>(ball))
        b->disableWalkSpeed();
}

// ---- collectibles ----

bool GameModeControllerUpDown::collectItem(GameSessionPrismhop*, Collectible* item, ColorBall*,
                                           engine::GameObject*) {
    SecretLevelStars::countCollected(item);
    return true;
}

void GameModeControllerUpDown::itemSpawning(GameSessionPrismhop* game, Collectible* item) {
    // spawnStar gets the first say, and the standard handling runs only when it returns false, so
    // one item does not go through both.
    if (!SecretLevelStars::spawnStar(item, enableReplacement, replaceSecretLevelStars.get(), starsChecked,
                                     prefabPool.get()))
        itemSpawningStandard(game, item);
}

// ---- continues ----

GameModeControllerUpDown::Respawn GameModeControllerUpDown::respawnFor(LevelItem* hit) {
    Respawn r;
    // With no item, or one of another type, the current gravity stands and the point comes from
    // getSafeLocation below.
    r.gravityReverse = gravityReverse;
    if (auto* item = dynamic_cast<LevelItemUpDown*>(hit)) {
        if (item->spawnPoint)
            r.point = item->spawnPoint->transform()->position();
        // Both allowed means a coin toss. Standard only gives false, while reverse only, or
        // neither, gives true. The mirror check then turns that over: standard only at scale y -1
        // ends as true.
        if (item->canSpawnStandardGravity && item->canSpawnReverseGravity)
            r.gravityReverse = RandomModel::Bool();
        else
            r.gravityReverse = !item->canSpawnStandardGravity;
        // An item mirrored top to bottom has its floor where the ceiling was.
        if (item->transform()->localScale().y < 0.0f)
            r.gravityReverse = !r.gravityReverse;
    }
    // A squared length under 1e-10 counts as no point at all, so a spawn point sitting on the
    // world origin is passed over too.
    if (r.point.sqrMagnitude() < 1e-10f)
        r.point = getSafeLocation(hit);
    return r;
}

void GameModeControllerUpDown::continueGame(LevelItem* hitObstacle) {
    LevelItem::resetAllOnContinue();
    if (!activeBall)
        return;
    // The ball goes back on the list only if it is missing, so a continue cannot list it twice.
    if (std::find(activeBalls.begin(), activeBalls.end(), activeBall) == activeBalls.end())
        activeBalls.push_back(activeBall);
    // respawnFor falls back on the gravity the ball died with, so it must run before
    // gravityReverse is overwritten.
    const Respawn r = respawnFor(hitObstacle);
    gravityReverse = r.gravityReverse;
    activeBall->setColor(lastSafeColor);
    activeBall->teleport(r.point);
    // The view jumps with the ball. A smoothed move could leave the ball outside the edges, where
    // it dies.
    if (gameCamera) {
        gameCamera->trackObject(activeBall->gameObject());
        gameCamera->snapToPosition(r.point);
    }
    // Resting sends the next tap into the starting branch of tapStart, which walks off without a
    // flip.
    activeBall->setResting();
    activeBall->enableModeTrail(false);
    activeBall->setWalkingDirection(true);
}

// ---- endless ----

LevelItem* GameModeControllerUpDown::findPreviousItem(LevelItem* item) {
    return walking::previousPivot(item);
}

void GameModeControllerUpDown::endlessItemSpawned(LevelItem* newItem) {
    if (!newItem)
        return;
    // Zones are wired before the type check, so items that are not LevelItemUpDown get their
    // delegates as well.
    walking::delegateZones(newItem->gameObject(), this, this);
    auto* item = dynamic_cast<LevelItemUpDown*>(newItem);
    if (!item)
        return;
    // The item keeps its own scale unless it is lower than its predecessor: height 3 after 3
    // changes nothing, height 2 after 3 goes on.
    auto* previous = dynamic_cast<LevelItemUpDown*>(findPreviousItem(newItem));
    if (!previous || item->obstacleHeight >= previous->obstacleHeight)
        return;
    // A lower item goes on at the side the one before it leaves by.
    Vec3 scale = previous->transform()->localScale();
    // A predecessor at scale y 1 with a bottom exit gives -1, and one already mirrored at -1 gives
    // 1.
    if (previous->bottomExit)
        scale.y = -scale.y;
    item->transform()->setLocalScale(scale);
    // This follows the scale change because the item's scale also reaches its children.
    item->correctCollectibleScale();
}
