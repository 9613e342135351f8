/*
 * Steers a ball that is kicked by taps through zones that change its gravity, its current and the
 * camera's direction. The values in force are kept in the controller: zone callbacks overwrite
 * them, and trackBall() hands them to each newly tracked ball. reset() returns to the defaults of
 * the start item, which setupStartItem() must have looked up before. The kick parameters depend on
 * the camera direction, so they are set again after it changes.
 */
#include "modes/summer/GameModeControllerSummer.h"

#include <cmath>

#include "audio/ModeAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "items/TriggerCameraTracking.h"
#include "items/TriggerSwitchCurrent.h"
#include "items/TriggerSwitchGravity.h"
#include "levels/Collectible.h"
#include "levels/LevelCompositionDelegateOcean.h"
#include "levels/LevelItemGravity.h"
#include "levels/LevelItemOcean.h"
#include "levels/LevelItemStartModes.h"
#include "levels/LevelLayoutDelegateOcean.h"
#include "levels/LevelLayoutModel.h"
#include "play/ColorBall.h"
#include "play/GameSessionPrismhop.h"
#include "play/ModeTitleView.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerSummer);

using engine::Vec2;
using engine::Vec3;

// ---- set-up ----

void GameModeControllerSummer::setupLayoutDelegate() {
    instance = this;
    layoutDelegate = std::make_shared<LevelLayoutDelegateOcean>();
}

void GameModeControllerSummer::setupCompositionDelegate() {
    auto composer = std::make_shared<LevelCompositionDelegateOcean>();
    composer->setEndlessTunnelPrefab(endlessTunnelPrefab.get(), endlessTunnelDistance, endlessTunnelSafeRange,
                                     endlessStartSafeRange);
    compositionDelegate = composer;
}

void GameModeControllerSummer::activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) {
    GameModeControllerGravityOcean::activate(delegate, camera);
    warmupPrefabs();
}

void GameModeControllerSummer::spawnFXPrefabs() {
    spawnCameraEffects(false);
}

void GameModeControllerSummer::assignCamera(PrismhopCamera* camera) {
    GameModeController::assignCamera(camera);
    if (!camera)
        return;
    // Leaving the view at a side is a death, and so is sinking out of it below: the view never goes
    // back down for a ball that stopped kicking.
    followAlongRay(camera, true, cameraMoveThreshold, cameraMoveSmoothTime);
    // Without a ball yet, the ray starts at the default position; reset() aims it again.
    setCameraRay(activeBall ? activeBall->getPosition() : Vec3{});
}

// The origin's z is dropped, so the ray starts in the plane z = 0 whatever depth the ball has.
// Without a camera the call does nothing.
void GameModeControllerSummer::setCameraRay(Vec3 origin) {
    if (gameCamera)
        gameCamera->setTrackingRay({origin.x, origin.y, 0.0f}, planar(cameraDir));
}

void GameModeControllerSummer::setupStartItem(engine::GameObject* obstacleParent) {
    GameModeController::setupStartItem(obstacleParent);
    // The cast gives null when the level begins with another kind of start item. The default
    // setters below test for that and fall back.
    startItemSummer = dynamic_cast<LevelItemStartSummer*>(startItem.get());
}

// ---- run ----

void GameModeControllerSummer::reset() {
    GameModeControllerGravityOcean::reset();
    rearmGravityZones(this);
    TriggerSwitchCurrent::setAllDelegates(this);
    TriggerCameraTracking::setAllDelegates(this);
    if (startItemSummer)
        startItemSummer->gameObject()->setActive(true);
    // Set before resetGravity(), which aims the camera ray from this position when there is no
    // summer start.
    lastMoveToPos = getBallStartPosition();
    resetGravity();
    // Comes after resetGravity(), because the choice of kick values reads the camera direction set
    // there.
    setBallJumpParams();
}

void GameModeControllerSummer::resetGravity() {
    // Without a summer start the run gets fixed defaults: camera up, gravity down at scale 1 and
    // no current. This branch changes only the stored values and the camera, not the ball.
    if (!startItemSummer) {
        cameraDir = {0.0f, 1.0f};
        gravityDir = {0.0f, -1.0f};
        gravityScale = 1.0f;
        slideSpeed = 0.0f;
        slideDir = {1.0f, 0.0f};
        activeFlow = nullptr;
        setCameraRay(lastMoveToPos);
        updateBackgroundTargetAngle();
        return;
    }
    gravityDir = startItemSummer->gravityDirection;
    gravityScale = startItemSummer->gravityScale;
    setDefaultCurrent();
    setDefaultCamera();
    updateBackgroundTargetAngle();
}

void GameModeControllerSummer::setDefaultCurrent() {
    // Without a summer start the default is still water: a current left on would push for ever.
    slideDir = startItemSummer ? startItemSummer->slideDirection : Vec2{1.0f, 0.0f};
    slideSpeed = startItemSummer ? startItemSummer->slideSpeed : 0.0f;
    // Forgetting the flow makes a late exit event from it harmless, as ballExitedCurrentFlow()
    // ignores flows that are not the active one.
    activeFlow = nullptr;
    if (activeBall)
        activeBall->setFloatingCurrent(slideDir, slideSpeed);
}

// Leaves direction and ray untouched without a summer start; resetGravity() deals with that case
// itself.
void GameModeControllerSummer::setDefaultCamera() {
    if (!startItemSummer)
        return;
    cameraDir = startItemSummer->cameraDirection;
    setCameraRay(startItemSummer->getCameraStart());
}

