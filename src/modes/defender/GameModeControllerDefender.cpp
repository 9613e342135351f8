/*
 * Runs a level of the defender mode, from the first drag to a continue after a loss. Drags steer
 * the ball and, with the frame update, decide when to shoot; both routes end in fireBullets, which
 * draws shots from the prefab pool. Hits only queue destroyed enemies in killEnemies, and the late
 * update then kills them, plays the effects and rolls for drops. Collected power-ups change
 * counters that firing reads and that powerupCountdown lowers again with time. reset and
 * continueGame both empty the pool, bring the enemies back and hold their animations until
 * dragStart lets a resting ball go.
 */
#include "modes/defender/GameModeControllerDefender.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <string>

#include "audio/AudioModel.h"
#include "audio/ModeAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "framework/AlertDialog.h"
#include "framework/Anim.h"
#include "framework/AppModel.h"
#include "framework/Extensions.h"
#include "framework/LayerModel.h"
#include "framework/RandomModel.h"
#include "framework/TimeModel.h"
#include "items/TriggerModeEvent.h"
#include "levels/Collectible.h"
#include "levels/ColorRocket.h"
#include "levels/ILevelItemManager.h"
#include "levels/LevelItemStartModes.h"
#include "levels/LevelLayoutDelegateStackVertMultipath.h"
#include "levels/LevelLayoutDelegateStackVertVariants.h"
#include "levels/LevelLayoutModel.h"
#include "modes/defender/BallObstacleShield.h"
#include "modes/defender/ColorProjectile.h"
#include "modes/defender/LevelCompositionDelegateDefender.h"
#include "modes/defender/LevelItemDefender.h"
#include "modes/defender/LevelItemEnemy.h"
#include "obstacles/ObstacleDamageModel.h"
#include "obstacles/ObstaclePathMover.h"
#include "obstacles/ObstacleTargetFollow.h"
#include "play/ColorBall.h"
#include "play/GameSessionPrismhop.h"
#include "play/ModeTitleView.h"
#include "playerdata/GameModeModel.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerDefender);

namespace {
// Firing and power-up timers count on the Player channel, while the star field and the drop ramp
// use the Level channel, so the two can run at different speeds.
float playerDelta() {
    return TimeModel::Instance().deltaTime(TimeModel::Channel::Player);
}
float levelDelta() {
    return TimeModel::Instance().deltaTime(TimeModel::Channel::Level);
}
float levelTime() {
    return TimeModel::Instance().timeSinceLoad(TimeModel::Channel::Level);
}
// Compares pointers only and reads nothing from the enemy, so it can be asked about one that may
// have left the active list since it was queued.
bool isActiveEnemy(LevelItemEnemy* enemy) {
    const auto& active = LevelItemEnemy::ActiveEnemies;
    return std::find(active.begin(), active.end(), enemy) != active.end();
}
template <class T> void addOnce(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}
// These are the six kinds that itemCollected handles as power-ups. A new kind has to be added
// here, in that switch and in getPrefabForPowerup, or it falls through to the base rules or has no
// prefab to drop.
bool isPowerupKind(Collectible::Type t) {
    using T = Collectible::Type;
    return t == T::BrickPowerupGrow || t == T::BrickPowerupFast || t == T::BrickPowerupMultiball ||
           t == T::BrickPowerupSpike || t == T::BrickPowerupRocket || t == T::MultiRocket;
}
// Does nothing without an object, an active ball or a follower among the object's children, so
// callers need not check for these first.
void targetBall(engine::GameObject* object) {
    ColorBall* ball = GameModeControllerDefender::getActiveBallDefender();
    if (!object || !ball)
        return;
    if (auto* follow = object->getComponentInChildren<ObstacleTargetFollow>(true)) {
        follow->targetObject = ball->gameObject();
        follow->setChasing(true);
    }
}
} // namespace

void GameModeControllerDefender::onEnable() {
    GameModeControllerVerticalConstantMotion::onEnable();
    // Late updates arrive only between this call and the matching one in onDisable; the queued
    // kills depend on them.
    ManagedUpdateController::RegisterLateUpdate(this);
}

void GameModeControllerDefender::onDisable() {
    GameModeControllerVerticalConstantMotion::onDisable();
    ManagedUpdateController::UnregisterLateUpdate(this);
}

// Gives null when there is no mode instance or no active ball, so callers must test the result.
ColorBall* GameModeControllerDefender::getActiveBallDefender() {
    return instance ? instance->getActiveBall() : nullptr;
}

void GameModeControllerDefender::init() {
    // Set before the base init so that anything called from there can already reach the mode
    // through the static getter.
    instance = this;
    GameModeControllerVerticalConstantMotion::init();
    killEnemies.reserve(4);
    resetBulletMeterSettings();
}

void GameModeControllerDefender::activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) {
    GameModeControllerVerticalConstantMotion::activate(delegate, camera);
    // Enemies get two delegates: this mode, which takes their hit and fire reports, and the game
    // delegate passed in.
    LevelItemEnemy::setAllDelegates(this, delegate);
    showModeTutorial(modeTutorialPrefab.get(), forceTutorial, tutorialParent, modeTutorial);
}

void GameModeControllerDefender::assignCamera(PrismhopCamera* camera) {
    GameModeControllerVerticalConstantMotion::assignCamera(camera);
    if (starfieldFollow && camera) {
        starfieldFollow->targetObject = camera->gameObject();
        starfieldFollow->setChasing(true);
    }
}

void GameModeControllerDefender::trackBall(bool firstBall) {
    GameModeControllerVerticalConstantMotion::trackBall(firstBall);
    if (!activeBall)
        return;
    // The same ball may be tracked more than once, so it joins the list only if it is not there
    // yet.
    if (std::find(activeBalls.begin(), activeBalls.end(), activeBall) == activeBalls.end())
        activeBalls.push_back(activeBall);
    // A longer trail shows the steering.
    engine::TrailRenderer* trail =
        activeBall->trail ? activeBall->trail->getComponentInChildren<engine::TrailRenderer>(true) : nullptr;
    // The renderer under the ball's own trail object comes first; the mode trail is used only when
    // that gives none.
    if (!trail)
        trail = activeBall->modeTrail.get();
    if (trail)
        trail->time = 0.8f;
}

