#include "modes/gravity/GameModeControllerGravity.h"

#include <algorithm>
#include <cmath>

#include "audio/ModeAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/math/Quat.h"
#include "framework/AlertDialog.h"
#include "framework/AppModel.h"
#include "framework/SmoothDamp.h"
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

namespace {

constexpr float kDegrees = 57.29578f;

bool endlessPlay() {
    return GameModeModel::isEndless(AppModel::ActiveMode());
}

Vec3 planar(Vec2 v) {
    return {v.x, v.y, 0.0f};
}

// A zone-local direction in the world, flat on the play plane.
Vec2 worldDirection(const engine::Transform* t, Vec2 local) {
    const Vec3 w = t->transformDirection(planar(local));
    return {w.x, w.y};
}

} // namespace

void GameModeControllerGravity::onEnable() {
    ManagedUpdateController::RegisterUpdate(this);
}

void GameModeControllerGravity::onDisable() {
    ManagedUpdateController::UnregisterUpdate(this);
}

// ---- set-up ----

void GameModeControllerGravity::setupLayoutDelegate() {
    instance = this;
    layoutDelegate = std::make_shared<LevelLayoutDelegateGravity>();
}

void GameModeControllerGravity::activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) {
    GameModeController::activate(delegate, camera);
    viewTutorial();
    // The course winds, so a best-score line across it would mean nothing.
    if (LevelLayoutModel::Instance)
        LevelLayoutModel::Instance->disableEndlessHighScore();
}

void GameModeControllerGravity::viewTutorial() {
    showModeTutorial(modeTutorialPrefab.get(), forceTutorial, tutorialParent, mTutorialDialog);
}

void GameModeControllerGravity::spawnFXPrefabs() {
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

void GameModeControllerGravity::assignCamera(PrismhopCamera* camera) {
    GameModeController::assignCamera(camera);
    if (!camera)
        return;
    // The edges stay as effects only; leaving the view at a side is a death.
    camera->enableBoundary(false);
    camera->enableKill();
    camera->moveThreshold = cameraMoveThreshold;
    camera->smoothTime = cameraMoveSmoothTime;
    camera->setTrackingStyle(PrismhopCamera::TrackingStyle::AlongRay);
    setCameraRay({});
}

void GameModeControllerGravity::setCameraRay(Vec3 origin) {
    if (gameCamera)
        gameCamera->setTrackingRay(origin, planar(gravityDir) * -1.0f);
}

void GameModeControllerGravity::setupStartItem(engine::GameObject* obstacleParent) {
    GameModeController::setupStartItem(obstacleParent);
    startItemGravity = dynamic_cast<LevelItemStartGravity*>(startItem.get());
}

// ---- run ----

void GameModeControllerGravity::reset() {
    GameModeController::reset();
    TriggerSwitchGravity::ActiveTriggers::forEach([this](TriggerSwitchGravity* zone) {
        zone->setDelegate(this);
        zone->resetUses();
    });
    if (startItem)
        startItem->gameObject()->setActive(true);
    if (modeTitleStart)
        modeTitleStart->gameObject()->setActive(true);
    resetGravity();
    lastMoveToPos = getBallStartPosition();
    ignoreKillTriggers = false;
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
    disableSwitchers(endlessPlay() ? 1 : 0);
    const int delay = !startItemGravity || startItemGravity->disableFirstObstacleSwitchers >= 1 ? 1 : 0;
    enableNextItemSwitchers(startItem.get(), delay);
}

void GameModeControllerGravity::trackBall(bool firstBall) {
    GameModeController::trackBall(firstBall);
    if (!activeBall)
        return;
    activeBall->setCustomGravity(gravityDir, gravityScale, slideDir, slideSpeed, false);
    activeBall->setResting();
}

bool GameModeControllerGravity::tapStart(Vec2 screenPos) {
    if (!GameModeController::tapStart(screenPos))
        return false;
    // The tutorial says "tap": the first tap has done it.
    if (mTutorialDialog && mTutorialDialog->isShown())
        mTutorialDialog->hide(true);
    if (audioModel && audioModel->tapBall)
        audioModel->Play(audioModel->tapBall.get());
    return true;
}

void GameModeControllerGravity::autoTapBall() {
    GameModeController::autoTapBall();
    ignoreKillTriggers = true;
}

engine::AudioSource* GameModeControllerGravity::getModeMusic() {
    return audioModel ? audioModel->modeMusic.get() : nullptr;
}

// ---- gravity ----

void GameModeControllerGravity::ballEnteredGravity(IColorBall*, TriggerSwitchGravity* grav) {
    if (!grav || grav->timesUsed > 0)
        return;
    if (auto* parent = dynamic_cast<LevelItem*>(grav->itemParent.get()))
        enableNextItemSwitchers(parent, 0);
    const Vec2 oldDir = gravityDir;
    const engine::Transform* zone = grav->transform();
    gravityDir = worldDirection(zone, grav->gravityDirection).normalized();
    slideDir = worldDirection(zone, grav->slideDirection).normalized();
    gravityScale = grav->gravityScale;
    slideSpeed = grav->slideSpeed;
    lastMoveToPos = zone->position();
    if (activeBall) {
        activeBall->setCustomGravity(gravityDir, gravityScale, slideDir, slideSpeed, true);
        activeBall->setRayAlign(lastMoveToPos, planar(gravityDir));
        // A real turn would leave the ball without the speed to go on.
        if (Vec2::dot(oldDir, gravityDir) < 0.9f)
            activeBall->addInlineBoost();
    }
    setCameraRay(lastMoveToPos);
    updateBackgroundTargetAngle();
}

float GameModeControllerGravity::backgroundAngleFor(Vec2 g) {
    float angle;
    if (g.y <= -1.0f)
        angle = 0.0f;
    else if (g.y >= 1.0f)
        angle = 180.0f;
    else
        angle = std::acos(-g.y) * kDegrees;
    return g.x < 0.0f ? -angle : angle;
}

float GameModeControllerGravity::shortestTurn(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d < 0.0f)
        d += 360.0f;
    return d > 180.0f ? d - 360.0f : d;
}

