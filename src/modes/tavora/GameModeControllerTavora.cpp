/*
 * Runs a mode in which caught fireballs fill a bar, and a full bar carries the ball upward, hidden
 * and invincible. ManagedUpdate switches the spawner on once the ball has climbed past
 * targetFireHeight; a catch switches it off and sets a new height. The catch that fills the bar
 * starts the carry through triggerTavora, and moveComplete ends it and sets the height again from
 * where the ball then is. Reset and continue also end a carry, but without the landing effects. No
 * fireball is thrown before the first accepted tap or after the game has ended.
 */
#include "modes/tavora/GameModeControllerTavora.h"

#include <algorithm>
#include <limits>

#include "audio/AudioModel.h"
#include "audio/ModeAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "framework/AlertDialog.h"
#include "framework/AppModel.h"
#include "framework/PrefabPool.h"
#include "levels/LevelItemStartModes.h"
#include "levels/LevelLayoutModel.h"
#include "modes/tavora/GameTimerViewTavora.h"
#include "play/ColorBall.h"
#include "play/ModeTitleView.h"
#include "playerdata/SettingsModel.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerTavora);

void GameModeControllerTavora::onEnable() {
    ManagedUpdateController::RegisterUpdate(this);
}

void GameModeControllerTavora::onDisable() {
    ManagedUpdateController::UnregisterUpdate(this);
}

void GameModeControllerTavora::init() {
    GameModeController::init();
    // Taken before a level can overwrite fireballsToTavora in setupStartItem, so the mode's own
    // count can be restored for later levels. A configured 0 or less becomes 1.
    mDefaultFireballs = std::max(1, fireballsToTavora);
    fireballsToTavora = mDefaultFireballs;
    if (tavoraEffectPrefab && !tavoraEffect) {
        tavoraEffect = engine::instantiate(tavoraEffectPrefab.get(), transform());
        // Built ahead and kept hidden until startTavoraFX shows it, so the first carry need not
        // create it.
        tavoraEffect->setActive(false);
    }
    targetFireHeight = 0.0f;
}

void GameModeControllerTavora::activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) {
    GameModeController::activate(delegate, camera);
    setupCustomUI();
    viewTutorial();
}

void GameModeControllerTavora::setupCustomUI() {
    // The bar is created once; later activations keep it, and reset shows it again after endGame
    // has hidden it.
    if (customUIParent || !customUIPrefab)
        return;
    // Looked up when not yet known: under the bare scene root the bar would sit outside every canvas.
    engine::GameObject* parent = getUIParent(true);
    customUIParent = engine::instantiate(customUIPrefab.get(), parent ? parent->transform() : nullptr);
    customUIParent->setActive(true);
    timerViewTavora = customUIParent->getComponentInChildren<GameTimerViewTavora>(true);
    // Behind the other interface elements.
    customUIParent->transform()->setAsFirstSibling();
}

void GameModeControllerTavora::viewTutorial() {
    showModeTutorial(modeTutorialPrefab.get(), forceTutorial, tutorialParent, mTutorial);
}

void GameModeControllerTavora::setupStartItem(engine::GameObject* obstacleParent) {
    GameModeController::setupStartItem(obstacleParent);
    startItemTavora = dynamic_cast<LevelItemStartTavora*>(startItem.get());
    // A level that asks for no fireballs, or for fewer than one, plays with the mode's own count.
    fireballsToTavora = startItemTavora && startItemTavora->levelFireballs > 0
                            ? startItemTavora->levelFireballs
                            : mDefaultFireballs;
    // The bar's steps have to match the count just chosen, which can differ from level to level.
    if (timerViewTavora)
        timerViewTavora->configureSteps(fireballsToTavora);
}

void GameModeControllerTavora::reset() {
    GameModeController::reset();
    if (customUIParent)
        customUIParent->setActive(true);
    if (timerViewTavora)
        timerViewTavora->reset();
    if (fireballSpawner) {
        fireballSpawner->setDelegate(this);
        fireballSpawner->reset();
        fireballSpawner->trackCamera(gameCamera.get());
        // Nothing is thrown at a ball the player has not yet set off.
        fireballSpawner->disable();
    }
    fireballsCollected = 0;
    gameEnded = false;
    playerStarted = false;
    // Comes after the counter is zeroed, because stopTavoraFX sends powerFraction to the bar: 0
    // caught shows an empty bar, while the old count would show the last run's progress.
    clearTavoraActive(false);
}

