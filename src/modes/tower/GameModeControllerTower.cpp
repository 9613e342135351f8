/*
 * Runs a climb in which a walking ball is moved from one storey to the next by trigger zones.
 * currentItem is the storey the ball is in: findNextItem steps on from it and teleportToNext
 * advances it. Each teleport also records the position, colour and walking direction that
 * continueGame restores, and beginGame seeds the position and colour for a run without a teleport
 * yet. Zones report by event name to ballEnteredModeTrigger, which needs this controller set as
 * their delegate first.
 */
#include "modes/tower/GameModeControllerTower.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "audio/ModeAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "framework/AppModel.h"
#include "framework/PrefabPool.h"
#include "framework/TimeModel.h"
#include "items/TriggerBoostPower.h"
#include "items/TriggerForcedBounce.h"
#include "items/TriggerModeEvent.h"
#include "levels/Collectible.h"
#include "levels/ILevelItemManager.h"
#include "levels/LevelCompositionDelegate.h"
#include "levels/LevelItemModes.h"
#include "levels/LevelItemStart.h"
#include "levels/LevelLayoutDelegateStackVertMultipath.h"
#include "levels/LevelLayoutModel.h"
#include "modes/walking/WalkingCourse.h"
#include "obstacles/IGameControllerDelegate.h"
#include "play/ColorBall.h"
#include "play/ModeTitleView.h"
#include "play/SecretLevelStars.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/ProgressModel.h"
#include "playerdata/SettingsModel.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerTower);

using engine::Vec3;

namespace {

// Lets zone names match in any letter case. The lambda takes an unsigned char because std::tolower
// is undefined for negative char values.
std::string lowered(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// The storeys wait still until the ball reaches them.
constexpr int FirstItemSearchFrames = 120;

} // namespace

void GameModeControllerTower::setupLayoutDelegate() {
    layoutDelegate = std::make_shared<LevelLayoutDelegateStackVertMultipath>();
}

void GameModeControllerTower::activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) {
    GameModeController::activate(delegate, camera);
    // A best-score line across the storeys would stand nowhere near the walking ball.
    if (LevelLayoutModel::Instance)
        LevelLayoutModel::Instance->disableEndlessHighScore();
    starsChecked = 0;
    // The first run after the scene loads keeps its stars plain.
    enableReplacement = false;
    SettingsModel::checkCheckpoint(AppModel::Mode::Tower, true);
}

void GameModeControllerTower::warmupPrefabs() {
    GameModeController::warmupPrefabs();
    warmupEach(prefabsToWarmup, 4);
}

void GameModeControllerTower::assignCamera(PrismhopCamera* camera) {
    GameModeController::assignCamera(camera);
    if (!camera)
        return;
    camera->enableBoundary(true);
    camera->setCustomWidth(cameraFieldWidth);
    camera->moveThreshold = cameraMoveThreshold;
    camera->smoothTime = cameraMoveSmoothTime;
    camera->setTrackingStyle(PrismhopCamera::TrackingStyle::Tower);
}

void GameModeControllerTower::setupStartItem(engine::GameObject* obstacleParent) {
    TriggerModeEvent::setAllDelegates(this);
    TriggerForcedBounce::setAllDelegates(this);
    TriggerBoostPower::setAllDelegates(this);
    GameModeController::setupStartItem(obstacleParent);
}

void GameModeControllerTower::reset() {
    GameModeController::reset();
    starsChecked = 0;
    endlessItemNeedsReverse = false;
    lastMovingRight = true;
}

void GameModeControllerTower::trackBall(bool firstBall) {
    GameModeController::trackBall(firstBall);
    // A newly tracked ball sets off to the right; tapStart passes this on to startWalking, and
    // each teleport rewrites it.
    lastMovingRight = true;
}

