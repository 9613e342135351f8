#include "modes/summer/GameModeControllerSummer.h"

#include <cmath>

#include "audio/ModeAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/render/Screen.h"
#include "framework/AlertDialog.h"
#include "framework/AppModel.h"
#include "framework/FollowTrackedObject.h"
#include "framework/PrefabPool.h"
#include "framework/SmoothDamp.h"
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
#include "modes/gravity/GameModeControllerGravity.h"
#include "play/ColorBall.h"
#include "play/GameSessionPrismhop.h"
#include "play/ModeTitleView.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerSummer);

using engine::Vec2;
using engine::Vec3;

namespace {

Vec3 planar(Vec2 v) {
    return {v.x, v.y, 0.0f};
}

// A zone-local direction in the world, flat on the play plane.
Vec2 worldDirection(const engine::Transform* t, Vec2 local) {
    const Vec3 w = t->transformDirection(planar(local));
    return {w.x, w.y};
}

} // namespace

void GameModeControllerSummer::onEnable() {
    ManagedUpdateController::RegisterUpdate(this);
}

void GameModeControllerSummer::onDisable() {
    ManagedUpdateController::UnregisterUpdate(this);
}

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
    GameModeController::activate(delegate, camera);
    warmupPrefabs();
    viewTutorial();
}

void GameModeControllerSummer::viewTutorial() {
    showModeTutorial(modeTutorialPrefab.get(), forceTutorial, tutorialParent, mTutorialDialog);
}

void GameModeControllerSummer::warmupPrefabs() {
    GameModeController::warmupPrefabs();
    if (jumpFXDefault && prefabPool)
        prefabPool->warmup(jumpFXDefault.get(), 2);
}

void GameModeControllerSummer::spawnFXPrefabs() {
    for (const auto& prefab : fxPrefabs) {
        if (!prefab)
            continue;
        engine::GameObject* fx = engine::instantiate(prefab.get(), transform());
        if (backgroundFXParent)
            continue;
        backgroundFXParent = fx->transform();
        // The turning backdrop goes along with the camera, centred on the view at its own depth.
        if (gameCamera) {
            fx->transform()->setParent(gameCamera->transform(), true);
            fx->transform()->setLocalPosition({0.0f, 0.0f, fx->transform()->localPosition().z});
        }
    }
}

void GameModeControllerSummer::assignCamera(PrismhopCamera* camera) {
    GameModeController::assignCamera(camera);
    if (!camera)
        return;
    // The edges are effects only; leaving the view at a side is a death, and so is sinking out of it
    // below: the view never goes back down for a ball that stopped kicking.
    camera->enableBoundary(false);
    camera->enableKill(true);
    camera->moveThreshold = cameraMoveThreshold;
    camera->smoothTime = cameraMoveSmoothTime;
    camera->setTrackingStyle(PrismhopCamera::TrackingStyle::AlongRay);
    setCameraRay(activeBall ? activeBall->getPosition() : Vec3{});
}

void GameModeControllerSummer::setCameraRay(Vec3 origin) {
    if (gameCamera)
        gameCamera->setTrackingRay({origin.x, origin.y, 0.0f}, planar(cameraDir));
}

void GameModeControllerSummer::setupStartItem(engine::GameObject* obstacleParent) {
    GameModeController::setupStartItem(obstacleParent);
    startItemSummer = dynamic_cast<LevelItemStartSummer*>(startItem.get());
}

// ---- run ----

void GameModeControllerSummer::reset() {
    GameModeController::reset();
    TriggerSwitchGravity::ActiveTriggers::forEach([this](TriggerSwitchGravity* zone) {
        zone->setDelegate(this);
        zone->resetUses();
    });
    TriggerSwitchCurrent::setAllDelegates(this);
    TriggerCameraTracking::setAllDelegates(this);
    if (startItemSummer)
        startItemSummer->gameObject()->setActive(true);
    lastMoveToPos = getBallStartPosition();
    ignoreKillTriggers = false;
    resetGravity();
    setBallJumpParams();
}

void GameModeControllerSummer::resetGravity() {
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
    activeFlow = nullptr;
    if (activeBall)
        activeBall->setFloatingCurrent(slideDir, slideSpeed);
}