bool GameModeControllerTavora::tapStart(engine::Vec2 screenPos) {
    // A tap while the tutorial is up only puts it away: it never makes the ball jump, and the
    // tutorial, which has no button of its own, never holds the run.
    if (tutorialParent && tutorialParent->activeInHierarchy() && mTutorial && mTutorial->isShown()) {
        mTutorial->hide(true);
        return false;
    }
    if (!GameModeController::tapStart(screenPos))
        return false;
    // The first throw is timed from the first tap.
    if (!playerStarted && fireballSpawner && !gameEnded)
        fireballSpawner->reset();
    // Opens the gate in ManagedUpdate, and keeps later taps of the run from restarting the
    // spawner's timing.
    playerStarted = true;
    if (audioModel && audioModel->tapBall)
        audioModel->Play(audioModel->tapBall.get());
    return true;
}

bool GameModeControllerTavora::canCollectItem(GameSessionPrismhop* game, Collectible* item, ColorBall* ball,
                                              engine::GameObject* paddle) {
    // Fireballs skip the base class's rules altogether, so they can be caught whatever those rules
    // say about other items.
    if (item && item->type == Collectible::Type::TavoraFireball)
        return true;
    return GameModeController::canCollectItem(game, item, ball, paddle);
}

bool GameModeControllerTavora::collectItem(GameSessionPrismhop*, Collectible* item, ColorBall*,
                                           engine::GameObject*) {
    if (!item)
        return true;
    if (item->type == Collectible::Type::TavoraFireball) {
        collectFireball();
        return true;
    }
    // The switch still happens while carried, only silently.
    if (item->type == Collectible::Type::Prismhop)
        return !tavoraActive;
    return true;
}

int GameModeControllerTavora::getCollectibleCount(Collectible* item) {
    const int count = GameModeController::getCollectibleCount(item);
    // Stars count double during a carry: a star worth 1 gives 2. Other items keep their count.
    return tavoraActive && item && item->type == Collectible::Type::Star ? count * 2 : count;
}

void GameModeControllerTavora::itemSpawning(GameSessionPrismhop* game, Collectible* item) {
    itemSpawningStandard(game, item);
}

void GameModeControllerTavora::continueGame(LevelItem* hitObstacle) {
    GameModeController::continueGame(hitObstacle);
    // The fireballs caught so far are kept. With 2 of 3 caught, the bar still shows two thirds
    // after the continue.
    clearTavoraActive(false);
}

void GameModeControllerTavora::endGame() {
    GameModeController::endGame();
    gameEnded = true;
    // The summary comes next: the bar would stand over it.
    if (customUIParent)
        customUIParent->setActive(false);
    if (activeBall)
        targetFireHeight = activeBall->getPosition().y + targetTravelDist;
    if (fireballSpawner)
        fireballSpawner->disable();
}

void GameModeControllerTavora::ManagedUpdate() {
    // An active spawner needs no further check. Once it is enabled, this method does nothing until
    // a catch, the end of the game or a reset disables it.
    if (gameEnded || !playerStarted || !fireballSpawner || fireballSpawner->isActive())
        return;
    if (activeBall && activeBall->isActive && activeBall->getPosition().y > targetFireHeight)
        fireballSpawner->enable();
}

void GameModeControllerTavora::itemSpawned(BallisticSpawner*, engine::GameObject*) {
    if (audioModel && audioModel->fireballShoot)
        audioModel->Play(audioModel->fireballShoot.get());
}

bool GameModeControllerTavora::updateSafeDistance(ColorBall* ball, engine::Vec3& targetPos) {
    // On false targetPos is left untouched, so the caller must not count on a new value.
    if (!LevelLayoutModel::Instance || !ball)
        return false;
    engine::Vec3 at = ball->getPosition();
    at.z = 0.0f;
    targetPos = LevelLayoutModel::Instance->getSafeZoneOver(at, false);
    return true;
}

void GameModeControllerTavora::moveComplete(ColorBall* ball) {
    if (audioModel && audioModel->tavoraEnd)
        audioModel->Play(audioModel->tavoraEnd.get());
    clearTavoraActive(true);
    // Measured from where the ball really is, replacing the estimate made in collectFireball.
    // targetTravelDist still holds the longer-term value set there after the bar filled.
    if (ball)
        targetFireHeight = ball->getPosition().y + targetTravelDist;
}

float GameModeControllerTavora::powerFraction() const {
    // The casts keep the fraction: 1 of 3 gives about 0.33, where whole-number division would give
    // 0. The lower bound of 1 rules out dividing by zero.
    return static_cast<float>(fireballsCollected) / static_cast<float>(std::max(1, fireballsToTavora));
}