void GameModeControllerDefender::setStarfieldSpeed(float speed) {
    if (starfieldPathMover)
        starfieldPathMover->setSpeed(speed);
}

void GameModeControllerDefender::resetStarfield() {
    if (starfieldFollow)
        starfieldFollow->reset();
    if (starfieldPathMover) {
        starfieldPathMover->reset();
        starfieldPathMover->setSpeed(1.0f);
    }
}

void GameModeControllerDefender::reset() {
    GameModeControllerVerticalConstantMotion::reset();
    // Shots, drops, effects and the shield all come from this pool, so one call clears them from
    // the level.
    if (prefabPool)
        prefabPool->deactivateAll();
    // The shield was pooled too. If the reference stayed, the next shield pickup would reuse that
    // object instead of asking the pool for one.
    activeShield = nullptr;
    // Starts the ramp in currentPowerupChance over, so a new run does not inherit the chance built
    // up in the last one.
    lastPowerupTime = levelTime();
    currPercentChanceForStar = percentChanceToDropStarBase;
    choosePowerupLists();
    killEnemies.clear();
    LevelItemEnemy::respawnAll();
    LevelItemDefender::setAllAnimationsOverride(true);
    TriggerModeEvent::resetAll();
    resetStarfield();
    multishotActiveCount = 0;
    fireSpeedCollected = 0;
    // Set directly, because updateFireSpeed leaves the multiplier as it is when no speed steps are
    // configured.
    currFireSpeedMultiplyer = 1.0f;
    timeSinceLastMultishotPickup = 0.0f;
    timeSinceLastFiresSpeedPickup = 0.0f;
    overrideFireTimeDelay = false;
    resetBulletMeterSettings();
    ballShouldMove = true;
}

// Kinds and weights are always switched together, since pickRandomPowerup pairs them by index.
void GameModeControllerDefender::choosePowerupLists() {
    auto* start = dynamic_cast<LevelItemStartDefender*>(startItem.get());
    if (start && start->overrideRandomPowerups) {
        randomPowerupsCurrent = start->randomPowerups;
        randomWeightsCurrent = start->randomWeights;
    } else {
        randomPowerupsCurrent = randomPowerups;
        randomWeightsCurrent = randomWeights;
    }
}

void GameModeControllerDefender::beginGame() {
    GameModeControllerVerticalConstantMotion::beginGame();
    // The enemies wait for the first drag.
    LevelItemDefender::setAllAnimationsOverride(true);
}

void GameModeControllerDefender::setupLayoutDelegate() {
    // The delegate has to exist before setupCameraBuffer runs, because that call writes the
    // obstacle buffer into it.
    layoutDelegate = std::make_shared<LevelLayoutDelegateStackVertMultipath>();
    setupCameraBuffer();
}

void GameModeControllerDefender::setupCameraBuffer() {
    GameModeControllerVerticalConstantMotion::setupCameraBuffer();
    if (auto* multipath = dynamic_cast<LevelLayoutDelegateStackVertMultipath*>(layoutDelegate.get()))
        multipath->endlessObstacleBuffer = obstacleCameraBuffer;
}

void GameModeControllerDefender::setupCompositionDelegate() {
    auto composer = std::make_shared<LevelCompositionDelegateDefender>();
    // The composer receives pointers to this mode's own schedules, so the mode has to outlive any
    // use it makes of them.
    composer->setSwitchers(&switcherEndlessSchedule);
    composer->setSwitcherModulusRange(switcherItemModulusRange);
    composer->setBosses(&bossesEndlessSchedule);
    composer->setBossModulusRange(bossItemModulusRange);
    composer->setPowerups(&powerupsEndlessSchedule);
    composer->setPowerupModulusRange(powerupItemModulusRange);
    compositionDelegate = composer;
}

void GameModeControllerDefender::setupStartItem(engine::GameObject* obstacleParent) {
    // Triggers that come later with an endless item are connected in endlessItemSpawned instead.
    TriggerModeEvent::setAllDelegates(this);
    GameModeControllerVerticalConstantMotion::setupStartItem(obstacleParent);
    setBallSpeed(ballSpeedBase());
}

void GameModeControllerDefender::warmupPrefabs() {
    GameModeControllerVerticalConstantMotion::warmupPrefabs();
    if (!prefabPool)
        return;
    if (mainFiringSettings.bulletPrefab)
        prefabPool->warmup(mainFiringSettings.bulletPrefab.get(), 5);
    for (engine::GameObject* prefab : {brickBreakPrefab.get(), fallingStarPrefab.get()})
        if (prefab)
            prefabPool->warmup(prefab, 4);
}

// Returns null for a null prefab or when there is no pool. Callers pass optional prefabs straight
// in and treat null as nothing to spawn.
engine::GameObject* GameModeControllerDefender::spawnPooled(const engine::GameObject* prefab) {
    if (!prefab || !prefabPool)
        return nullptr;
    return prefabPool->getInstance(prefab);
}

void GameModeControllerDefender::playShieldBreakSound() {
    if (audioModel && audioModel->enemyDestroyed)
        audioModel->Play(audioModel->enemyDestroyed.get());
}

// ---- input ----

bool GameModeControllerDefender::dragStart(engine::GameObject*, engine::Vec3, engine::Vec2 screenPos) {
    // The first touch only puts the tutorial away.
    if (modeTutorial && modeTutorial->isShown()) {
        modeTutorial->hide(true);
        // Leaves before the resting ball is released, so the level still waits for another touch.
        return false;
    }
    if (!activeBall)
        return true;
    // Only a resting ball is launched. This branch also lets the enemies' animations go and starts
    // the star field, which is why both stand still until then; later drags skip it.
    if (activeBall->state == ColorBall::BallState::Resting) {
        const engine::Vec3 d = ballDir();
        activeBall->cruiseTo({d.x, d.y});
        LevelItemDefender::setAllAnimationsOverride(false);
        if (starfieldPathMover)
            starfieldPathMover->doTrigger();
    }
    spawnTapFX(activeBall.get());
    // While a trigger has stopped the ball, a new drag must not give it back its speed, so the
    // slide speed is left alone.
    if (ballShouldMove)
        activeBall->setSlideSpeed(ballSpeed());
    activeBall->startDragSlide();
    activeBall->dragUpdate(screenPos);
    updateFireModeOnTap();
    return true;
}