// Sends gravity and current together. It needs an active ball, which continueGame() checks before
// calling.
void GameModeControllerSummer::applyGravityToBall(bool) {
    activeBall->setFloatingCurrent(gravityDir, gravityScale, slideDir, slideSpeed);
}

// A new ball takes the stored values, not the start item's defaults, so the effect of a zone
// already entered carries over to it.
void GameModeControllerSummer::trackBall(bool firstBall) {
    GameModeController::trackBall(firstBall);
    if (!activeBall)
        return;
    setBallJumpParams();
    activeBall->setCustomGravity(gravityDir, gravityScale, {1.0f, 0.0f}, 0.0f, true);
    activeBall->setFloatingCurrent(slideDir, slideSpeed);
    activeBall->setResting();
}

GameModeControllerSummer::KickSet GameModeControllerSummer::kickSetFor(Vec2 cameraDirection) const {
    // The larger axis decides, whatever its sign: (0, -1) takes the default set and (1, 0) the
    // horizontal one. An exact diagonal such as (1, 1) counts as horizontal, because the
    // comparison is strict.
    if (std::fabs(cameraDirection.y) > std::fabs(cameraDirection.x))
        return {ballDefaultJumpUpSideDecay, ballDefaultSideFriction, ballGravityDefault};
    return {ballHorizJumpUpSideDecay, ballHorizSideFriction, ballGravityHoriz};
}

// Does nothing without a ball; trackBall() calls it again once there is one.
void GameModeControllerSummer::setBallJumpParams() {
    if (!activeBall)
        return;
    const KickSet k = kickSetFor(cameraDir);
    activeBall->setCustomJumpParams(k.jumpUpSideDecay.x, k.jumpUpSideDecay.y, k.jumpUpSideDecay.z,
                                    k.sideFriction, k.gravityUpDown.x, k.gravityUpDown.y);
}

// ---- kicks ----

bool GameModeControllerSummer::tapStart(Vec2 screenPos) {
    // A tap that gives no kick leaves the safe position and the tutorial alone and plays no sound.
    if (!kick(screenPos))
        return false;
    const Vec3 pos = activeBall->getPosition();
    // The safe position only moves forward: a kick made further back keeps the earlier one.
    if (isNewPositionFurther(lastSafePos, pos))
        lastSafePos = pos;
    // The tutorial says how to kick: the first kick has done it.
    hideTutorial();
    playSound(audioModel ? audioModel->tapBall.get() : nullptr);
    return true;
}

engine::Routine GameModeControllerSummer::autoTapRepeat(engine::Ref<ColorBall> ball) {
    return kickBothWays(ball);
}

ModeAudioModel* GameModeControllerSummer::modeSounds() const {
    return audioModel.get();
}

// ---- zones ----

void GameModeControllerSummer::ballEnteredGravity(IColorBall*, TriggerSwitchGravity* grav) {
    takeGravityZone(grav);
}

void GameModeControllerSummer::ballEnteredCurrentFlow(IColorBall*, TriggerSwitchCurrent* flow) {
    if (!flow)
        return;
    // The direction is given in the zone's own frame, so a turned zone turns its current too.
    // Normalizing leaves the strength to slideSpeed alone.
    slideDir = worldDirection(flow->transform(), flow->slideDirection).normalized();
    slideSpeed = flow->slideSpeed;
    activeFlow = flow;
    if (activeBall)
        activeBall->setFloatingCurrent(slideDir, slideSpeed);
}

void GameModeControllerSummer::ballExitedCurrentFlow(IColorBall*, TriggerSwitchCurrent* flow) {
    // Only the flow entered last may end the current. When the ball enters A, then B, and then
    // leaves A, B is active and the exit is ignored. A flow without disableOnExit keeps pushing
    // after the ball has left it.
    if (!flow || flow != activeFlow.get() || !flow->disableOnExit)
        return;
    if (activeBall)
        activeBall->clearFloatingCurrent();
    // Puts the start item's current back on the ball, so leaving a zone does not always mean still
    // water.
    setDefaultCurrent();
}

void GameModeControllerSummer::ballEnteredCameraTracking(IColorBall*, TriggerCameraTracking* trigger) {
    if (!trigger)
        return;
    // Set first, since both the ray and the kick parameters are worked out from it. The ray starts
    // at the ball, or at the trigger when there is no ball.
    cameraDir = trigger->getDirection();
    setCameraRay(activeBall ? activeBall->getPosition() : trigger->transform()->position());
    setBallJumpParams();
}

// ---- switchers ----

LevelItem* GameModeControllerSummer::findNextItem(LevelItem* fromItem) {
    // Other kinds of item are passed over. The end item is accepted as well, so a search near the
    // finish can still return something.
    return LevelLayoutModel::nextItemWhere(fromItem, [](LevelItem* item) {
        return dynamic_cast<LevelItemOcean*>(item) || dynamic_cast<LevelItemGravity*>(item) || item->isEnd();
    });
}

// ---- collectibles ----

void GameModeControllerSummer::itemCollected(Collectible* item, ColorBall*, engine::GameObject*) {
    noteCollected(item);
}

// ---- continues ----

void GameModeControllerSummer::continueGame(LevelItem* hitObstacle) {
    GameModeController::continueGame(hitObstacle);
    if (activeBall) {
        // Gives the ball the gravity and current now stored, without going back to the start
        // item's defaults.
        applyGravityToBall(false);
        activeBall->setResting();
    }
    // The last collected item is preferred as the starting point; the obstacle that was hit serves
    // only when nothing has been collected.
    clearNearestSwitcher(lastCollectedItem ? lastCollectedItem.get() : hitObstacle);
    // Restarts the ray at the stored position while keeping the present camera direction.
    setCameraRay(lastMoveToPos);
}
