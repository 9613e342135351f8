#include "modes/defender/GameModeControllerDefender.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/Extensions.h"
#include "framework/LayerModel.h"
#include "framework/RandomModel.h"
#include "framework/TimeModel.h"
#include "levels/Collectible.h"
#include "levels/LevelLayoutDelegateStackVertVariants.h"
#include "levels/LevelLayoutModel.h"
#include "modes/defender/ColorProjectile.h"
#include "modes/defender/LevelItemEnemy.h"
#include "obstacles/ObstacleDamageModel.h"
#include "play/ColorBall.h"
#include "play/ModeTitleView.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerDefender);

namespace {
float playerDelta() {
    return TimeModel::Instance().deltaTime(TimeModel::Channel::Player);
}
void pauseAllEnemies(bool paused) {
    for (LevelItemEnemy* e : LevelItemEnemy::AllEnemies)
        e->pauseEnemy(paused);
}
} // namespace

void GameModeControllerDefender::onEnable() {
    GameModeControllerVerticalConstantMotion::onEnable();
    ManagedUpdateController::RegisterLateUpdate(this);
}

void GameModeControllerDefender::onDisable() {
    GameModeControllerVerticalConstantMotion::onDisable();
    ManagedUpdateController::UnregisterLateUpdate(this);
}

void GameModeControllerDefender::init() {
    instance = this;
    GameModeControllerVerticalConstantMotion::init();
    killEnemies.reserve(4);
    mainFiringSettings.reset();
}

void GameModeControllerDefender::activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) {
    GameModeControllerVerticalConstantMotion::activate(delegate, camera);
    LevelItemEnemy::setAllDelegates(this, delegate);
}

void GameModeControllerDefender::reset() {
    GameModeControllerVerticalConstantMotion::reset();
    if (prefabPool)
        prefabPool->deactivateAll();
    currPercentChanceForStar = percentChanceToDropStarBase;
    lastPowerupTime = 0.0f;
    killEnemies.clear();
    LevelItemEnemy::respawnAll();
    pauseAllEnemies(true);
    mainFiringSettings.reset();
    ballShouldMove = true;
    fingerDown = false;
}

void GameModeControllerDefender::beginGame() {
    GameModeControllerVerticalConstantMotion::beginGame();
    // The enemies wait for the first drag.
    pauseAllEnemies(true);
}

void GameModeControllerDefender::setupLayoutDelegate() {
    layoutDelegate = std::make_shared<LevelLayoutDelegateStackVertConstantMotionMultipath>();
    setupCameraBuffer();
}

void GameModeControllerDefender::setupStartItem(engine::GameObject* obstacleParent) {
    GameModeControllerVerticalConstantMotion::setupStartItem(obstacleParent);
    setBallSpeed(ballSpeedBase());
}

void GameModeControllerDefender::warmupPrefabs() {
    GameModeControllerVerticalConstantMotion::warmupPrefabs();
    if (!prefabPool)
        return;
    if (mainFiringSettings.bulletPrefab)
        prefabPool->warmup(mainFiringSettings.bulletPrefab.get(), 5);
    if (brickBreakPrefab)
        prefabPool->warmup(brickBreakPrefab.get(), 4);
    if (fallingStarPrefab)
        prefabPool->warmup(fallingStarPrefab.get(), 4);
}

engine::GameObject* GameModeControllerDefender::spawnPooled(const engine::GameObject* prefab) {
    if (!prefab || !prefabPool)
        return nullptr;
    return prefabPool->getInstance(prefab);
}

bool GameModeControllerDefender::dragStart(engine::GameObject*, engine::Vec3, engine::Vec2 screenPos) {
    if (!activeBall)
        return true;
    if (activeBall->state == ColorBall::BallState::Resting) {
        const engine::Vec3 d = ballDir();
        activeBall->cruiseTo({d.x, d.y});
        pauseAllEnemies(false);
    }
    spawnTapFX(activeBall.get());
    if (ballShouldMove)
        activeBall->setSlideSpeed(ballSpeed());
    activeBall->startDragSlide();
    activeBall->dragUpdate(screenPos);
    fingerDown = true;
    // A tap fires at once, on top of the held fire.
    fireBullet(mainFiringSettings);
    return true;
}

bool GameModeControllerDefender::dragEnd(engine::GameObject* object, engine::Vec3 dragPos,
                                         engine::Vec2 screenPos) {
    fingerDown = false;
    return GameModeControllerVerticalConstantMotion::dragEnd(object, dragPos, screenPos);
}

void GameModeControllerDefender::setBallMoving(bool moving) {
    ballShouldMove = moving;
    if (!activeBall)
        return;
    activeBall->setSlideSpeed(moving ? ballSpeed() : 0.0f);
    activeBall->startDragSlide();
}

