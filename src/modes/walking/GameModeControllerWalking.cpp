/*
 * Steers the run of a ball that walks by itself while taps make it jump. Set-up hands this
 * controller to the zones and finds the ends of the course. After that, taps go through startWalk
 * and jump, zones change how the active ball moves, and pick-ups move the continue point. A
 * per-frame check measures how far the ball has fallen and reports a lost one to the game
 * delegate. gravityReverse links these parts: flip zones turn it, the walk starts with it and the
 * fall is measured by it.
 */
#include "modes/walking/GameModeControllerWalking.h"

#include <utility>

#include "framework/AlertDialog.h"
#include "framework/AppModel.h"
#include "items/TriggerModeEvent.h"
#include "levels/Collectible.h"
#include "levels/LevelItemStart.h"
#include "modes/walking/WalkingCourse.h"
#include "obstacles/IGameControllerDelegate.h"
#include "play/ColorBall.h"
#include "play/ModeTitleView.h"
#include "playerdata/GameModeModel.h"
#include "stage/PrismhopCamera.h"

void GameModeControllerWalking::activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) {
    GameModeController::activate(delegate, camera);
    // Read before viewTutorial, which forces the tutorial when firstLevel is set.
    firstLevel = AppModel::ActiveDisplayLevel == 0;
    viewTutorial();
}

void GameModeControllerWalking::reset() {
    GameModeController::reset();
    ignoreKillTriggers = false;
    currNumJumps = 0;
}

void GameModeControllerWalking::frameCamera(PrismhopCamera* camera, float fieldWidth) const {
    camera->enableBoundary(false);
    camera->setExtraBoundaryMargins(cameraMargins.x, cameraMargins.y);
    camera->setCustomWidth(fieldWidth);
}

void GameModeControllerWalking::viewTutorial() {
    if (!modeTutorialPrefab)
        return;
    if (!forceTutorial && GameModeModel::isPlayingEndless())
        return;
    showModeTutorial(modeTutorialPrefab.get(), forceTutorial || firstLevel, tutorialParent, modeTutorial);
}

void GameModeControllerWalking::setupStartItem(engine::GameObject* obstacleParent) {
    TriggerModeEvent::setAllDelegates(this);
    delegateTriggers();
    // The course ends at a horizontal end, which the base does not look for.
    GameModeController::setupStartItem(obstacleParent);
    endItemHorizontal =
        obstacleParent ? obstacleParent->getComponentInChildren<LevelItemEndHorizontal>(false) : nullptr;
    startPivot = dynamic_cast<LevelItemStartLeftPivot*>(startItem.get());
}

void GameModeControllerWalking::updateModeTitles() {
    GameModeController::updateModeTitles();
    if (GameModeModel::isPlayingEndless())
        return;
    if (tutorialParent && tutorialParent->activeInHierarchy() && modeTitleStart)
        modeTitleStart->hide(false);
    if (!showTitleEnd || !levelTitlePrefab || (endTitleNeedsEnd() && !endItemHorizontal))
        return;
    // The end title is made once and kept; a later call reuses it with the current mode name,
    // level number and position.
    if (!modeTitleEnd) {
        engine::GameObject* go = engine::instantiate(levelTitlePrefab.get());
        modeTitleEnd = go->getComponentInChildren<ModeTitleView>(true);
    }
    if (!modeTitleEnd)
        return;
    modeTitleEnd->show(AppModel::ModeName(AppModel::ActiveMode()), AppModel::ActiveDisplayLevel);
    // Without a horizontal end the title is made but stays where it is.
    if (endItemHorizontal)
        modeTitleEnd->transform()->setPosition(endItemHorizontal->getTitlePosition());
}

// ---- taps ----

void GameModeControllerWalking::startWalk() {
    // The tutorial says what taps do: the first has begun the run, and the dialog would stand over the
    // summary otherwise.
    if (modeTutorial && modeTutorial->isShown())
        modeTutorial->hide(true);
    // Flips made while there was no ball to turn are held in gravityReverse and reach the ball
    // here.
    activeBall->setWalkingGravityFlip(gravityReverse, false);
    activeBall->startWalking(true, this);
}

bool GameModeControllerWalking::jump(engine::Vec2 screenPos) {
    if (!activeBall)
        return false;
    // The count goes in by reference and is settled before the base acts on the tap, since a
    // refusal also changes what jump the ball has left. With a maximum of 2, a third jump before
    // landing is refused.
    walking::countJump(activeBall.get(), currNumJumps, maxNumberOfJumps);
    if (!GameModeController::tapStart(screenPos))
        return false;
    playTapSound();
    return true;
}

void GameModeControllerWalking::onEnable() {
    ManagedUpdateController::RegisterUpdate(this);
}

void GameModeControllerWalking::onDisable() {
    ManagedUpdateController::UnregisterUpdate(this);
}