void GameModeControllerTower::beginGame() {
    GameModeController::beginGame();
    enableReplacement = true;
    // A death before the first teleport rests the ball at this run's start, not at the last run's
    // storey.
    lastTeleportPosition = getBallStartPosition();
    // findNextItem steps on from currentItem and finds nothing while it is unset, so it starts at
    // the start item.
    currentItem = startItem.get();
    lastCollectedItem.reset();
    if (activeBall)
        lastSafeColor = activeBall->colorType;
    if (gameCamera) {
        const Vec3 start = getBallStartPosition();
        // The x is 0 rather than the ball's start x, so the view begins centred on the tower.
        gameCamera->moveToStart({0.0f, start.y, start.z});
    }
    // Everything is stilled before trackFirstItem starts; in the other order this loop could stop
    // the storey the routine had just woken.
    for (LevelItem* item : LevelItem::ActiveItems)
        if (item)
            item->setAnimationsActive(false);
    startRoutine(trackFirstItem());
}

// Looks for the first storey once a frame, since it may not be available when the run begins. It
// gives up after 120 tries, about two seconds at 60 frames per second, and then wakes and frames
// the start item instead.
engine::Routine GameModeControllerTower::trackFirstItem() {
    currentItem = startItem.get();
    for (int remaining = FirstItemSearchFrames; remaining > 0; --remaining) {
        if (LevelItem* next = findNextItem()) {
            currentItem = next;
            break;
        }
        co_await engine::nextFrame();
    }
    if (!currentItem)
        currentItem = startItem.get();
    if (LevelItem* item = currentItem.get()) {
        item->setAnimationsActive(true);
        lookAtCurrentItem(item);
    }
}

void GameModeControllerTower::lookAtCurrentItem(LevelItem* item) {
    if (!gameCamera)
        return;
    // Clearing first makes the new storey replace the old target instead of joining it; a null
    // item leaves no secondary target.
    gameCamera->clearSecondaryTargets();
    if (item)
        gameCamera->addSecondaryTarget(item->transform());
    gameCamera->downwardTrackingManualOverride(false, false);
}

// Null means no manager, no current item or no further storey. trackFirstItem tries again on the
// next frame, while teleportToNext gives up.
LevelItem* GameModeControllerTower::findNextItem() {
    ILevelItemManager* items = ILevelItemManager::current();
    if (!items || !currentItem)
        return nullptr;
    return items->getNextItem(currentItem.get());
}

bool GameModeControllerTower::tapStart(engine::Vec2 screenPos) {
    if (!activeBall)
        return false;
    // This tap is used up here and never reaches the inherited tapStart. Any gravity flip is
    // cleared before the ball walks off in the last recorded direction.
    if (activeBall->state == ColorBall::BallState::Resting) {
        // The first tap only sets the ball walking.
        activeBall->setWalkingGravityFlip(false, false);
        activeBall->startWalking(lastMovingRight, this);
        return true;
    }
    if (!GameModeController::tapStart(screenPos))
        return false;
    if (audioModel)
        playSound(audioModel->tapBall.get());
    return true;
}

void GameModeControllerTower::playSound(engine::AudioSource* sound) {
    if (audioModel && sound)
        audioModel->Play(sound);
}

void GameModeControllerTower::ballDidJump(ColorBall* ball) {
    if (gameDone)
        return;
    if (audioModel)
        playSound(audioModel->tapBall.get());
    spawnTapFX(ball);
}

void GameModeControllerTower::ballDidTeleport(ColorBall*) {
    if (audioModel)
        playSound(audioModel->teleport.get());
}

void GameModeControllerTower::ballEnteredBoost(IColorBall* ball, engine::GameObject*) {
    // The cast yields null for a null ball or another ball type, and the boost is then ignored.
    if (auto* b = dynamic_cast<ColorBall*>(ball))
        b->disableWalkSpeed();
}

void GameModeControllerTower::ballEnteredModeTrigger(IColorBall* ball, TriggerModeEvent* trigger) {
    if (gameDone || !trigger)
        return;
    GameModeController::ballEnteredModeTrigger(ball, trigger);
    // The names below must stay in lower case to match. What the zone's data means depends on the
    // name: for the flip, a value above 0 turns gravity over and any other value restores it; for
    // the boost the value is the speed; for disabled gravity, the x of the vector is the time. An
    // unknown name does nothing beyond the inherited handling.
    const std::string name = lowered(trigger->eventName);
    if (name == "tower-gravity-flip")
        applyGravityFlip(trigger->eventValue > 0);
    else if (name == "tower-teleport-next")
        teleportToNext(trigger);
    else if (name == "tower-air-jump")
        toggleAirJump(true);
    else if (name == "tower-speed-boost")
        addSpeedBoost(static_cast<float>(trigger->eventValue));
    else if (name == "tower-disable-gravity")
        disableGravity(trigger->eventVector.x);
}