bool GameModeControllerDefender::dragUpdate(engine::GameObject*, engine::Vec3, engine::Vec2 screenPos) {
    if (!activeBall)
        return true;
    activeBall->dragUpdate(screenPos);
    updateFireModeOnHold();
    if (countDragFX())
        spawnTapFX(activeBall.get());
    return true;
}

// The flag is stored even without a ball, so the next drag start still follows it. Moving uses
// ballSpeed() and star field speed 1; stopped uses 0 and 0.2.
void GameModeControllerDefender::setBallMoving(bool moving) {
    ballShouldMove = moving;
    setStarfieldSpeed(moving ? 1.0f : 0.2f);
    if (!activeBall)
        return;
    activeBall->setSlideSpeed(moving ? ballSpeed() : 0.0f);
    activeBall->startDragSlide();
}

void GameModeControllerDefender::ballEnteredModeTrigger(IColorBall* ball, TriggerModeEvent* trigger) {
    if (gameDone || !trigger)
        return;
    GameModeControllerVerticalConstantMotion::ballEnteredModeTrigger(ball, trigger);
    std::string name = trigger->eventName;
    // Event names match in any letter case. The cast to unsigned char is required because tolower
    // is undefined for negative char values.
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto value = static_cast<float>(trigger->eventValue);
    // The event value is the speed kept during the stop: 0 halts the ball, while 2 lets it creep
    // on at 2. With the flag cleared, dragStart leaves that speed in place.
    if (name == "defender-speed-stop") {
        ballShouldMove = false;
        setStarfieldSpeed(0.2f);
        if (activeBall)
            activeBall->setSlideSpeed(value);
    } else if (name == "defender-speed-resume") {
        // The speed comes back with the next drag start.
        ballShouldMove = true;
        setStarfieldSpeed(1.0f);
    } else if (name == "defender-speed-change") {
        // The flag is true here, so the value lasts only until the next drag start, which sets
        // ballSpeed() again.
        ballShouldMove = true;
        if (activeBall)
            activeBall->setSlideSpeed(value);
    }
}

void GameModeControllerDefender::endlessItemSpawned(LevelItem* item) {
    GameModeControllerVerticalConstantMotion::endlessItemSpawned(item);
    if (!item)
        return;
    // Items spawned during endless play run at once, unlike those held back by the override until
    // the first drag.
    item->setAnimationsActive(true);
    for (TriggerModeEvent* t : item->gameObject()->getComponentsInChildren<TriggerModeEvent>(true)) {
        t->setGameDelegate(this);
        t->reset();
    }
}

// ---- items ----

bool GameModeControllerDefender::canCollectItem(GameSessionPrismhop* game, Collectible* item, ColorBall* ball,
                                                engine::GameObject* paddle) {
    // For power-ups only a running game counts, whichever ball or paddle touches them; other kinds
    // follow the base rules.
    if (item && isPowerupKind(item->type))
        return gameActive;
    return GameModeControllerVerticalConstantMotion::canCollectItem(game, item, ball, paddle);
}

void GameModeControllerDefender::itemCollected(Collectible* item, ColorBall* ball,
                                               engine::GameObject* paddle) {
    if (!item)
        return;
    using T = Collectible::Type;
    switch (item->type) {
    case T::Prismhop: {
        // Searches upwards from the collectible's parent, so the item found is the level item that
        // holds it. Without one, the collectible itself becomes the checkpoint.
        LevelItem* parent = item->transform()->parent()
                                ? item->transform()->parent()->gameObject()->getComponentInParent<LevelItem>()
                                : nullptr;
        lastCollectedItem = parent ? parent : static_cast<LevelItem*>(item);
        if (activeBall) {
            // Colour and position are recorded with the checkpoint; shouldContinue refuses a level
            // continue while the position is still practically zero.
            lastSafeColor = activeBall->colorType;
            lastSafePos = activeBall->getPosition();
        }
        return;
    }
    case T::BrickPowerupGrow:
        triggerPowerupShield();
        break;
    case T::BrickPowerupFast:
        ++fireSpeedCollected;
        // Each pickup restarts the timeout, so all collected steps are kept for a full period from
        // now.
        timeSinceLastFiresSpeedPickup = 0.0f;
        updateFireSpeed();
        break;
    case T::BrickPowerupMultiball:
        timeSinceLastMultishotPickup = 0.0f;
        // Two levels are the most. A third pickup only renews the timer reset above.
        multishotActiveCount = std::min(multishotActiveCount + 1, 2);
        break;
    case T::BrickPowerupSpike:
        triggerPowerupLaser();
        break;
    case T::BrickPowerupRocket:
        triggerPowerupRocket();
        break;
    case T::MultiRocket:
        triggerPowerupMultiRocket();
        break;
    default:
        // Returns rather than breaks, so kinds not handled here do not play the power-up sound.
        return;
    }
    if (audioModel && audioModel->powerupCollect)
        audioModel->Play(audioModel->powerupCollect.get());
}

// ---- continues ----

bool GameModeControllerDefender::shouldContinue(GameSessionPrismhop* game, LevelItem* fromObstacle) {
    if (GameModeModel::isPlayingEndless())
        return GameModeControllerVerticalConstantMotion::shouldContinue(game, fromObstacle);
    // Outside endless mode a continue needs a checkpoint. A position of almost zero length counts
    // as none recorded.
    if (!game || !lastCollectedItem || lastSafePos.magnitude() < 0.00001f)
        return false;
    const float progress = LevelLayoutModel::Instance
                               ? LevelLayoutModel::Instance->calculateItemProgress(lastCollectedItem.get())
                               : 0.0f;
    // The target is a percentage while progress is compared as a fraction: a target of 40 asks for
    // progress of at least 0.4. The score must reach its own minimum as well.
    return game->score >= levelContinueMinScore && progress >= levelContinueScoreTarget * 0.01f;
}

