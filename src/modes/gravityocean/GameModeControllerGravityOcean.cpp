/*
 * Lets a ball float in gravity that zones can turn, and keeps the backdrop, kicks and continue
 * point in step with it. A zone accepted by takeGravityZone replaces the gravity and current
 * fields, hands them to the ball through applyGravityToBall and sets a target angle, which the
 * managed update then eases the backdrop toward. Touches pass through kick, which picks a side;
 * tapStartSided pushes the ball and adds the effects, and the automatic kicks of the finish share
 * it. noteCollected remembers the item and colour that a continue builds on.
 */
#include "modes/gravityocean/GameModeControllerGravityOcean.h"

#include <cmath>

#include "audio/ModeAudioModel.h"
#include "engine/core/Time.h"
#include "engine/math/Quat.h"
#include "engine/render/Screen.h"
#include "framework/AlertDialog.h"
#include "framework/FollowTrackedObject.h"
#include "framework/PrefabPool.h"
#include "framework/SmoothDamp.h"
#include "items/TriggerSwitchGravity.h"
#include "levels/Collectible.h"
#include "levels/LevelItemGravity.h"
#include "levels/LevelItemOcean.h"
#include "play/ColorBall.h"
#include "stage/PrismhopCamera.h"

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kDegrees = 57.29578f;

} // namespace

// The zone's rotation carries over: one turned 90 degrees about z makes local (0, -1) into (1, 0).
// Dropping z can shorten the result when a zone is tilted out of the plane, so takeGravityZone
// normalizes it.
Vec2 GameModeControllerGravityOcean::worldDirection(const engine::Transform* t, Vec2 local) {
    const Vec3 w = t->transformDirection(planar(local));
    return {w.x, w.y};
}

void GameModeControllerGravityOcean::onEnable() {
    ManagedUpdateController::RegisterUpdate(this);
}

void GameModeControllerGravityOcean::onDisable() {
    ManagedUpdateController::UnregisterUpdate(this);
}

// ---- set-up and run ----

void GameModeControllerGravityOcean::activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) {
    GameModeController::activate(delegate, camera);
    viewTutorial();
}

void GameModeControllerGravityOcean::viewTutorial() {
    showModeTutorial(modeTutorialPrefab.get(), forceTutorial, tutorialParent, modeTutorial);
}

void GameModeControllerGravityOcean::hideTutorial() {
    // Whichever the control, the first input has done what the tutorial asks.
    if (modeTutorial && modeTutorial->isShown())
        modeTutorial->hide(true);
}

void GameModeControllerGravityOcean::reset() {
    GameModeController::reset();
    // autoTapBall raises this flag at the finish; left up, it would make shouldKillTriggerDeath
    // refuse deaths in the next run too.
    ignoreKillTriggers = false;
}

void GameModeControllerGravityOcean::warmupPrefabs() {
    GameModeController::warmupPrefabs();
    if (jumpFXDefault && prefabPool)
        prefabPool->warmup(jumpFXDefault.get(), 2);
}

void GameModeControllerGravityOcean::spawnCameraEffects(bool everyFollows) {
    for (const auto& prefab : fxPrefabs) {
        if (!prefab)
            continue;
        engine::GameObject* fx = engine::instantiate(prefab.get(), transform());
        // Without everyFollows, just the effect that becomes the backdrop goes on to the camera,
        // and later ones stay under the controller. While a backdrop from an earlier call still
        // exists, a new call adds no second one.
        if (!everyFollows) {
            if (backgroundFXParent)
                continue;
            backgroundFXParent = fx->transform();
        }
        // Centred on the view at its own depth.
        if (gameCamera) {
            fx->transform()->setParent(gameCamera->transform(), true);
            fx->transform()->setLocalPosition({0.0f, 0.0f, fx->transform()->localPosition().z});
        }
    }
}

void GameModeControllerGravityOcean::followAlongRay(PrismhopCamera* camera, bool killBelow,
                                                    float moveThreshold, float smoothTime) {
    camera->enableBoundary(false);
    camera->enableKill(killBelow);
    camera->moveThreshold = moveThreshold;
    camera->smoothTime = smoothTime;
    camera->setTrackingStyle(PrismhopCamera::TrackingStyle::AlongRay);
}