void GameModeControllerSummer::setDefaultCamera() {
    if (!startItemSummer)
        return;
    cameraDir = startItemSummer->cameraDirection;
    setCameraRay(startItemSummer->getCameraStart());
}

void GameModeControllerSummer::applyFloatingCurrent() {
    if (activeBall)
        activeBall->setFloatingCurrent(gravityDir, gravityScale, slideDir, slideSpeed);
}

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
    if (std::fabs(cameraDirection.y) > std::fabs(cameraDirection.x))
        return {ballDefaultJumpUpSideDecay, ballDefaultSideFriction, ballGravityDefault};
    return {ballHorizJumpUpSideDecay, ballHorizSideFriction, ballGravityHoriz};
}

void GameModeControllerSummer::setBallJumpParams() {
    if (!activeBall)
        return;
    const KickSet k = kickSetFor(cameraDir);
    activeBall->setCustomJumpParams(k.jumpUpSideDecay.x, k.jumpUpSideDecay.y, k.jumpUpSideDecay.z,
                                    k.sideFriction, k.gravityUpDown.x, k.gravityUpDown.y);
}

// ---- kicks ----

bool GameModeControllerSummer::kicksRight(Vec2 screenPos) const {
    float line = static_cast<float>(engine::Screen::width()) * 0.5f;
    if (!sideJumpUseScreenSpace && activeBall && gameCamera)
        line = gameCamera->WorldToScreen(activeBall->getPosition()).x;
    return screenPos.x >= line;
}

bool GameModeControllerSummer::tapStart(Vec2 screenPos) {
    if (!activeBall || !tapStartSided(kicksRight(screenPos)))
        return false;
    const Vec3 pos = activeBall->getPosition();
    if (isNewPositionFurther(lastSafePos, pos))
        lastSafePos = pos;
    // The tutorial says how to kick: the first kick has done it.
    if (mTutorialDialog && mTutorialDialog->isShown())
        mTutorialDialog->hide(true);
    if (audioModel && audioModel->tapBall)
        audioModel->Play(audioModel->tapBall.get());
    return true;
}

bool GameModeControllerSummer::tapStartSided(bool sideRight) {
    if (!activeBall || !activeBall->addForceFloating(sideRight))
        return false;
    spawnTapFX(activeBall.get());
    spawnJumpFX();
    return true;
}

void GameModeControllerSummer::spawnJumpFX() {
    if (!jumpFXDefault || !prefabPool || !activeBall)
        return;
    engine::GameObject* fx = prefabPool->getInstance(jumpFXDefault.get());
    if (!fx)
        return;
    const Vec2 v = activeBall->getVelocity();
    if (auto* follow = fx->getComponent<FollowTrackedObject>()) {
        follow->setParent(activeBall->mRB.get(), v);
        return;
    }
    fx->transform()->setParent(activeBall->transform(), false);
    fx->transform()->setLocalPosition({});
    const float angle = v.sqrMagnitude() > 1e-10f ? -std::atan2(v.x, v.y) * engine::Mathf::Rad2Deg : 0.0f;
    fx->transform()->setRotation(engine::Quat::euler({0.0f, 0.0f, angle}));
}

void GameModeControllerSummer::autoTapBall() {
    GameModeController::autoTapBall();
    ignoreKillTriggers = true;
}

engine::Routine GameModeControllerSummer::autoTapRepeat(engine::Ref<ColorBall> ball) {
    autoTapActive = true;
    bool right = true;
    while (autoTapActive && ball) {
        tapStartSided(right);
        right = !right;
        co_await engine::wait(0.25);
    }
}

engine::AudioSource* GameModeControllerSummer::getModeMusic() {
    return audioModel ? audioModel->modeMusic.get() : nullptr;
}

// ---- zones ----

void GameModeControllerSummer::ballEnteredGravity(IColorBall*, TriggerSwitchGravity* grav) {
    if (!grav || grav->timesUsed > 0)
        return;
    const Vec2 oldDir = gravityDir;
    const engine::Transform* zone = grav->transform();
    gravityDir = worldDirection(zone, grav->gravityDirection).normalized();
    slideDir = worldDirection(zone, grav->slideDirection).normalized();
    gravityScale = grav->gravityScale;
    slideSpeed = grav->slideSpeed;
    lastMoveToPos = zone->position();
    if (activeBall) {
        applyFloatingCurrent();
        activeBall->setRayAlign(lastMoveToPos, planar(gravityDir));
        // A real turn would leave the ball without the speed to go on.
        if (Vec2::dot(oldDir, gravityDir) < 0.9f)
            activeBall->addInlineBoost();
    }
    updateBackgroundTargetAngle();
}