void GameModeControllerDefender::continueGame(LevelItem* hitObstacle) {
    GameModeControllerVerticalConstantMotion::continueGame(hitObstacle);
    LevelItem::resetAllOnContinue();
    // Every enemy comes back first, and only then are the passed groups emptied below. In the
    // other order the respawn would undo that.
    LevelItemEnemy::respawnAll();
    TriggerModeEvent::resetAll();
    if (prefabPool)
        prefabPool->deactivateAll();
    activeShield = nullptr;
    currPercentChanceForStar = percentChanceToDropStarBase;
    // The groups the ball has passed stay empty, so the player does not meet them again.
    LevelItemDefender* holder =
        lastCollectedItem && lastCollectedItem->transform()->parent()
            ? lastCollectedItem->transform()->parent()->gameObject()->getComponent<LevelItemDefender>()
            : nullptr;
    // Gives the list reference below something empty to refer to when there is no item manager.
    const std::vector<LevelItem*> none;
    ILevelItemManager* manager = ILevelItemManager::current();
    const std::vector<LevelItem*>& items = manager ? manager->getAllItems() : none;
    const auto at = holder ? std::find(items.begin(), items.end(), holder) : items.end();
    // With the checkpoint's group at index 3, groups 0 to 2 lose their enemies and group 3 keeps
    // its own.
    if (at != items.end() && at != items.begin()) {
        for (auto it = items.begin(); it != at; ++it)
            if (auto* group = dynamic_cast<LevelItemDefender*>(*it))
                group->disableEnemies();
    } else {
        // Used when the checkpoint has no group, its group is not listed, or it is the first item.
        // The cut is then made by position instead of list order.
        LevelItemDefender::disableAllEnemiesBelowPoint(lastSafePos);
    }
    resetStarfield();
    LevelItemDefender::setAllAnimationsOverride(true);
    ballShouldMove = true;
}

// ---- frames ----

void GameModeControllerDefender::moveRidingShots() {
    // Shots that are gone or inactive are dropped first, so the loop below can use the remaining
    // entries without testing them. This happens even when there is no ball to follow.
    std::erase_if(ridingShots, [](const RidingShot& r) { return !r.shot || !r.shot->activeInHierarchy(); });
    if (!activeBall)
        return;
    for (const RidingShot& r : ridingShots)
        if (auto* body = r.shot->getComponent<engine::Rigidbody2D>()) {
            const engine::Vec3 at = activeBall->getPosition() + r.offset;
            body->movePosition({at.x, at.y});
        }
}

void GameModeControllerDefender::ManagedUpdate() {
    GameModeControllerVerticalConstantMotion::ManagedUpdate();
    // Riding shots follow the ball before new ones are fired, and the countdown comes last, so a
    // volley fired in this frame still uses power-up levels that run out in it.
    moveRidingShots();
    updateFireModeManagedUpdate();
    powerupCountdown(playerDelta());
}

void GameModeControllerDefender::ManagedLateUpdate() {
    // The star field is driven here, after the camera has moved; it waits for the first drag.
    if (starfieldFollow && starfieldFollow->gameObject()->activeInHierarchy())
        starfieldFollow->performManualUpdate();
    if (starfieldPathMover && starfieldPathMover->inRange && levelDelta() > 0.0f &&
        starfieldPathMover->gameObject()->activeInHierarchy())
        starfieldPathMover->advanceByTime(levelDelta());
    float delay = 0.0f;
    // Hits reported during the frame are settled here in one place. An enemy that has left the
    // active list in the meantime is skipped, so it gives no sound, effect or drop.
    for (LevelItemEnemy* enemy : killEnemies) {
        if (!isActiveEnemy(enemy))
            continue;
        if (audioModel && audioModel->enemyDestroyed)
            audioModel->PlayDelayed(audioModel->enemyDestroyed.get(), delay);
        enemy->forceKill();
        if (engine::GameObject* fx = spawnPooled(brickBreakPrefab.get())) {
            fx->transform()->setPosition(enemy->transform()->position());
            if (recolorBrickBreak)
                for (auto* s : fx->getComponentsInChildren<engine::SpriteRenderer>())
                    s->setColor(ColorModel::getColor(enemy->colorType));
        }
        // Spreads the break sounds of one frame. With delays between 0.05 and 0.1, the first plays
        // at 0, the second at 0.05 to 0.1 and the third at 0.1 to 0.2.
        delay += RandomModel::Range(multiBrickAudioDelays.x, multiBrickAudioDelays.y);
        spawnStuffFromEnemy(enemy, true);
        // The next shot goes at once.
        if (multishotActiveCount == 0)
            overrideFireTimeDelay = true;
    }
    killEnemies.clear();
    // The stagger belongs to one frame; without this the delays would keep adding up from volley
    // to volley.
    bricksHitAudioDelay = 0.0f;
}

// Steps the slide speed through 2, 1 and 3, holding each for 0.3, then leaves it at 20. The ball
// is tested again after every wait because it may be gone by then.
engine::Routine GameModeControllerDefender::autoTapRepeat(engine::Ref<ColorBall> ball) {
    for (const float speed : {2.0f, 1.0f, 3.0f}) {
        if (!ball)
            co_return;
        ball->setSlideSpeed(speed);
        co_await engine::wait(0.3);
    }
    if (ball)
        ball->setSlideSpeed(20.0f);
}

// ---- enemy reports ----

void GameModeControllerDefender::playHitSound(bool destroyed) {
    if (!audioModel)
        return;
    // Takes the delay before adding to it, so the first hit of a frame sounds at once and each
    // later one a little after the one before.
    const float d = bricksHitAudioDelay;
    bricksHitAudioDelay += RandomModel::Range(multiBrickAudioDelays.x, multiBrickAudioDelays.y);
    engine::AudioSource* sound =
        destroyed ? audioModel->enemyDestroyed.get() : audioModel->bulletHitEnemy.get();
    if (sound)
        audioModel->PlayDelayed(sound, d);
}