void GameModeControllerGravityOcean::autoTapBall() {
    GameModeController::autoTapBall();
    ignoreKillTriggers = true;
}

void GameModeControllerGravityOcean::itemSpawning(GameSessionPrismhop* game, Collectible* item) {
    itemSpawningStandard(game, item);
}

engine::AudioSource* GameModeControllerGravityOcean::getModeMusic() {
    ModeAudioModel* sounds = modeSounds();
    return sounds ? sounds->modeMusic.get() : nullptr;
}

void GameModeControllerGravityOcean::playSound(engine::AudioSource* sound) {
    if (ModeAudioModel* sounds = modeSounds(); sounds && sound)
        sounds->Play(sound);
}

// ---- kicks ----

bool GameModeControllerGravityOcean::kicksRight(Vec2 screenPos) const {
    // The middle is also the fallback when there is no ball or camera to project. On a screen 1080
    // wide the line is then 540, and a touch at exactly 540 counts as right.
    float line = static_cast<float>(engine::Screen::width()) * 0.5f;
    if (!sideJumpUseScreenSpace && activeBall && gameCamera)
        line = gameCamera->WorldToScreen(activeBall->getPosition()).x;
    return screenPos.x >= line;
}

bool GameModeControllerGravityOcean::kick(Vec2 screenPos) {
    return activeBall && tapStartSided(kicksRight(screenPos));
}

bool GameModeControllerGravityOcean::tapStartSided(bool sideRight) {
    // The ball itself decides whether the kick happens, so the effects come only after it has
    // accepted.
    if (!activeBall || !activeBall->addForceFloating(sideRight))
        return false;
    spawnTapFX(activeBall.get());
    spawnJumpFX();
    return true;
}

void GameModeControllerGravityOcean::spawnJumpFX() {
    if (!jumpFXDefault || !prefabPool || !activeBall)
        return;
    FollowTrackedObject::attach(prefabPool->getInstance(jumpFXDefault.get()), activeBall->mRB.get(),
                                activeBall->transform(), activeBall->getVelocity());
}

engine::Routine GameModeControllerGravityOcean::kickBothWays(engine::Ref<ColorBall> ball) {
    autoTapActive = true;
    bool right = true;
    // The ball is tested again after each wait because it can disappear meanwhile, and clearing
    // autoTapActive ends the loop at its next wake. The kicks themselves go to activeBall; the
    // ball passed in only decides how long the loop lives.
    while (autoTapActive && ball) {
        tapStartSided(right);
        right = !right;
        co_await engine::wait(autoKickInterval);
    }
}

// ---- gravity ----

void GameModeControllerGravityOcean::rearmGravityZones(IGravityGameDelegate* delegate) {
    // takeGravityZone turns away zones with a use on record, so without resetUses a zone taken in
    // one run would do nothing in the next.
    TriggerSwitchGravity::ActiveTriggers::forEach([delegate](TriggerSwitchGravity* zone) {
        zone->setDelegate(delegate);
        zone->resetUses();
    });
}

bool GameModeControllerGravityOcean::takeGravityZone(TriggerSwitchGravity* grav) {
    if (!grav || grav->timesUsed > 0)
        return false;
    // Kept before the fields are overwritten, because the boost depends on the turn between old
    // and new gravity. With unit vectors the dot product is the cosine: from (0, -1) to (1, 0) it
    // is 0 and boosts, while a turn of less than about 26 degrees stays above 0.9 and does not.
    const Vec2 oldDir = gravityDir;
    const engine::Transform* zone = grav->transform();
    gravityDir = worldDirection(zone, grav->gravityDirection).normalized();
    slideDir = worldDirection(zone, grav->slideDirection).normalized();
    gravityScale = grav->gravityScale;
    slideSpeed = grav->slideSpeed;
    lastMoveToPos = zone->position();
    if (activeBall) {
        // The new gravity and current must already be in the fields here, since applyGravityToBall
        // receives nothing but the keepSpeed flag.
        applyGravityToBall(true);
        activeBall->setRayAlign(lastMoveToPos, planar(gravityDir));
        // A real turn would leave the ball without the speed to go on.
        if (Vec2::dot(oldDir, gravityDir) < 0.9f)
            activeBall->addInlineBoost();
    }
    updateBackgroundTargetAngle();
    return true;
}