void GameModeControllerSummer::ballEnteredCurrentFlow(IColorBall*, TriggerSwitchCurrent* flow) {
    if (!flow)
        return;
    slideDir = worldDirection(flow->transform(), flow->slideDirection).normalized();
    slideSpeed = flow->slideSpeed;
    activeFlow = flow;
    if (activeBall)
        activeBall->setFloatingCurrent(slideDir, slideSpeed);
}

void GameModeControllerSummer::ballExitedCurrentFlow(IColorBall*, TriggerSwitchCurrent* flow) {
    if (!flow || flow != activeFlow.get() || !flow->disableOnExit)
        return;
    if (activeBall)
        activeBall->clearFloatingCurrent();
    setDefaultCurrent();
}

void GameModeControllerSummer::ballEnteredCameraTracking(IColorBall*, TriggerCameraTracking* trigger) {
    if (!trigger)
        return;
    cameraDir = trigger->getDirection();
    setCameraRay(activeBall ? activeBall->getPosition() : trigger->transform()->position());
    setBallJumpParams();
}

void GameModeControllerSummer::updateBackgroundTargetAngle() {
    backgroundFXAngleTarget = GameModeControllerGravity::backgroundAngleFor(gravityDir);
}

void GameModeControllerSummer::updateBackgroundFX() {
    if (!backgroundFXParent)
        return;
    const float current = backgroundFXParent->eulerAngles().z;
    const float goal = current + GameModeControllerGravity::shortestTurn(current, backgroundFXAngleTarget);
    const float z = SmoothDamp::step(current, goal, backgroundFXAngleSpeed, backgroundFXAngleTime,
                                     SmoothDamp::NoLimit, engine::Time::deltaTime());
    backgroundFXParent->setRotation(engine::Quat::euler({0.0f, 0.0f, z}));
}

// ---- switchers ----

LevelItem* GameModeControllerSummer::findNextItem(LevelItem* fromItem) {
    LevelLayoutModel* items = LevelLayoutModel::Instance.get();
    if (!items)
        return nullptr;
    LevelItem* item = fromItem;
    while ((item = items->getNextItem(item)))
        if (dynamic_cast<LevelItemOcean*>(item) || dynamic_cast<LevelItemGravity*>(item) || item->isEnd())
            return item;
    return nullptr;
}

void GameModeControllerSummer::clearNearestSwitcher(LevelItem* fromItem) {
    GameModeController::clearNearestSwitcher(SwitcherClearing::Overlap);
    if (!activeBall)
        return;
    const Vec3 pos = activeBall->getPosition();
    const float dist = activeBall->getSize() + 0.5f;
    if (auto* ocean = dynamic_cast<LevelItemOcean*>(fromItem))
        ocean->disableSwitcherNear(pos, dist);
    else if (auto* g = dynamic_cast<LevelItemGravity*>(fromItem))
        g->disableSwitcherNear(pos, dist);
}

// ---- collectibles ----

void GameModeControllerSummer::itemCollected(Collectible* item, ColorBall*, engine::GameObject*) {
    if (!item)
        return;
    LevelItem* owner = item->itemParent ? item->itemParent.get() : item;
    if (item->type == Collectible::Type::Prismhop) {
        lastCollectedItem = owner;
        if (activeBall)
            lastSafeColor = activeBall->colorType;
    } else if (item->type == Collectible::Type::Star) {
        lastCollectedItem = owner;
    }
}

// ---- continues ----

bool GameModeControllerSummer::shouldContinue(GameSessionPrismhop* game, LevelItem* fromObstacle) {
    return shouldContinueByProgress(game, fromObstacle);
}

void GameModeControllerSummer::continueGame(LevelItem* hitObstacle) {
    GameModeController::continueGame(hitObstacle);
    if (activeBall) {
        applyFloatingCurrent();
        activeBall->setResting();
    }
    clearNearestSwitcher(lastCollectedItem ? lastCollectedItem.get() : hitObstacle);
    setCameraRay(lastMoveToPos);
}