// Decides what a shot does to an enemy. The projectile may be null, in which case only
// overrideKill can make the hit a certain kill.
void GameModeControllerDefender::bulletHitEnemy(ColorProjectile* projectile, LevelItemEnemy* enemy,
                                                bool overrideKill) {
    // A destroyed enemy no longer stops shots.
    if (!enemy || enemy->hasBeenDestroyed())
        return;
    // An invincible shot is not used up by the hit and can go on to other enemies.
    if (projectile && !projectile->isInvincible())
        projectile->Deactivate();
    // Three things force a kill: the caller's override, an invincible shot, or a shot of the
    // enemy's own colour. Any other hit counts as one point of damage.
    const bool kill =
        overrideKill ||
        (projectile && (projectile->isInvincible() || projectile->colorType == enemy->colorType));
    if (!enemy->addHit(kill, 1)) {
        // The hit sounds at once; the break sound follows on the frame's stagger, so a volley of
        // hits rattles instead of stacking on one instant.
        const float d = bricksHitAudioDelay;
        bricksHitAudioDelay += RandomModel::Range(multiBrickAudioDelays.x, multiBrickAudioDelays.y);
        if (audioModel && audioModel->bulletHitEnemy)
            audioModel->Play(audioModel->bulletHitEnemy.get());
        if (audioModel && audioModel->enemyDestroyed)
            audioModel->PlayDelayed(audioModel->enemyDestroyed.get(), d);
        return;
    }
    // Two shots can hit the same enemy in one frame. Queuing it once keeps the late update from
    // playing its effects and rolling its drop twice.
    if (isActiveEnemy(enemy) &&
        std::find(killEnemies.begin(), killEnemies.end(), enemy) == killEnemies.end()) {
        if (audioModel && audioModel->enemyDestroyed)
            audioModel->Play(audioModel->enemyDestroyed.get());
        killEnemies.push_back(enemy);
    }
}

void GameModeControllerDefender::enemyDamaged(LevelItemEnemy* enemy, ObstacleDamageModel* dmg) {
    if (dmg)
        enemyDamagedDirectly(enemy, dmg->damage, dmg->forceKill);
}

void GameModeControllerDefender::enemyDamagedDirectly(LevelItemEnemy* enemy, int damage, bool forceKill) {
    if (!enemy)
        return;
    // The return value says whether this hit finished the enemy; it picks the sound and decides on
    // queuing. The kill itself waits for ManagedLateUpdate, as with shots.
    const bool destroyed = enemy->addHit(forceKill, damage);
    playHitSound(destroyed);
    if (destroyed)
        addOnce(killEnemies, enemy);
}

// A boss may be fought with the ball held still by a trigger, and its death sets the ball going
// again. If the ball was already moving, nothing changes.
void GameModeControllerDefender::enemyDestroyed(LevelItemEnemy* enemy) {
    if (enemy && enemy->isBossEnemy && !ballShouldMove)
        setBallMoving(true);
}

void GameModeControllerDefender::enemyFired(LevelItemEnemy*, BulletSettings::BulletType bulletType) {
    if (bulletType == BulletSettings::BulletType::Laser && gameActive && audioModel &&
        audioModel->enemyLaserFired)
        audioModel->Play(audioModel->enemyLaserFired.get());
}

// ---- firing ----

void GameModeControllerDefender::resetBulletMeterSettings() {
    mainFiringSettings.reset();
    mainFiringSettings.fired();
    // Every reset spends a single shot: only the override flag fires it.
    const int shots = std::max(maxBulletsInPool, 1);
    // The meter holds the charge of all its shots and starts full. A fire rate of 0.5 with 4
    // bullets gives a maximum of 2 and a cost of 0.5 each. Taking at least one shot avoids
    // dividing by zero.
    bulletMeterMaxValue = mainFiringSettings.fireRate * static_cast<float>(shots);
    bulletMeterCurrentValue = bulletMeterMaxValue;
    bulletMeterValuePerBullet = bulletMeterMaxValue / static_cast<float>(shots);
}

bool GameModeControllerDefender::ballMayShoot() const {
    return activeBall && activeBall->state != ColorBall::BallState::Resting;
}

void GameModeControllerDefender::updateFireModeManagedUpdate() {
    const float dt = playerDelta();
    // The limit is the smallest normal positive float, so a stopped player clock gives no timer
    // progress and no shots.
    if (dt <= std::numeric_limits<float>::min() || !ballMayShoot())
        return;
    BulletSettings& s = mainFiringSettings;
    // The fire-speed power-up works by making the timer run faster: with a multiplier of 2, a step
    // of 0.02 counts as 0.04.
    const float step = dt * currFireSpeedMultiplyer;
    switch (firingStyle) {
    case FiringStyle::SetRate:
        if (!s.singleShot)
            s.timeSinceLastFire += step;
        if (s.ready() || overrideFireTimeDelay) {
            overrideFireTimeDelay = false;
            fireBullets();
        }
        break;
    // These two styles only charge their timer here; the shots themselves come from the tap and
    // hold handlers.
    case FiringStyle::SetRatePlusUnlimitedTap:
    case FiringStyle::FireRateLimiter:
        if (!s.singleShot)
            s.timeSinceLastFire += step;
        break;
    case FiringStyle::BulletMeter:
        // The meter refills with the plain step, so the fire-speed power-up does not speed it up.
        bulletMeterCurrentValue = std::clamp(bulletMeterCurrentValue + dt, 0.0f, bulletMeterMaxValue);
        break;
    case FiringStyle::BulletOnscreenLimiter:
        break;
    }
}

void GameModeControllerDefender::updateFireModeOnTap() {
    BulletSettings& s = mainFiringSettings;
    switch (firingStyle) {
    // This style fires from the frame update alone, so touches add no shots.
    case FiringStyle::SetRate:
        break;
    case FiringStyle::SetRatePlusUnlimitedTap:
        if (overrideFiringTimerOnTap && ballMayShoot()) {
            overrideFireTimeDelay = false;
            fireBullets();
        }
        break;
    case FiringStyle::BulletMeter:
        // Needs the charge of one whole bullet. At a cost of 0.5, a charge of 0.9 fires and leaves
        // 0.4, and the next tap is refused until it refills to 0.5. A zero cost never fires, which
        // also avoids the division.
        if (bulletMeterValuePerBullet > 0.0f && bulletMeterCurrentValue / bulletMeterValuePerBullet >= 1.0f) {
            bulletMeterCurrentValue =
                std::clamp(bulletMeterCurrentValue - bulletMeterValuePerBullet, 0.0f, bulletMeterMaxValue);
            overrideFireTimeDelay = false;
            if (ballMayShoot())
                fireBullets();
        }
        break;
    case FiringStyle::FireRateLimiter: {
        // Reaching either rate is enough, so the shorter one decides: with 0.5 and 0.2 a tap fires
        // after 0.2. A single-shot setting fires just once until it is reset.
        const bool due =
            s.singleShot ? !s.singleShotHasFired
                         : s.timeSinceLastFire >= s.fireRate || s.timeSinceLastFire >= s.secondaryFireRate;
        if (due || overrideFireTimeDelay) {
            overrideFireTimeDelay = false;
            fireBullets();
        }
        break;
    }
    case FiringStyle::BulletOnscreenLimiter:
        if (bulletOnscreenLimiterCanFire() && ballMayShoot()) {
            overrideFireTimeDelay = false;
            fireBullets();
        }
        break;
    }
}

