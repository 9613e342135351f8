/*
 * Moves the lava, breaks bricks, throws rocks and remembers where the ball can continue. Ball and
 * trigger callbacks arrive first; brick hits only fill killBricks, and ManagedLateUpdate later
 * raises the lava and works through that queue. Collected items and, in endless play, plain
 * bounces record lastSafePos, lastSafeColor and lastCollectedItem, which continueGame uses to put
 * the ball back. The start item found in setupStartItem supplies the creep speed and the lava's
 * starting height in reset, so setup has to come before reset.
 */
#include "modes/lava/GameModeControllerLava.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>

#include "audio/AudioModel.h"
#include "audio/ModeAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "framework/AlertDialog.h"
#include "framework/TimeModel.h"
#include "items/Projectile.h"
#include "items/ProjectileSpawner.h"
#include "items/TriggerBoostPower.h"
#include "items/TriggerForcedBounce.h"
#include "items/TriggerModeEvent.h"
#include "items/TriggerSpeedBoost.h"
#include "items/TriggerTeleport.h"
#include "levels/Collectible.h"
#include "levels/LevelItemBrick.h"
#include "levels/LevelItemStartModes.h"
#include "levels/LevelLayoutDelegateGrid.h"
#include "levels/LevelLayoutDelegateStackVertMultipath.h"
#include "levels/LevelLayoutModel.h"
#include "obstacles/LevelItemCollider.h"
#include "obstacles/ObstacleDamageModel.h"
#include "play/ColorBall.h"
#include "play/ModeTitleView.h"
#include "play/TutorialLayer.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/SettingsModel.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerLava);