float GameModeControllerGravityOcean::backgroundAngleFor(Vec2 g) {
    float angle;
    // Expects a unit vector. The two outer cases also keep slightly overlong vectors out of acos,
    // which has no result beyond 1. Down gives 0, right (1, 0) gives 90, left (-1, 0) gives -90
    // and up gives 180.
    if (g.y <= -1.0f)
        angle = 0.0f;
    else if (g.y >= 1.0f)
        angle = 180.0f;
    else
        angle = std::acos(-g.y) * kDegrees;
    return g.x < 0.0f ? -angle : angle;
}

float GameModeControllerGravityOcean::shortestTurn(float from, float to) {
    // fmod keeps the sign of its first argument, hence the lift into 0..360 before folding. From
    // 350 to 10: -340 becomes 20. From 10 to 350: 340 becomes -20. An exact half turn comes out as
    // +180.
    float d = std::fmod(to - from, 360.0f);
    if (d < 0.0f)
        d += 360.0f;
    return d > 180.0f ? d - 360.0f : d;
}

void GameModeControllerGravityOcean::updateBackgroundTargetAngle() {
    backgroundFXAngleTarget = backgroundAngleFor(gravityDir);
}

void GameModeControllerGravityOcean::updateBackgroundFX() {
    if (!backgroundFXParent)
        return;
    const float current = backgroundFXParent->eulerAngles().z;
    // The goal is set relative to the current angle, so the damping does not go the long way round
    // at the 0/360 seam. At 350 with a target of -90 the turn is -80 and the goal 270.
    const float goal = current + shortestTurn(current, backgroundFXAngleTarget);
    const float z = SmoothDamp::step(current, goal, backgroundFXAngleSpeed, backgroundFXAngleTime,
                                     SmoothDamp::NoLimit, engine::Time::deltaTime());
    backgroundFXParent->setRotation(engine::Quat::euler({0.0f, 0.0f, z}));
}

// ---- collectibles and continues ----

LevelItem* GameModeControllerGravityOcean::noteCollected(Collectible* item) {
    if (!item)
        return nullptr;
    const bool switcher = item->type == Collectible::Type::Prismhop;
    if (!switcher && item->type != Collectible::Type::Star)
        return nullptr;
    // A collectible that belongs to a larger item stands for that item; one without a parent is
    // its own continue point.
    LevelItem* owner = item->itemParent ? item->itemParent.get() : item;
    lastCollectedItem = owner;
    // A star moves the continue point but leaves the remembered colour as it was.
    if (switcher && activeBall)
        lastSafeColor = activeBall->colorType;
    return owner;
}

bool GameModeControllerGravityOcean::shouldContinue(GameSessionPrismhop* game, LevelItem* fromObstacle) {
    return shouldContinueByProgress(game, fromObstacle);
}

void GameModeControllerGravityOcean::clearNearestSwitcher(LevelItem* fromItem, float radius) {
    GameModeController::clearNearestSwitcher(SwitcherClearing::Overlap, radius);
    if (!activeBall)
        return;
    const Vec3 pos = activeBall->getPosition();
    // The given radius applies only to the overlap pass above; this second pass reaches half a
    // unit beyond the ball's size, so a size of 0.5 searches within 1.0. A null fromItem fails
    // both casts and skips it.
    const float reach = activeBall->getSize() + 0.5f;
    if (auto* ocean = dynamic_cast<LevelItemOcean*>(fromItem))
        ocean->disableSwitcherNear(pos, reach);
    else if (auto* g = dynamic_cast<LevelItemGravity*>(fromItem))
        g->disableSwitcherNear(pos, reach);
}