void GameModeControllerDefender::fireBullet(BulletSettings& settings) {
    if (!settings.bulletPrefab || !activeBall)
        return;
    settings.fired();
    engine::GameObject* bullet = spawnPooled(settings.bulletPrefab.get());
    if (!bullet)
        return;
    bullet->setLayer(LayerModel::GameBalls);
    bullet->transform()->setPosition(activeBall->getPosition() + settings.bulletStartOffset);
    bullet->transform()->setLocalEulerAngles({0.0f, 0.0f, settings.bulletStartAngle});
    if (auto* shot = bullet->getComponent<ColorProjectile>()) {
        shot->colorType = activeBall->getColorType();
        shot->fireProjectile(settings.bulletStartDirection, settings.bulletSpeed);
    }
}

void GameModeControllerDefender::ManagedUpdate() {
    GameModeControllerVerticalConstantMotion::ManagedUpdate();
    if (!gameStarted || gameDone || !fingerDown || !activeBall)
        return;
    if (mainFiringSettings.timeToFire(playerDelta()))
        fireBullet(mainFiringSettings);
}

void GameModeControllerDefender::bulletHitEnemy(ColorProjectile* projectile, LevelItemEnemy* enemy,
                                                bool overrideKill) {
    // A destroyed enemy no longer stops shots.
    if (!enemy || enemy->hasBeenDestroyed())
        return;
    if (projectile && !projectile->isInvincible())
        projectile->Deactivate();
    const bool kill =
        overrideKill ||
        (projectile && (projectile->isInvincible() || projectile->colorType == enemy->colorType));
    if (!enemy->addHit(kill, 1))
        return;
    const bool active = std::find(LevelItemEnemy::ActiveEnemies.begin(), LevelItemEnemy::ActiveEnemies.end(),
                                  enemy) != LevelItemEnemy::ActiveEnemies.end();
    if (active && std::find(killEnemies.begin(), killEnemies.end(), enemy) == killEnemies.end())
        killEnemies.push_back(enemy);
}

void GameModeControllerDefender::enemyDamaged(LevelItemEnemy* enemy, ObstacleDamageModel* dmg) {
    if (!enemy || !dmg)
        return;
    if (enemy->addHit(dmg->forceKill, dmg->damage) &&
        std::find(killEnemies.begin(), killEnemies.end(), enemy) == killEnemies.end())
        killEnemies.push_back(enemy);
}

void GameModeControllerDefender::enemyDestroyed(LevelItemEnemy* enemy) {
    if (enemy && enemy->isBossEnemy && !ballShouldMove)
        setBallMoving(true);
}

void GameModeControllerDefender::ManagedLateUpdate() {
    for (LevelItemEnemy* enemy : killEnemies) {
        if (std::find(LevelItemEnemy::ActiveEnemies.begin(), LevelItemEnemy::ActiveEnemies.end(), enemy) ==
            LevelItemEnemy::ActiveEnemies.end())
            continue;
        enemy->forceKill();
        if (engine::GameObject* fx = spawnPooled(brickBreakPrefab.get())) {
            fx->transform()->setPosition(enemy->transform()->position());
            if (recolorBrickBreak)
                for (auto* s : fx->getComponentsInChildren<engine::SpriteRenderer>())
                    s->setColor(ColorModel::getColor(enemy->colorType));
        }
        spawnStuffFromEnemy(enemy, true);
        // The next shot goes at once.
        mainFiringSettings.timer = mainFiringSettings.fireRate;
    }
    killEnemies.clear();
}

float GameModeControllerDefender::currentPowerupChance() const {
    const float now = TimeModel::Instance().timeSinceLoad(TimeModel::Channel::Level);
    const float t = powerupChanceRampTime > 0.0f
                        ? std::clamp((now - lastPowerupTime) / powerupChanceRampTime, 0.0f, 1.0f)
                        : 1.0f;
    // Percent, as the designer gives it.
    return std::clamp(powerupChance.x + (powerupChance.y - powerupChance.x) * t, 0.0f, 100.0f);
}

bool GameModeControllerDefender::spawnStuffFromEnemy(LevelItemEnemy* enemy, bool canDropRandom) {
    if (enemy->forcePowerup)
        return false;
    // The power-up kinds are not in this build; a power-up roll leaves the star chance as it is.
    if (canDropRandom && RandomModel::Range(0.0f, 1.0f) * 100.0f < currentPowerupChance())
        return false;
    if (currPercentChanceForStar > RandomModel::Range(0.0f, 1.0f) * 100.0f) {
        dropStar(enemy->transform()->position());
        currPercentChanceForStar = percentChanceToDropStarBase;
        return true;
    }
    currPercentChanceForStar += 10.0f;
    return false;
}

void GameModeControllerDefender::dropStar(engine::Vec3 pos) {
    engine::GameObject* star = spawnPooled(fallingStarPrefab.get());
    if (!star)
        return;
    star->transform()->setPosition(pos);
    if (auto* item = star->getComponentInChildren<Collectible>())
        item->spawnItem(false);
}