// The meter and on-screen styles advance their timer only here, so it stands still between drag
// updates. The other timed styles are charged in the frame update and must not be charged again
// here.
void GameModeControllerDefender::updateFireModeOnHold() {
    const float dt = playerDelta();
    if (dt <= std::numeric_limits<float>::min())
        return;
    BulletSettings& s = mainFiringSettings;
    const float step = dt * currFireSpeedMultiplyer;
    switch (firingStyle) {
    case FiringStyle::SetRate:
        break;
    case FiringStyle::SetRatePlusUnlimitedTap:
        if (s.ready() || overrideFireTimeDelay) {
            overrideFireTimeDelay = false;
            if (ballMayShoot())
                fireBullets();
        }
        break;
    case FiringStyle::BulletMeter:
        if (!s.singleShot)
            s.timeSinceLastFire += step;
        // The meter pays for a held shot but does not hold it back.
        if (s.ready() || overrideFireTimeDelay) {
            overrideFireTimeDelay = false;
            bulletMeterCurrentValue = std::max(bulletMeterCurrentValue - bulletMeterValuePerBullet, 0.0f);
            if (ballMayShoot())
                fireBullets();
        }
        break;
    case FiringStyle::FireRateLimiter:
        if (s.ready() || overrideFireTimeDelay) {
            overrideFireTimeDelay = false;
            fireBullets();
        }
        break;
    case FiringStyle::BulletOnscreenLimiter:
        if (!s.singleShot)
            s.timeSinceLastFire += step;
        if (s.ready() || overrideFireTimeDelay) {
            overrideFireTimeDelay = false;
            if (bulletOnscreenLimiterCanFire() && ballMayShoot())
                fireBullets();
        }
        break;
    }
}

// Every volley of the main weapon goes through here: one sound, then the primary shot, then the
// extra shots that the current multishot level allows.
void GameModeControllerDefender::fireBullets() {
    if (!activeBall || !activeBall->gameObject()->activeInHierarchy() || !activeBall->isEnabled())
        return;
    if (audioModel && audioModel->ballShoot)
        audioModel->Play(audioModel->ballShoot.get());
    // When multishot replaces the primary shot, the main settings must still record that they
    // fired, because the firing styles take their timing from them.
    if (multishotShouldDisablePrimaryFire && multishotActiveCount > 0)
        mainFiringSettings.fired();
    else
        fireBullet(mainFiringSettings);
    for (MultiShotSettings& extra : multiShotSettings)
        if (extra.shouldFire(multishotActiveCount))
            for (BulletSettings& settings : extra.bulletSettings)
                fireBullet(settings);
}

void GameModeControllerDefender::fireBullet(BulletSettings& settings) {
    if (!settings.bulletPrefab || !activeBall)
        return;
    // Recorded before the spawn, so a pool that gives no object still uses up the shot.
    settings.fired();
    engine::GameObject* bullet = spawnPooled(settings.bulletPrefab.get());
    if (!bullet)
        return;
    bullet->setLayer(LayerModel::GameBalls);
    if (settings.shouldParentUnderSpawner) {
        if (auto* body = bullet->getComponent<engine::Rigidbody2D>()) {
            // A body drives its object: the mode moves it along with the ball instead.
            const engine::Vec3 at = activeBall->getPosition() + settings.bulletStartOffset;
            body->setPosition({at.x, at.y});
            // The offset is kept with the shot because moveRidingShots adds it to the ball's
            // position on every update.
            ridingShots.push_back({bullet, settings.bulletStartOffset});
        } else {
            // Rides along over the ball, whatever the ball's scale.
            engine::Transform* ball = activeBall->transform();
            // The inverse scale cancels the ball's: at 0.5 the shot gets 2 and shows at its normal
            // size. Only x is read, so the ball is taken to be scaled evenly, and a scale of zero
            // falls back to 1.
            const float scale = ball->localScale().x != 0.0f ? 1.0f / ball->localScale().x : 1.0f;
            bullet->transform()->setParent(ball, false);
            bullet->transform()->setLocalScale({scale, scale, scale});
            bullet->transform()->setLocalPosition(settings.bulletStartOffset);
        }
    } else {
        // A free shot starts at the ball, with its offset turned by the mode's transform and not
        // by the rolling ball's.
        bullet->transform()->setPosition(activeBall->getPosition() +
                                         transform()->transformDirection(settings.bulletStartOffset));
    }
    // The ball rolls as it steers; its shots keep the mode's own axes.
    if (settings.shouldParentUnderSpawner)
        bullet->transform()->setEulerAngles({0.0f, 0.0f, settings.bulletStartAngle});
    else
        bullet->transform()->setLocalEulerAngles({0.0f, 0.0f, settings.bulletStartAngle});
    // The start angle is already applied at this point. The direction is given in the shot's own
    // axes, so that angle turns the flight and has to be set first.
    if (auto* shot = bullet->getComponent<ColorProjectile>()) {
        shot->colorType = activeBall->getColorType();
        shot->fireProjectile(settings.bulletStartDirection, settings.bulletSpeed);
    }
    if (bullet->getComponent<ColorRocket>())
        armRocket(bullet);
}

// Ignores objects without a rocket component. The delegate and the tracking target are put in
// place before the reset; with no ball the target is null.
void GameModeControllerDefender::armRocket(engine::GameObject* rocket) {
    auto* r = rocket ? rocket->getComponent<ColorRocket>() : nullptr;
    if (!r)
        return;
    r->bulletDelegate = this;
    r->setTrackingAheadTarget(activeBall ? activeBall->transform() : nullptr);
    r->trackTargetsAheadOfTarget = true;
    r->reset();
}