void GameModeControllerWalking::ManagedUpdate() {
    ColorBall* ball = activeBall.get();
    if (!ball || !ball->isActive || gameDone)
        return;
    const float y = ball->getPosition().y;
    // On the ground, or in a state other than Walking, the reference height follows the ball, so a
    // fall is measured from where it last left the ground.
    if (ball->state != ColorBall::BallState::Walking || ball->getWalkingOnGround()) {
        lastGroundHeight = y;
        return;
    }
    // With its gravity flipped the ball falls upward.
    const float fallen = gravityReverse ? y - lastGroundHeight : lastGroundHeight - y;
    // From ground at 3 with a depth of 10, the ball is lost below -7, or above 13 when gravity is
    // flipped. Rising against the pull gives a negative value and so cannot kill.
    if (fallen > lostFallDepth && gameDelegate)
        gameDelegate->hitKill(ball, nullptr);
}

void GameModeControllerWalking::ballDidJump(ColorBall*) {
    // Sets the count instead of adding to it, so with a maximum of 2 one more jump is left
    // whatever was counted before.
    currNumJumps = 1;
}

engine::Routine GameModeControllerWalking::autoTapRepeat(engine::Ref<ColorBall> ball) {
    // Raised first because the hops go on only while it holds. It is passed by reference, so
    // clearing it ends them, and this controller must outlive the routine.
    autoTapActive = true;
    return walking::hopPastFinish(std::move(ball), autoTapActive);
}

// ---- zones ----

void GameModeControllerWalking::ballEnteredModeTrigger(IColorBall* ball, TriggerModeEvent* trigger) {
    if (gameDone || !trigger)
        return;
    GameModeController::ballEnteredModeTrigger(ball, trigger);
    switch (walking::zoneRule(trigger->eventName, zonePrefix())) {
    case walking::ZoneRule::SpeedBoost:
        addSpeedBoost(static_cast<float>(trigger->eventValue));
        break;
    case walking::ZoneRule::AirJump:
        toggleAirJump(true);
        break;
    case walking::ZoneRule::GravityFlip:
        if (hasGravityZones()) {
            walking::pullIntoFlipZone(activeBall.get(), *trigger);
            applyGravityFlip();
        }
        break;
    case walking::ZoneRule::DisableGravity:
        if (hasGravityZones())
            disableGravity(trigger->eventVector.x);
        break;
    case walking::ZoneRule::None:
        break;
    }
}

// Speed boosts and gravity changes are not undone here; the air jump is the one zone effect tied
// to staying inside.
void GameModeControllerWalking::ballExitedModeTrigger(IColorBall* ball, TriggerModeEvent* trigger) {
    if (gameDone || !trigger)
        return;
    GameModeController::ballExitedModeTrigger(ball, trigger);
    // Leaving an air-jump zone takes the air jump away again.
    if (walking::zoneRule(trigger->eventName, zonePrefix()) == walking::ZoneRule::AirJump)
        toggleAirJump(false);
}

void GameModeControllerWalking::toggleAirJump(bool on) {
    walking::allowAirJump(activeBall.get(), on);
}

void GameModeControllerWalking::addSpeedBoost(float speed) {
    walking::boostSpeed(activeBall.get(), speed);
}

void GameModeControllerWalking::applyGravityFlip() {
    // Flips toggle, so a second flip zone restores the earlier direction. The flag turns even with
    // no active ball.
    gravityReverse = !gravityReverse;
    if (activeBall)
        activeBall->setWalkingGravityFlip(gravityReverse, false);
}

void GameModeControllerWalking::disableGravity(float time) {
    if (activeBall)
        activeBall->disableGravity(time);
}

// ---- collectibles and continues ----

void GameModeControllerWalking::itemSpawning(GameSessionPrismhop* game, Collectible* item) {
    itemSpawningStandard(game, item);
}

void GameModeControllerWalking::itemCollected(Collectible* item, ColorBall*, engine::GameObject*) {
    if (!item)
        return;
    // The continue point is the item that holds the pick-up, or the pick-up itself when it has no
    // parent. A Prismhop also saves the ball's colour, while a star leaves the saved colour alone.
    LevelItem* parent = item->itemParent.get();
    if (item->type == Collectible::Type::Prismhop) {
        lastCollectedItem = parent ? parent : static_cast<LevelItem*>(item);
        if (activeBall)
            lastSafeColor = activeBall->colorType;
    } else if (item->type == Collectible::Type::Star && starMarksProgress(item)) {
        lastCollectedItem = parent ? parent : static_cast<LevelItem*>(item);
    }
}

bool GameModeControllerWalking::shouldContinue(GameSessionPrismhop* game, LevelItem* fromObstacle) {
    return shouldContinueByProgress(game, fromObstacle);
}