void GameModeControllerGravity::updateBackgroundTargetAngle() {
    backgroundFXAngleTarget = backgroundAngleFor(gravityDir);
}

void GameModeControllerGravity::updateBackgroundFX() {
    if (!backgroundFXParent)
        return;
    const float current = backgroundFXParent->eulerAngles().z;
    const float goal = current + shortestTurn(current, backgroundFXAngleTarget);
    const float dt = engine::Time::deltaTime();
    const float z = SmoothDamp::step(current, goal, backgroundFXAngleSpeed, backgroundFXAngleTime,
                                     SmoothDamp::NoLimit, dt);
    backgroundFXParent->setRotation(engine::Quat::euler({0.0f, 0.0f, z}));
}

// ---- switchers ----

LevelItem* GameModeControllerGravity::findNextItem(LevelItem* fromItem) {
    LevelLayoutModel* items = LevelLayoutModel::Instance.get();
    if (!items)
        return nullptr;
    LevelItem* item = fromItem;
    while ((item = items->getNextItem(item)))
        if (dynamic_cast<LevelItemGravity*>(item) || item->isEnd())
            return item;
    return nullptr;
}

void GameModeControllerGravity::disableSwitchers(int limit) {
    if (limit <= 0)
        limit = static_cast<int>(LevelItem::ActiveItems.size());
    // Holding back despawns collectibles, which may change the list while it is walked.
    const std::vector<LevelItem*> items = LevelItem::ActiveItems;
    for (LevelItem* item : items) {
        if (limit <= 0)
            break;
        if (auto* g = dynamic_cast<LevelItemGravity*>(item)) {
            g->disableSwitchers();
            --limit;
        }
    }
}

void GameModeControllerGravity::enableNextItemSwitchers(LevelItem* fromItem, int delayItem) {
    LevelItem* next = fromItem;
    while ((next = findNextItem(next))) {
        auto* g = dynamic_cast<LevelItemGravity*>(next);
        if (!g)
            continue;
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

void GameModeControllerGravity::clearNearestSwitcher(LevelItem* fromItem) {
    GameModeController::clearNearestSwitcher(SwitcherClearing::Overlap);
    if (auto* g = dynamic_cast<LevelItemGravity*>(fromItem); g && activeBall)
        g->disableSwitcherNear(activeBall->getPosition(), activeBall->getSize() + 0.5f);
}

// ---- collectibles ----

void GameModeControllerGravity::itemSpawning(GameSessionPrismhop* game, Collectible* item) {
    itemSpawningStandard(game, item);
}

void GameModeControllerGravity::itemCollected(Collectible* item, ColorBall*, engine::GameObject*) {
    if (!item)
        return;
    LevelItem* owner = item->itemParent ? item->itemParent.get() : item;
    if (item->type == Collectible::Type::Prismhop) {
        lastCollectedItem = owner;
        if (item->itemParent)
            enableNextItemSwitchers(owner, 0);
        if (activeBall)
            lastSafeColor = activeBall->colorType;
    } else if (item->type == Collectible::Type::Star) {
        lastCollectedItem = owner;
        if (endlessPlay() && startItemGravity)
            startItemGravity->gameObject()->setActive(false);
    }
}

void GameModeControllerGravity::endlessItemDespawned(LevelItem* item) {
    GameModeController::endlessItemDespawned(item);
    if (modeTitleStart)
        modeTitleStart->gameObject()->setActive(false);
}

// ---- continues ----

bool GameModeControllerGravity::shouldContinue(GameSessionPrismhop* game, LevelItem* fromObstacle) {
    return shouldContinueByProgress(game, fromObstacle);
}

void GameModeControllerGravity::continueGame(LevelItem* hitObstacle) {
    // The ball comes back at the last zone's centre under that zone's gravity, at rest.
    continueAt(lastMoveToPos);
    if (activeBall) {
        activeBall->setCustomGravity(gravityDir, gravityScale, slideDir, slideSpeed, false);
        activeBall->setResting();
    }
    LevelItem* from = lastCollectedItem ? lastCollectedItem.get() : hitObstacle;
    enableItemSwitchers(from);
    enableNextItemSwitchers(from, 0);
    clearNearestSwitcher(from);
    setCameraRay(lastMoveToPos);
}