namespace {

// Lava rises by the Player channel's time, whereas eruptionSequence watches the Level channel for
// its pause.
float playerDelta() {
    return TimeModel::Instance().deltaTime(TimeModel::Channel::Player);
}

std::string lower(std::string s) {
    // tolower is undefined for negative values other than EOF, so each char goes through unsigned
    // char first.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

template <class T> bool contains(const std::vector<T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// A broken brick is no platform any more; a reset brick is one again.
void enableBrickColliders(LevelItemBrick* brick, bool on) {
    // Only a Collider2D that shares its object with a LevelItemCollider is switched; other
    // colliders under the brick keep their state.
    for (auto* ic : brick->gameObject()->getComponentsInChildren<LevelItemCollider>(true))
        if (auto* col = ic->getComponent<engine::Collider2D>())
            col->setEnabled(on);
}

} // namespace

// Pairs with onDisable: ManagedLateUpdate drives both the lava and the brick queue, so neither
// moves on while this is unregistered.
void GameModeControllerLava::onEnable() {
    ManagedUpdateController::RegisterLateUpdate(this);
}

void GameModeControllerLava::onDisable() {
    ManagedUpdateController::UnregisterLateUpdate(this);
}

void GameModeControllerLava::init() {
    instance = this;
    // Both lists hold plain pointers, so entries from an earlier run are dropped here; reserve
    // only sets aside room and is no limit on how many bricks may break.
    killBricks.clear();
    killBricks.reserve(4);
    immunityItems.clear();
    immunityItems.reserve(4);
    GameModeController::init();
}

void GameModeControllerLava::trackBall(bool firstBall) {
    GameModeController::trackBall(firstBall);
    // activeBall is read after the base call, so the bounce delegate goes to whichever ball is
    // active by then. Without it ballBounced would not be reached and endless play would record no
    // continue points.
    if (activeBall)
        activeBall->bounceDelegate = static_cast<IBounceGameDelegate*>(this);
}

void GameModeControllerLava::autoTapBall() {
    // No hops once the level is complete.
    if (!activeBall)
        return;
    activeBall->pause(true);
}

// Endless play uses endlessStartColor unless that is None. Otherwise the start item's
// endlessForceSwitch decides, with Grey, None or a missing start item all turning into Blue. The
// choice is stored in startColor before getStartColorNoLookAhead is asked for the result.
ColorModel::Preset GameModeControllerLava::getStartColorWithLookAhead() {
    using P = ColorModel::Preset;
    if (GameModeModel::isPlayingEndless() && endlessStartColor != P::None) {
        startColor = endlessStartColor;
    } else {
        P forced = startItem ? startItem->endlessForceSwitch : P::Blue;
        if (forced == P::Grey || forced == P::None)
            forced = P::Blue;
        startColor = forced;
    }
    return getStartColorNoLookAhead();
}

void GameModeControllerLava::reset() {
    GameModeController::reset();
    if (activeBall)
        activeBall->clearBoost();
    // Only the height is reset; the lava keeps its x and z. With the default offset of -1, a start
    // item at y 4 puts the lava at y 3.
    setLavaHeight(lavaStartPosition().y);
    Projectile::resetAll();
    // A lava start item overwrites the creep speed; with any other start item the value already in
    // the field stays in force.
    if (startItemLava)
        lavaCreepSpeed = startItemLava->lavaCreepSpeed;
    // The queue is emptied before resetBricks, so a brick hit just before the reset is not broken
    // again right after being restored.
    killBricks.clear();
    immunityItems.clear();
    resetBricks();
}

void GameModeControllerLava::resetBricks() {
    for (LevelItem* item : LevelItem::ActiveItems) {
        auto* brick = dynamic_cast<LevelItemBrick*>(item);
        if (!brick)
            continue;
        // Set before the boundary test, so boundary bricks report their hits here too although
        // they are neither reset nor given back their colliders.
        brick->gameDelegate = static_cast<ICollideGameDelegate*>(this);
        if (brick->isBoundary)
            continue;
        brick->reset();
        // Undoes breakQueuedBricks, which switches these colliders off when the brick breaks.
        enableBrickColliders(brick, true);
    }
}

void GameModeControllerLava::activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) {
    GameModeController::activate(delegate, camera);
    // The tutorial's checkpoint is the level mode's, for the endless variant too.
    if (modeTutorialPrefab &&
        (forceTutorial || !SettingsModel::checkCheckpoint(AppModel::Mode::Lava, true))) {
        // The layer and dialog are created once and kept; later activations only show them again.
        if (!tutorialParent) {
            engine::GameObject* layer = tutorialLayer(getUIParent(false));
            tutorialParent =
                engine::instantiate(modeTutorialPrefab.get(), layer ? layer->transform() : nullptr);
            modeTutorial = tutorialParent->getComponentInChildren<AlertDialog>(true);
        }
        tutorialParent->setActive(true);
        if (modeTutorial)
            modeTutorial->show(true);
    }
}

void GameModeControllerLava::assignCamera(PrismhopCamera* camera) {
    GameModeController::assignCamera(camera);
    if (camera)
        camera->enableBoundary(false);
}

// Has to agree with setupLayoutDelegate: both test for endless play, and the style named here must
// match the delegate built there.
LevelLayoutStyle GameModeControllerLava::getLayoutStyle() {
    return GameModeModel::isPlayingEndless() ? LevelLayoutStyle::StackVerticalMultipath : layoutStyle;
}

void GameModeControllerLava::setupLayoutDelegate() {
    if (GameModeModel::isPlayingEndless()) {
        auto stack = std::make_shared<LevelLayoutDelegateStackVertMultipath>();
        stack->setStartPosition(0.0f);
        layoutDelegate = stack;
    } else {
        layoutDelegate = std::make_shared<LevelLayoutDelegateGrid>();
    }
}

void GameModeControllerLava::setupStartItem(engine::GameObject* obstacleParent) {
    TriggerModeEvent::setAllDelegates(this);
    TriggerBoostPower::setAllDelegates(this);
    TriggerSpeedBoost::setAllDelegates(this);
    TriggerForcedBounce::setAllDelegates(this);
    TriggerTeleport::setAllDelegates(this);
    // The base call comes before the cast because startItem is read right after it. The result is
    // null for a start item of another kind, and reset then leaves lavaCreepSpeed alone.
    GameModeController::setupStartItem(obstacleParent);
    startItemLava = dynamic_cast<LevelItemStartLava*>(startItem.get());
}

void GameModeControllerLava::warmupPrefabs() {
    GameModeController::warmupPrefabs();
    // One break effect is prepared in advance, so the first broken brick can take it from the
    // pool.
    if (brickBreakPrefab && prefabPool)
        prefabPool->warmup(brickBreakPrefab.get(), 1);
}

void GameModeControllerLava::itemSpawning(GameSessionPrismhop* game, Collectible* item) {
    itemSpawningStandard(game, item);
}

// Records a continue point, but only from a safe switcher or star. The position comes from the
// item, the colour from activeBall rather than from the ball passed in.
void GameModeControllerLava::itemCollected(Collectible* item, ColorBall* ball, engine::GameObject* paddle) {
    if (!item || !item->isSafe)
        return;
    if (item->type != Collectible::Type::Prismhop && item->type != Collectible::Type::Star)
        return;
    lastCollectedItem = item;
    lastSafePos = item->transform()->position();
    if (activeBall)
        lastSafeColor = activeBall->colorType;
}

bool GameModeControllerLava::dragStart(engine::GameObject*, engine::Vec3, engine::Vec2 screenPos) {
    if (!activeBall)
        return true;
    // A resting ball is set bouncing by the touch. If it is bouncing already, the touch ends its
    // invincibility instead, which is how the unlimited protection given by continueGame runs out.
    if (activeBall->getState() == ColorBall::BallState::Resting)
        activeBall->startBouncing(this);
    else if (activeBall->getState() == ColorBall::BallState::Bouncing)
        activeBall->stopInvincible();
    activeBall->dragStart(screenPos);
    if (tutorialParent && tutorialParent->activeSelf() && modeTutorial)
        modeTutorial->hide(true);
    return true;
}

bool GameModeControllerLava::dragUpdate(engine::GameObject*, engine::Vec3, engine::Vec2 screenPos) {
    if (activeBall)
        activeBall->dragUpdate(screenPos);
    return true;
}

bool GameModeControllerLava::dragEnd(engine::GameObject*, engine::Vec3, engine::Vec2 screenPos) {
    if (activeBall)
        activeBall->dragEnd(screenPos);
    return true;
}

// Endless pieces appear while the mode is running, so their bricks and event triggers are
// connected here; otherwise their hits and eruptions would not reach this controller.
void GameModeControllerLava::endlessItemSpawned(LevelItem* item) {
    if (!item)
        return;
    for (auto* brick : item->gameObject()->getComponentsInChildren<LevelItemBrick>(true))
        brick->gameDelegate = static_cast<ICollideGameDelegate*>(this);
    for (auto* trigger : item->gameObject()->getComponentsInChildren<TriggerModeEvent>(true))
        trigger->setGameDelegate(this);
}

// Restores the level first, then the ball, the camera and finally the lava. The order matters: the
// lava limit is measured from the ball's position after the teleport. Without an active ball only
// the level part is done.
void GameModeControllerLava::continueGame(LevelItem* hitObstacle) {
    LevelItem::resetAllOnContinue();
    for (LevelItem* item : LevelItem::ActiveItems) {
        auto* brick = dynamic_cast<LevelItemBrick*>(item);
        if (brick && !brick->isBoundary) {
            brick->reset();
            enableBrickColliders(brick, true);
        }
    }
    if (!activeBall)
        return;
    // The ball may have been taken off the list when it was lost; the search keeps it from being
    // listed twice.
    if (std::find(activeBalls.begin(), activeBalls.end(), activeBall) == activeBalls.end())
        activeBalls.push_back(activeBall);
    // lastCollectedItem may be null, as it is after an endless bounce; without a layout model the
    // recorded position is used as it is.
    const engine::Vec3 point =
        LevelLayoutModel::Instance
            ? LevelLayoutModel::Instance->getSafeLocation(lastSafePos, lastCollectedItem.get())
            : lastSafePos;
    activeBall->setColor(lastSafeColor);
    activeBall->teleport(point);
    if (gameCamera) {
        gameCamera->trackObject(activeBall->gameObject());
        const engine::Vec3 cam = gameCamera->transform()->position();
        // The camera jumps to the ball's height but keeps its x and z. A slow pan would leave
        // updateLava judging the lava against a view far from the ball.
        gameCamera->snapToPosition({cam.x, point.y, cam.z});
    }
    // The largest float stands for no time limit; the protection lasts until dragStart calls
    // stopInvincible on the bouncing ball.
    activeBall->setInvincible(std::numeric_limits<float>::max());
    // The lava is only ever lowered here. With lavaContinueMax at 5 and the ball at y 20 the limit
    // is 15: lava at 18 drops to 15, lava at 12 stays where it is.
    const float floor = activeBall->getPosition().y - lavaContinueMax;
    if (lavaHeight() > floor)
        setLavaHeight(floor);
}

engine::GameObject* GameModeControllerLava::gameContinued(bool backgroundContinue) {
    engine::GameObject* fx = GameModeController::gameContinued(backgroundContinue);
    // A background continue leaves the ball as it is. Otherwise it is released from its pause and
    // given the unlimited protection again, unless the game is already done.
    if (!backgroundContinue && activeBall && !gameDone) {
        activeBall->unpause();
        activeBall->setInvincible(std::numeric_limits<float>::max());
    }
    return fx;
}

bool GameModeControllerLava::shouldObstacleKill(ColorBall*, LevelItem* obstacle) {
    // Compares the obstacle itself with the list, and a null obstacle always kills. The list is
    // rebuilt on each after-frame step, so the protection is brief.
    return !obstacle || !contains(immunityItems, obstacle);
}

// ---- ball ----

void GameModeControllerLava::ballBounced(ColorBall* ball) {
    if (audioModel)
        audioModel->Play(audioModel->tapBall.get());
    if (!GameModeModel::isPlayingEndless() || !ball)
        return;
    // Endless play continues from the last bounce, so the item is cleared and an older pickup
    // cannot influence getSafeLocation. The offset lifts the point off the platform: a bounce at y
    // 12 is stored as 12.5 by default.
    lastCollectedItem = nullptr;
    if (activeBall)
        lastSafeColor = activeBall->colorType;
    lastSafePos = ball->getPosition() + endlessSafePosOffset;
}

void GameModeControllerLava::ballEnteredBoost(IColorBall*, engine::GameObject*) {
    AudioModel::TriggerImpact(AudioModel::Impact::Light);
}

void GameModeControllerLava::ballEnteredTeleport(IColorBall*, engine::GameObject*) {
    AudioModel::TriggerImpact(AudioModel::Impact::Light);
}

// ---- bricks ----

void GameModeControllerLava::queueBrick(LevelItemBrick* brick) {
    // A brick may be hit more than once before the queue is worked through; the check keeps it
    // from playing its break sound and effect twice.
    if (!contains(killBricks, brick))
        killBricks.push_back(brick);
}

void GameModeControllerLava::ballHitBrick(IColorBall*, LevelItemBrick* brick) {
    // One hit a landing, whatever the colours.
    if (brick && brick->addHit(false, 1))
        queueBrick(brick);
    if (audioModel)
        audioModel->Play(audioModel->tapBall.get());
}

// Unlike a landing, which counts as one plain hit, an obstacle brings its own damage and may force
// the break. Both end in the same queue.
void GameModeControllerLava::brickDamaged(LevelItemBrick* brick, ObstacleDamageModel* dmg) {
    if (brick && dmg && brick->addHit(dmg->forceKill, dmg->damage))
        queueBrick(brick);
}

void GameModeControllerLava::breakQueuedBricks() {
    // Cleared even when no brick is waiting, so the protection from the previous step ends here.
    // Bricks broken below then form the new list.
    immunityItems.clear();
    for (LevelItemBrick* brick : killBricks) {
        if (audioModel)
            audioModel->Play(audioModel->brickBreak.get());
        brick->forceKill();
        // The colliders go off here rather than in the hit callback, so the landing that broke the
        // brick is finished before the platform disappears.
        enableBrickColliders(brick, false);
        if (brick->unhideWhenBroken)
            immunityItems.push_back(brick);
        if (brickBreakPrefab && prefabPool)
            if (engine::GameObject* fx = prefabPool->getInstance(brickBreakPrefab.get()))
                fx->transform()->setPosition(brick->getBrickPosition());
    }
    killBricks.clear();
}

// ---- lava ----

float GameModeControllerLava::lavaHeight() const {
    // Without a lavaParent the height reads as 0 and setLavaHeight does nothing, so a level can do
    // without lava.
    return lavaParent ? lavaParent->position().y : 0.0f;
}

void GameModeControllerLava::setLavaHeight(float y) {
    if (!lavaParent)
        return;
    engine::Vec3 p = lavaParent->position();
    p.y = y;
    lavaParent->setPosition(p);
}

engine::Vec3 GameModeControllerLava::lavaStartPosition() const {
    if (!startItem)
        return lavaStartOffset;
    return startItem->transform()->position() + lavaStartOffset;
}

// Picks one of three cases by where the surface lies against the visible range: below it the lava
// catches up, above it it is put on the top edge, and inside it creeps at the normal or
// end-of-game speed.
void GameModeControllerLava::updateLava(float dt) {
    if (!lavaParent || !gameCamera)
        return;
    const engine::Vec2 view = gameCamera->getVisibleBounds();
    const float bottom = view.x;
    const float top = view.y;
    float y = lavaHeight();
    if (y < bottom) {
        const float span = lavaOffscreenDistMinMax.y - lavaOffscreenDistMinMax.x;
        // t runs from 0 to 1 across the distance range. With the defaults and a view bottom of 10,
        // lava at 8.5 is 1.5 behind, giving t = 0.5 and a speed of 3. An empty range skips the
        // division and uses full speed.
        const float t =
            span > 0.0f ? std::clamp((bottom - y - lavaOffscreenDistMinMax.x) / span, 0.0f, 1.0f) : 1.0f;
        // The creep speed is the lower limit, so lava out of view is not slower than lava in view
        // during play.
        const float speed = std::max(lavaOffscreenSpeedMinMax.x +
                                         t * (lavaOffscreenSpeedMinMax.y - lavaOffscreenSpeedMinMax.x),
                                     lavaCreepSpeed);
        y += speed * dt;
    } else if (y > top) {
        y = top;
    } else {
        y += (gameDone ? lavaCreepSpeedEnd : lavaCreepSpeed) * dt;
    }
    setLavaHeight(y);
}

void GameModeControllerLava::ManagedLateUpdate() {
    // Lava moves only while the ball bounces, so a resting ball can wait without being caught. The
    // brick queue below is worked through in any state.
    if (gameStarted && activeBall && activeBall->getState() == ColorBall::BallState::Bouncing)
        updateLava(playerDelta());
    if (engine::Input::getKeyDown(engine::KeyCode::S) && SettingsModel::debugFeaturesAllowed())
        spawnDebugRock();
    breakQueuedBricks();
}

// ---- eruptions ----

void GameModeControllerLava::ballEnteredModeTrigger(IColorBall* ball, TriggerModeEvent* trigger) {
    GameModeController::ballEnteredModeTrigger(ball, trigger);
    if (!trigger)
        return;
    // Lower case on both sides lets the event name be written in any mix of capitals.
    const std::string name = lower(trigger->eventName);
    if (name == "eruption") {
        if (gameCamera)
            gameCamera->startShake(trigger->eventValue > 0);
    } else if (name == "eruptionscreen") {
        const engine::Vec3 v = trigger->eventVector;
        // Above 1, x is a number of rocks and y the wait between them: x = 3 starts a sequence of
        // three. At 1 or below one rock comes at once, with z as the shake level.
        if (v.x > 1.0f)
            startRoutine(eruptionSequence(static_cast<int>(std::floor(v.x)), trigger->eventValue, v.x, v.y));
        else
            screenEruption(trigger->eventValue, v.z);
    }
}

engine::Routine GameModeControllerLava::eruptionSequence(int count, int direction, float shakeLevel,
                                                         float wait) {
    for (int i = 0; i < count; ++i) {
        // Checked before each rock, so a level paused during the sequence holds back the next one
        // instead of dropping it.
        co_await engine::until([] { return !TimeModel::Instance().isPaused(TimeModel::Channel::Level); });
        screenEruption(direction, shakeLevel);
        co_await engine::wait(wait);
    }
}

void GameModeControllerLava::screenEruption(int direction, float shakeLevel) {
    // Below 1 there is no shake, from 1 up to 2 startShake gets false, and from 2 on it gets true.
    // The shake needs no rock spawner, so it comes before that check.
    if (gameCamera && shakeLevel >= 1.0f)
        gameCamera->startShake(shakeLevel >= 2.0f);
    if (!lavaRockSpawner)
        return;
    switch (direction) {
    case 0:
        lavaRockSpawner->spawnFromScreen(FireAngle::Top, nullptr);
        break;
    case 1:
        lavaRockSpawner->spawnFromScreen(FireAngle::Left, nullptr);
        break;
    case 2:
        lavaRockSpawner->spawnFromScreen(FireAngle::Bottom, nullptr);
        break;
    case 3:
        lavaRockSpawner->spawnFromScreen(FireAngle::Right, nullptr);
        break;
    default:
        break;
    }
}

void GameModeControllerLava::spawnDebugRock() {
    if (!lavaRockSpawner)
        return;
    // Stepping before use makes the first call pick index 1, so the edges come as Top, Right,
    // Left, Bottom and then repeat. The modulus must match the length of the table.
    spawnPos = (spawnPos + 1) % 4;
    static constexpr FireAngle order[] = {FireAngle::Bottom, FireAngle::Top, FireAngle::Right,
                                          FireAngle::Left};
    lavaRockSpawner->spawnFromScreen(order[spawnPos], nullptr);
}