int GameModeControllerDefender::getTotalBulletsCount() const {
    if (multishotActiveCount == 0)
        return 1;
    const int perEntry =
        multiShotSettings.empty() ? 0 : static_cast<int>(multiShotSettings[0].bulletSettings.size());
    // At level 2, with two settings in the first entry and the primary shot kept, a volley counts
    // as 2 * 2 + 1 = 5. The first entry's size stands for every level.
    return multishotActiveCount * perEntry + (multishotShouldDisablePrimaryFire ? 0 : 1);
}

bool GameModeControllerDefender::bulletOnscreenLimiterCanFire() const {
    // Without a pool or a bullet prefab there is nothing to count, so the limit does not apply.
    if (!prefabPool || !mainFiringSettings.bulletPrefab)
        return true;
    const int perVolley = std::max(getTotalBulletsCount(), 1);
    // Whole volleys only: with 3 bullets to a volley, 7 active ones count as 2 and 5 count as 1.
    // With a limit of 2, the first case holds fire and the second may shoot.
    const int volleys = prefabPool->getActiveCount(mainFiringSettings.bulletPrefab.get()) / perVolley;
    return volleys < maxBulletsOnScreen;
}

// ---- drops ----

float GameModeControllerDefender::currentPowerupChance() const {
    // The chance grows with the time since the last reset of the ramp. For a range of 10 to 30 and
    // a ramp time of 20, a wait of 5 gives t = 0.25 and a chance of 15 percent, if no curve
    // reshapes t. A ramp time of zero goes straight to the far end.
    float t = powerupChanceRampTime > 0.0f
                  ? std::clamp((levelTime() - lastPowerupTime) / powerupChanceRampTime, 0.0f, 1.0f)
                  : 1.0f;
    if (!powerupChanceRamp.keys().empty())
        t = std::clamp(Anim::getPct(t, 1.0f, Anim::Modes::CustomCurve, &powerupChanceRamp), 0.0f, 1.0f);
    // The designer gives percentages; the chance is kept within 0..100 percent.
    return std::clamp(powerupChance.x + (powerupChance.y - powerupChance.x) * t, 0.0f, 100.0f);
}

// Drops a power-up or, failing that, perhaps a star. The result is true only when a star's turn
// came up, not for a power-up.
bool GameModeControllerDefender::spawnStuffFromEnemy(LevelItemEnemy* enemy, bool canDropRandom) {
    const engine::Vec3 pos = enemy->transform()->position();
    // A forced power-up skips the roll; otherwise it needs both the caller's permission and a
    // number below the current chance.
    const bool powerup = enemy->forcePowerup ||
                         (canDropRandom && RandomModel::Range(0.0f, 1.0f) * 100.0f < currentPowerupChance());
    if (!powerup) {
        if (currPercentChanceForStar > RandomModel::Range(0.0f, 1.0f) * 100.0f) {
            dropStar(fallingStarPrefab.get(), pos);
            currPercentChanceForStar = percentChanceToDropStarBase;
            return true;
        }
        // Each miss makes the next star likelier: from a base of 5 the chances run 5, 15, 25 and
        // so on until one drops and the base returns. Power-up drops leave the value alone.
        currPercentChanceForStar += 10.0f;
        return false;
    }
    if (!enemy->limitPowerupTypes.empty())
        spawnPowerup(Extensions::Choice(enemy->limitPowerupTypes), pos);
    else
        spawnRandomPowerup(pos);
    return false;
}

Collectible::Type GameModeControllerDefender::pickRandomPowerup() const {
    const auto& kinds = randomPowerupsCurrent;
    // The code below indexes the list, so an empty one needs a fixed answer.
    if (kinds.empty())
        return Collectible::Type::BrickPowerupRocket;
    float sum = 0.0f;
    for (float w : randomWeightsCurrent)
        sum += w;
    if (!randomWeightsCurrent.empty() && sum > 0.0f) {
        // Picks by running total. With weights 1, 3 and 6, a roll of 3.5 passes the first total of
        // 1 and stops at the second, 4, so the second kind is chosen.
        const float r = RandomModel::Range(0.0f, sum);
        float total = 0.0f;
        // Weights beyond the kinds list name no kind.
        const size_t n = std::min(kinds.size(), randomWeightsCurrent.size());
        for (size_t i = 0; i < n; ++i) {
            total += randomWeightsCurrent[i];
            if (total >= r)
                return kinds[i];
        }
        // Reached when the roll lies beyond the usable weights, since the sum also includes
        // weights that have no kind. Both lists hold something here, so n is at least 1.
        return kinds[n - 1];
    }
    // Without usable weights every kind is equally likely. The index stays in the list only
    // because the integer range leaves out its upper bound.
    return kinds[static_cast<size_t>(RandomModel::Range(0, static_cast<int>(kinds.size())))];
}

void GameModeControllerDefender::spawnRandomPowerup(engine::Vec3 pos) {
    const Collectible::Type kind = pickRandomPowerup();
    // Only a random power-up can restart the ramp; one taken from an enemy's own list does not
    // pass through here.
    if (powerupChanceReset)
        lastPowerupTime = levelTime();
    spawnPowerup(kind, pos);
}

// Kinds without a drop give null, which spawnPooled passes on and spawnPowerup reports as false.
engine::GameObject* GameModeControllerDefender::getPrefabForPowerup(Collectible::Type which) const {
    using T = Collectible::Type;
    switch (which) {
    case T::Star:
        return highValueStarPrefab.get();
    case T::BrickPowerupGrow:
        return shieldPowerupPrefab.get();
    case T::BrickPowerupMultiball:
        return multishotPowerupPrefab.get();
    case T::BrickPowerupSpike:
        return laserPowerupPrefab.get();
    case T::BrickPowerupFast:
        // The mode carries a fire-speed template: the drops use it.
        return fireSpeedPowerupPrefab.get();
    case T::BrickPowerupRocket:
        return rocketPowerupPrefab.get();
    case T::MultiRocket:
        return multiRocketPowerupPrefab.get();
    default:
        return nullptr;
    }
}