void GameModeControllerTower::ballExitedModeTrigger(IColorBall* ball, TriggerModeEvent* trigger) {
    if (gameDone || !trigger)
        return;
    GameModeController::ballExitedModeTrigger(ball, trigger);
    // Only the air jump ends on leaving its zone; a gravity flip lasts until another zone, a
    // teleport or a first tap clears it.
    if (lowered(trigger->eventName) == "tower-air-jump")
        toggleAirJump(false);
}

void GameModeControllerTower::applyGravityFlip(bool flip) {
    if (activeBall)
        activeBall->setWalkingGravityFlip(flip, false);
}

void GameModeControllerTower::toggleAirJump(bool on) {
    walking::allowAirJump(activeBall.get(), on);
}

void GameModeControllerTower::addSpeedBoost(float speed) {
    walking::boostSpeed(activeBall.get(), speed);
}

void GameModeControllerTower::disableGravity(float time) {
    if (activeBall)
        activeBall->disableGravity(time);
}

// A storey gives its own x and z and caps the height: with a limit of 2, a rel of 3 lands at 2 and
// a rel of 1 stays at 1. There is no lower bound. Any other item, or null, takes x and z from the
// fallback and the height uncapped; the fallback's own y is not used.
Vec3 GameModeControllerTower::landingPoint(const LevelItem* next, Vec3 fallback, float rel) {
    if (const auto* storey = dynamic_cast<const LevelItemTower*>(next)) {
        Vec3 p = storey->ballStartPosition;
        p.y = std::min(storey->ballHeightTransferLimit, rel);
        return p;
    }
    return {fallback.x, rel, fallback.z};
}

// The height is a difference of world positions: a ball at y 12.5 over an item at y 10 gives 2.5.
// Needs a trigger and an active ball, which teleportToNext has already checked.
Vec3 GameModeControllerTower::landingIn(const LevelItem* next, TriggerModeEvent* trigger, Vec3) {
    engine::Transform* from = trigger->itemParent ? trigger->itemParent->transform() : trigger->transform();
    return landingPoint(next, teleportPositionDefault, activeBall->getPosition().y - from->position().y);
}

void GameModeControllerTower::teleportToNext(TriggerModeEvent* trigger) {
    if (!activeBall || !trigger)
        return;
    // Kept before currentItem is overwritten, because the storey being left may have to be stilled
    // further down.
    LevelItem* previous = currentItem.get();
    LevelItem* next = findNextItem();
    if (!next) {
        // The ball walks on in the storey it is in; the run stays as it was.
        engine::Log::error("Error - unable to find new item");
        return;
    }
    currentItem = next;
    lastCollectedItem = next;
    lookAtCurrentItem(next);
    if (next->endlessForceSwitch != ColorModel::Preset::None)
        activeBall->setColor(next->endlessForceSwitch);
    // Read after the possible switch, so a continue gives back the colour this storey was entered
    // with.
    lastSafeColor = activeBall->colorType;

    const auto* storey = dynamic_cast<const LevelItemTower*>(next);
    const Vec3 localStart = storey ? storey->ballStartPosition : teleportPositionDefault;
    // Has to come before the ball is moved, because landingIn reads its current height.
    const Vec3 landingLocal = landingIn(next, trigger, localStart);
    // Without the flag, the storey left behind keeps moving.
    if (disableAnimationsAfterClear && previous && previous != next)
        previous->setAnimationsActive(false);
    next->setAnimationsActive(true);

    const Vec3 landing = next->transform()->transformPoint(landingLocal);
    // The continue point is the storey's start point, not the carried height, so a continue does
    // not depend on how high the ball came in.
    lastTeleportPosition = next->transform()->transformPoint(localStart);

    // Lasts a single fixed time step, enough to cover the move itself.
    activeBall->setInvincible(TimeModel::Instance().fixedDeltaTime(TimeModel::Channel::Player));
    activeBall->setWalkingGravityFlip(false, true);
    activeBall->teleportAndContinue(landing);
    ballDidTeleport(activeBall.get());

    // The landing is in world space, so mirrored storeys work too. By the default rule a landing
    // at x -3.75 walks right, while the same point mirrored to 3.75 walks left; exactly 0 also
    // walks left.
    lastMovingRight = walksRightAfter(landing, next);
    activeBall->setWalkingDirection(lastMovingRight);
}