void GameModeControllerTavora::collectFireball() {
    if (audioModel && audioModel->fireballCollect)
        audioModel->Play(audioModel->fireballCollect.get());
    if (fireballCollectPrefab && activeBall) {
        // The pool is created on first need, since this may be the first thing in the mode to use
        // it.
        if (!prefabPool)
            prefabPool = std::make_unique<PrefabPool>(gameObject());
        if (engine::GameObject* fx = prefabPool->getInstance(fireballCollectPrefab.get()))
            fx->transform()->setPosition(activeBall->getPosition());
    }
    const float ballY = activeBall ? activeBall->getPosition().y : 0.0f;
    ++fireballsCollected;
    // With a count of 3, the first two catches take this branch and set the bar to 1/3 and 2/3.
    // The third makes 3 < 3 false and starts the carry.
    if (fireballsCollected < fireballsToTavora) {
        targetTravelDist = minTravelForFireballNoTavora;
        targetFireHeight = ballY + targetTravelDist;
        if (timerViewTavora) {
            timerViewTavora->setPower(powerFraction(), true);
            timerViewTavora->flashThing();
        }
        AudioModel::TriggerImpact(AudioModel::Impact::Medium);
    } else {
        if (timerViewTavora) {
            // The full value is given outright and before triggerTavora, which zeroes the counter;
            // powerFraction would return 0 after that.
            timerViewTavora->setPower(1.0f, true);
            timerViewTavora->flashThing();
        }
        triggerTavora();
        targetTravelDist = minTravelForFireballTavora;
        // The carry itself must not use up the pause between fireballs, so its distance is added.
        // With the ball at 10, a travel distance of 5 and a moveDist of 30, the next throw waits
        // until the ball is above 45.
        targetFireHeight = ballY + targetTravelDist + moveDist;
        AudioModel::TriggerImpact(AudioModel::Impact::Heavy);
    }
    // Every catch stops the throwing, whichever branch ran. ManagedUpdate starts it again above
    // the new height.
    if (fireballSpawner)
        fireballSpawner->disable();
}

void GameModeControllerTavora::triggerTavora() {
    fireballsCollected = 0;
    tavoraActive = true;
    if (audioModel) {
        if (audioModel->tavoraStart)
            audioModel->Play(audioModel->tavoraStart.get());
        if (audioModel->tavoraLoop)
            audioModel->PlayLoop(audioModel->tavoraLoop.get(), false);
    }
    if (!activeBall)
        return;
    // The largest float stands for no time limit, since the length of the move is not known here.
    // clearTavoraActive must end it, or the ball would stay invincible.
    activeBall->setInvincible(std::numeric_limits<float>::max());
    activeBall->setAlpha(0.0f);
    const engine::Vec3 from = activeBall->getPosition();
    engine::Vec3 target = from + engine::Vec3{0.0f, moveDist, 0.0f};
    // The plain target is just moveDist straight up and could lie in an obstacle, so the layout is
    // asked for a safe place. Without a layout the plain target is used.
    if (LevelLayoutModel::Instance)
        target = LevelLayoutModel::Instance->getSafeLocation(from, target, true);
    // Passing this makes the controller the move's delegate, which is how updateSafeDistance and
    // moveComplete come to be called.
    activeBall->moveTo(this, target, moveDelay, ColorBall::BallState::Ballistic, false);
    startTavoraFX();
}

void GameModeControllerTavora::startTavoraFX() {
    // Covers a carry that starts without the instance from init.
    if (!tavoraEffect && tavoraEffectPrefab)
        tavoraEffect = engine::instantiate(tavoraEffectPrefab.get(), transform());
    if (tavoraEffect && activeBall) {
        tavoraEffect->setActive(true);
        activeBall->trackPowerupObject(this, Collectible::Type::TavoraFireball, tavoraEffect.get(), false,
                                       0.0f);
    }
    if (timerViewTavora)
        timerViewTavora->setTavoraActive();
}

void GameModeControllerTavora::stopTavoraFX() {
    if (activeBall)
        activeBall->clearPowerupObject();
    // Back under the controller, so that the effect no longer hangs on the ball and can be used
    // for the next carry.
    if (tavoraEffect)
        tavoraEffect->transform()->setParent(transform(), true);
    if (timerViewTavora) {
        timerViewTavora->setTavoraInactive();
        // Shows what the counter holds now: 0 after a carry, because triggerTavora cleared it, or
        // the fireballs kept when a continue comes between carries.
        timerViewTavora->setPower(powerFraction(), true);
    }
}

// Also called by reset and continueGame when no carry is running, so each step has to work with
// nothing to undo. It must restore everything triggerTavora changed: the flag, the loop, the
// effect, the ball's alpha and its invincibility.
void GameModeControllerTavora::clearTavoraActive(bool animated) {
    tavoraActive = false;
    if (audioModel && audioModel->tavoraLoop)
        audioModel->StopLoop(audioModel->tavoraLoop.get(), false);
    stopTavoraFX();
    if (!activeBall)
        return;
    activeBall->setAlpha(1.0f);
    if (animated) {
        // This replaces the unlimited time from triggerTavora with a short one, so the ball is
        // protected just after it is let go. Without animation the protection ends at once.
        activeBall->setInvincible(invincibleAfter);
        activeBall->addForce();
    } else {
        activeBall->stopInvincible();
    }
}