bool GameModeControllerDefender::spawnPowerup(Collectible::Type which, engine::Vec3 pos) {
    engine::GameObject* item = spawnPooled(getPrefabForPowerup(which));
    if (!item)
        return false;
    item->transform()->setPosition(pos);
    auto* collectible = item->getComponentInChildren<Collectible>(true);
    if (!collectible) {
        engine::Log::warning("FAILED to spawn powerup at pos (" + std::to_string(pos.x) + ", " +
                             std::to_string(pos.y) + ", " + std::to_string(pos.z) + ")");
        // The object has already left the pool, so it is switched off again rather than left
        // standing in the level.
        item->setActive(false);
        return false;
    }
    if (audioModel && audioModel->powerupSpawn)
        audioModel->Play(audioModel->powerupSpawn.get());
    collectible->refreshItem();
    // Drops with a follower chase the ball, so the player need not steer right onto them.
    targetBall(item);
    return true;
}

void GameModeControllerDefender::dropStar(engine::GameObject* starDropPrefab, engine::Vec3 pos) {
    engine::GameObject* star = spawnPooled(starDropPrefab);
    if (!star)
        return;
    star->transform()->setPosition(pos);
    if (auto* item = star->getComponentInChildren<Collectible>())
        item->spawnItem(false);
    targetBall(star);
}

// ---- power-ups ----

void GameModeControllerDefender::triggerPowerupShield() {
    if (!shieldPrefab || !activeBall)
        return;
    // A second pickup renews the shield already in use instead of adding another around the ball.
    engine::GameObject* shield = activeShield ? activeShield.get() : spawnPooled(shieldPrefab.get());
    if (!shield)
        return;
    activeShield = shield;
    // The pieces are switched off before the shield itself comes on, and shieldRoutine brings them
    // back one frame later.
    for (BallObstacleShield* piece : shield->getComponentsInChildren<BallObstacleShield>(true))
        piece->gameObject()->setActive(false);
    shield->setActive(true);
    shield->transform()->setPosition(activeBall->getPosition());
    targetBall(shield);
    startRoutine(shieldRoutine(shield));
}

engine::Routine GameModeControllerDefender::shieldRoutine(engine::Ref<engine::GameObject> shield) {
    co_await engine::nextFrame();
    // The shield may be gone after the frame's wait, so the reference is tested before its pieces
    // are used.
    if (!shield)
        co_return;
    for (BallObstacleShield* piece : shield->getComponentsInChildren<BallObstacleShield>(true))
        piece->respawn();
}

void GameModeControllerDefender::triggerPowerupLaser() {
    if (!laserSettings.bulletPrefab || !activeBall)
        return;
    // The laser has settings of its own, so firing it does not disturb the main weapon's timer.
    fireBullet(laserSettings);
    if (audioModel && audioModel->powerupLaserFired)
        audioModel->Play(audioModel->powerupLaserFired.get());
}

void GameModeControllerDefender::triggerPowerupRocket() {
    if (!rocketPrefab || !activeBall)
        return;
    engine::GameObject* rocket = spawnPooled(rocketPrefab.get());
    if (!rocket)
        return;
    rocket->setLayer(LayerModel::GameBalls);
    // This rocket does not pass through fireBullet, so layer, position and arming are done here,
    // and the offset is added in world axes.
    rocket->transform()->setPosition(activeBall->getPosition() + rocketStartOffset);
    armRocket(rocket);
}

void GameModeControllerDefender::triggerPowerupMultiRocket() {
    if (multiRocketSettings.bulletSettings.empty() || !activeBall)
        return;
    // The first entry's lower fire-rate value is the delay between all the rockets.
    startRoutine(multiRocketRoutine(multiRocketSettings.bulletSettings.front().bulletFireRateRange.x));
}

engine::Routine GameModeControllerDefender::multiRocketRoutine(float delay) {
    for (size_t i = 0; i < multiRocketSettings.bulletSettings.size(); ++i) {
        // Tested before each launch, because the game can end during the waits and the remaining
        // rockets must then stay unfired.
        if (!gameActive)
            co_return;
        fireBullet(multiRocketSettings.bulletSettings[i]);
        // Without a delay every rocket leaves in the same frame.
        for (float left = delay; left > 0.0f && i + 1 < multiRocketSettings.bulletSettings.size();) {
            co_await engine::nextFrame();
            // The wait runs on player time, so a stopped player clock holds back the next rocket.
            // No wait follows the last one.
            left -= playerDelta();
        }
    }
}

void GameModeControllerDefender::pause() {
    GameModeControllerVerticalConstantMotion::pause();
    // Rockets are halted by a call of their own in addition to the base pause; unpause has to
    // mirror it.
    ColorRocket::pauseAllRockets();
}

void GameModeControllerDefender::unpause() {
    GameModeControllerVerticalConstantMotion::unpause();
    ColorRocket::unpauseAllRockets();
}

// Levels run out one at a time, not all together. With 3 fire-speed steps and a timeout of 5, they
// fall to 2 after 5, to 1 after 10 and to 0 after 15, unless a pickup restarts the timer.
void GameModeControllerDefender::powerupCountdown(float dt) {
    if (fireSpeedCollected > 0) {
        timeSinceLastFiresSpeedPickup += dt;
        if (timeSinceLastFiresSpeedPickup >= fireSpeedTimeoutTime) {
            fireSpeedCollected = std::max(fireSpeedCollected - 1, 0);
            updateFireSpeed();
            timeSinceLastFiresSpeedPickup = 0.0f;
        }
    }
    if (multishotActiveCount != 0) {
        timeSinceLastMultishotPickup += dt;
        if (timeSinceLastMultishotPickup >= multishotTimeoutTime) {
            // Nothing else needs updating, since firing reads this count directly; fire speed has
            // to recompute its multiplier.
            multishotActiveCount = std::max(multishotActiveCount - 1, 0);
            timeSinceLastMultishotPickup = 0.0f;
        }
    }
}

void GameModeControllerDefender::updateFireSpeed() {
    if (fireSpeedIncreaseSteps.empty())
        return;
    const int steps = static_cast<int>(fireSpeedIncreaseSteps.size());
    if (fireSpeedCollected > steps)
        fireSpeedCollected = steps;
    // The count picks the step: with steps 1.5, 2 and 3, two pickups give 2, and five are first
    // cut to three and give 3. No pickups mean normal speed. Cutting the count also keeps surplus
    // pickups from prolonging the countdown.
    currFireSpeedMultiplyer =
        fireSpeedCollected >= 1 ? fireSpeedIncreaseSteps[static_cast<size_t>(fireSpeedCollected - 1)] : 1.0f;
}