void GameModeControllerTower::continueGame(LevelItem*) {
    // Comes before the ball check, so the level items are reset even when there is no ball to
    // bring back.
    LevelItem::resetAllOnContinue();
    if (!activeBall)
        return;
    // The ball may have been taken off the list by then; the search keeps it from being listed
    // twice.
    if (std::find(activeBalls.begin(), activeBalls.end(), activeBall) == activeBalls.end())
        activeBalls.push_back(activeBall);
    activeBall->setColor(lastSafeColor);
    activeBall->teleport(lastTeleportPosition);
    activeBall->setWalkingDirection(lastMovingRight);
    if (gameCamera) {
        // The camera climbs with the tower and never moves sideways: it keeps its x, framing the
        // whole storey, and only comes to the restart point's height.
        const Vec3 at = gameCamera->transform()->position();
        gameCamera->trackObject(activeBall->gameObject());
        gameCamera->snapToPosition({at.x, lastTeleportPosition.y, lastTeleportPosition.z});
    }
    // lastCollectedItem is empty until the first teleport of a run, and the view then falls back
    // to the current item.
    lookAtCurrentItem(lastCollectedItem ? lastCollectedItem.get() : currentItem.get());
    if (currentItem)
        currentItem->setAnimationsActive(true);
}

bool GameModeControllerTower::collectItem(GameSessionPrismhop*, Collectible* item, ColorBall*,
                                          engine::GameObject*) {
    SecretLevelStars::countCollected(item);
    return true;
}

void GameModeControllerTower::itemSpawning(GameSessionPrismhop* game, Collectible* item) {
    // Endless towers keep their stars as placed: no star schedule.
    if (GameModeModel::isPlayingEndless())
        return;
    // The standard spawning runs only if spawnStar returns false.
    if (!SecretLevelStars::spawnStar(item, enableReplacement, replaceSecretLevelStars.get(), starsChecked,
                                     prefabPool.get()))
        itemSpawningStandard(game, item);
}

void GameModeControllerTower::endlessItemSpawned(LevelItem* newItem) {
    GameModeController::endlessItemSpawned(newItem);
    if (!newItem)
        return;
    // A new storey waits still until teleportToNext, or trackFirstItem for the first one, wakes
    // it.
    newItem->setAnimationsActive(false);
    for (TriggerModeEvent* zone : newItem->gameObject()->getComponentsInChildren<TriggerModeEvent>(true)) {
        // Zones of a storey spawned during the run need their delegate set here, or their events
        // would not reach this controller.
        zone->setGameDelegate(this);
        zone->reset();
    }
    for (TriggerForcedBounce* zone :
         newItem->gameObject()->getComponentsInChildren<TriggerForcedBounce>(true))
        zone->setGameDelegate(this);
    for (TriggerBoostPower* zone : newItem->gameObject()->getComponentsInChildren<TriggerBoostPower>(true)) {
        zone->setGameDelegate(this);
        zone->resetBoost();
    }
    Vec3 scale = newItem->transform()->localScale();
    // Overwrites the x scale outright, so any other width set on the item is lost.
    scale.x = endlessItemNeedsReverse ? -1.0f : 1.0f;
    newItem->transform()->setLocalScale(scale);
    // Toggled after the scale is set, so a reversing storey affects the ones after it, not itself.
    // If the first and third of four storeys reverse, their x scales are 1, -1, -1 and 1.
    if (const auto* storey = dynamic_cast<const LevelItemTower*>(newItem);
        storey && storey->reverseBallDirection)
        endlessItemNeedsReverse = !endlessItemNeedsReverse;
    if (LevelLayoutModel::Instance)
        LevelLayoutModel::Instance->blockItemsWithColor(newItem->endlessForceSwitch);
}

void GameModeControllerTower::endlessLevelReset() {
    GameModeController::endlessLevelReset();
    // The rebuilt tower starts unmirrored again, whatever the last storey had left behind.
    endlessItemNeedsReverse = false;
}
