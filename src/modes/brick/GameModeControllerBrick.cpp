/*
 * Runs the brick-breaker mode from set-up to the won level. Ball hits, blasts and expired bombs
 * all end in one queue of bricks to break, which ManagedLateUpdate works off once a frame; that is
 * where the count of remaining bricks falls and the win is detected. A broken brick is not removed
 * but remembered in mBroken with its colliders off, so a reset can bring it back. A run needs
 * setupStartItem before beginGame, because the ball speed and the paddle's start position come
 * from the start item. After that a drag steers the paddle and launches each resting ball.
 */
#include "modes/brick/GameModeControllerBrick.h"

#include <algorithm>

#include "audio/AudioModel.h"
#include "audio/ModeAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/AlertDialog.h"
#include "framework/Extensions.h"
#include "framework/PrefabPool.h"
#include "framework/TimeModel.h"
#include "levels/LevelItemBrick.h"
#include "levels/LevelItemStartModes.h"
#include "obstacles/IGameControllerDelegate.h"
#include "obstacles/IGameEffects.h"
#include "obstacles/ObstacleDamageModel.h"
#include "play/ColorBall.h"
#include "play/ColorPaddle.h"
#include "play/GameTimerView.h"
#include "play/ModeTitleView.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerBrick);
ENGINE_REGISTER_COMPONENT(GameModeControllerBrick2);

using engine::Vec2;
using engine::Vec3;

namespace {

// A grey burst for a shield that breaks while its brick stays.
const engine::Color kShieldGrey{0.5f, 0.5f, 0.5f, 1.0f};

// A broken brick stays in the level, invisible, with its colliders off until the next run.
void enableBrickColliders(LevelItemBrick* brick, bool on) {
    for (auto* c : brick->gameObject()->getComponentsInChildren<engine::Collider2D>(true))
        c->setEnabled(on);
}

} // namespace

// ---- set-up ----

void GameModeControllerBrick::init() {
    instance = this;
    // Both the instance and this delegate are static, so the controller initialised last is the
    // one the bricks report to.
    LevelItemBrick::BrickModeDelegate = static_cast<ICollideGameDelegate*>(this);
    GameModeControllerBrickGrid::init();
    delayKillBricks.clear();
    delayKillBricks.reserve(4);
    mBombs.clear();
    brickGlows.clear();
    activePowerups.clear();
}

void GameModeControllerBrick::spawnPaddle() {
    // The paddle is created once and then reused, only switched on and put back at its start.
    // Without a prefab there is no paddle, which is why callers test paddle() for null.
    if (!activePaddle) {
        if (!paddlePrefab)
            return;
        activePaddle = engine::instantiate(paddlePrefab.get());
    }
    activePaddle->setActive(true);
    if (ColorPaddle* pad = paddle()) {
        pad->setDelegate(this);
        pad->teleport(getPaddleStartPosition());
        // Whether the ball takes the paddle's colour is asked per bounce.
        pad->swapAnyBallColor = false;
    }
}

ColorPaddle* GameModeControllerBrick::paddle() const {
    return activePaddle ? activePaddle->getComponentInChildren<ColorPaddle>(true) : nullptr;
}

void GameModeControllerBrick::trackBall(bool firstBall) {
    if (!readyBall())
        return;
    activeBall->ballSpeedDelegate = this;
    // For a later ball only the speed delegate is set; its colour, position and speed step stay as
    // they are.
    if (!firstBall)
        return;
    lastCollectedItem = nullptr;
    lastSafeColor = getStartColorWithLookAhead();
    activeBall->setColor(lastSafeColor);
    activeBall->teleport(getBallStartPosition());
    activeBall->setSlideSpeedStep(0, 0.0f, false);
    // Read after the teleport, so the first safe position is the start position and not where the
    // ball lay before.
    lastSafePos = activeBall->getPosition();
}

// No tap happens in this mode: the tracked ball is paused and deactivated instead.
void GameModeControllerBrick::autoTapBall() {
    // Nothing hops once the level is won.
    if (activeBall) {
        activeBall->pause(true);
        activeBall->Deactivate();
    }
}

ColorModel::Preset GameModeControllerBrick::getStartColorWithLookAhead() {
    // The start item's colour counts only if it is a real play colour: no start item, None and
    // Grey all end as Blue. startColor has to be set before the call below.
    startColor = startItem ? startItem->endlessForceSwitch : ColorModel::Preset::Blue;
    if (startColor == ColorModel::Preset::None || startColor == ColorModel::Preset::Grey)
        startColor = ColorModel::Preset::Blue;
    return getStartColorNoLookAhead();
}

void GameModeControllerBrick::reset() {
    GameModeController::reset();
    resetModeTitles();
    // Old glows go first and the pool is emptied before resetBricks. brickStandsAgain hands out
    // glows from prefabs that are in pooledPrefabs, so a glow added before deactivateAll would be
    // switched off again.
    releaseAllGlows();
    if (prefabPool)
        for (engine::GameObject* prefab : pooledPrefabs())
            prefabPool->deactivateAll(prefab);
    putAwayScheduleStars();
    activePowerups.clear();
    mBombs.clear();
    // isActiveBrick refuses every brick listed here, so a stale entry would make a restored brick
    // immune to damage in the next run.
    mBroken.clear();
    delayKillBricks.clear();
    resetBricks();
    bricksHitAudioDelay = 0.0f;
    startDropClock();
    chooseRandomTable();
}

void GameModeControllerBrick::brickStandsAgain(LevelItemBrick* brick) {
    enableBrickColliders(brick, true);
    if (brick->forcePowerup)
        addGlow(brick);
}

void GameModeControllerBrick::assignCamera(PrismhopCamera* camera) {
    GameModeController::assignCamera(camera);
    fitFixedFrame(camera);
}

void GameModeControllerBrick::beginGame() {
    spawnPaddle();
    trackBall(true);
    gameActive = true;
    gameStarted = true;
    // Simulation starts last, once trackBall has coloured and placed the ball.
    if (activeBall)
        activeBall->startSimulation();
}

void GameModeControllerBrick::setupStartItem(engine::GameObject* obstacleParent) {
    GameModeController::setupStartItem(obstacleParent);
    startItemBrick = dynamic_cast<LevelItemStartBrick*>(startItem.get());
    // Difficulty is a percentage mapped onto the speed range. With the default range of 8 to 10, a
    // difficulty of 50 gives 0.5 and a base speed of 9; anything above 100 stays at 10, and a
    // missing start item gives 8.
    const float difficulty = startItem ? std::clamp(startItem->customDifficulty / 100.0f, 0.0f, 1.0f) : 0.0f;
    ballSpeedBase = ballSpeedMinMax.x + (ballSpeedMinMax.y - ballSpeedMinMax.x) * difficulty;
}

Vec3 GameModeControllerBrick::getPaddleStartPosition() {
    // The paddle's own offset is used if the level has a brick start item, then the ball offset of
    // any other start item, then the origin.
    if (startItemBrick)
        return startItemBrick->transform()->transformPoint(startItemBrick->paddleOffset);
    if (startItem)
        return startItem->transform()->transformPoint(startItem->ballOffset);
    return {};
}

std::vector<engine::GameObject*> GameModeControllerBrick::pooledPrefabs() const {
    std::vector<engine::GameObject*> out;
    // The list holds addresses of the members, so looping over it copies no references; prefabs
    // left unset are dropped from the result.
    for (const auto* prefab : {&powerupPrefabGrow,
                               &powerupPrefabShrink,
                               &powerupPrefabFast,
                               &powerupPrefabSlow,
                               &powerupPrefabMultiball,
                               &powerupPrefabShooter,
                               &powerupPrefabSpike,
                               &powerupPrefabSwitch,
                               &powerupPrefabMagnet,
                               &powerupPrefabReset,
                               &powerupPrefabRocket,
                               &powerupPrefabTavora,
                               &powerupPrefabBomb,
                               &powerupPrefabLaserVertical,
                               &powerupPrefabLaserHorizontal,
                               &powerupPrefabLaserCross,
                               &spikeBallPrefab,
                               &rocketPrefab,
                               &bombPrefab,
                               &laserCrossPrefab,
                               &laserHorizontalPrefab,
                               &laserVerticalPrefab,
                               &brickContainsPowerupPrefab,
                               &brickContainsRocketPrefab,
                               &brickContainsBombPrefab,
                               &tavoraEffectPrefab})
        if (*prefab)
            out.push_back(prefab->get());
    return out;
}

void GameModeControllerBrick::warmupPrefabs() {
    GameModeControllerBrickGrid::warmupPrefabs();
    // The burst that clearField spawns for each item is warmed up separately with four copies. It
    // is not in pooledPrefabs, so the pool pass in reset does not switch it off.
    prefabPool->warmup(powerupLostPrefab.get(), 4);
    for (engine::GameObject* prefab : pooledPrefabs())
        prefabPool->warmup(prefab, 1);
}

// ---- input ----

std::optional<bool> GameModeControllerBrick::dragPaddle(Vec2 screenPos, bool begins) {
    ColorPaddle* pad = paddle();
    if (!pad)
        return std::nullopt;
    // Taken before the drag calls, which may move the paddle; the result compares the new target
    // with where the paddle stood.
    const float x0 = pad->body() ? pad->body()->position().x : pad->transform()->position().x;
    if (begins)
        pad->dragStart(screenPos);
    else
        pad->dragUpdate(screenPos);
    // A target exactly at the old position counts as right.
    return pad->dragTarget.x < x0;
}

bool GameModeControllerBrick::dragStart(engine::GameObject*, Vec3, Vec2 screenPos) {
    // Without a paddle the serve goes right.
    const bool left = dragPaddle(screenPos, true).value_or(false);
    bool flip = false;
    // A copy is walked, so a change to activeBalls during a launch cannot invalidate the loop.
    const std::vector<engine::Ref<ColorBall>> balls = activeBalls;
    for (const auto& ball : balls) {
        if (!ball || ball->getState() != ColorBall::BallState::Resting)
            continue;
        putAwayStartViews();
        float x = left ? -ballStartDir.x : ballStartDir.x;
        // Several resting balls fan out by turns. With the default direction and a drag to the
        // left, the first gets x = -0.707, the second 0.707, the third -0.707; y stays the same
        // for all.
        if (flip)
            x = -x;
        flip = !flip;
        ball->slideTo(Vec2{x, ballStartDir.y}.normalized());
        // The clock restarts with each launch, so time spent waiting before the serve does not
        // raise the drop chance.
        startDropClock();
    }
    return true;
}

bool GameModeControllerBrick::dragUpdate(engine::GameObject*, Vec3, Vec2 screenPos) {
    dragPaddle(screenPos, false);
    return true;
}

bool GameModeControllerBrick::dragEnd(engine::GameObject*, Vec3, Vec2 screenPos) {
    if (ColorPaddle* pad = paddle())
        pad->dragEnd(screenPos);
    return true;
}

// ---- continues and failure ----

bool GameModeControllerBrick::shouldContinue(GameSessionPrismhop* game, LevelItem*) {
    // This question has a side effect: the field is cleared whatever the answer, even when game is
    // null.
    clearField(true);
    return game && enoughBrokenToContinue();
}

void GameModeControllerBrick::continueGame(LevelItem*) {
    // Obstacles are reset even if there is no ball to go on with. mBroken is left alone, so bricks
    // already broken remain broken.
    LevelItem::resetAllOnContinue();
    if (!activeBall)
        return;
    keepActiveBallInPlay();
    if (ColorPaddle* pad = paddle()) {
        // A mode that does not position the paddle keeps it where it is, but its power-ups are
        // taken away in either case.
        if (positionsPaddle())
            pad->teleport(getPaddleStartPosition());
        pad->resetPowerups();
    }
    lastSafeColor = getStartColorWithLookAhead();
    activeBall->setColor(lastSafeColor);
    activeBall->teleport(getBallStartPosition());
    activeBall->setSlideSpeedStep(0, 0.0f, false);
    // The resting state makes the next dragStart launch this ball again.
    activeBall->setResting();
}

void GameModeControllerBrick::levelFailed() {
    clearField(true);
}

void GameModeControllerBrick::clearField(bool stars) {
    for (const auto& obj : activePowerups) {
        // Entries that are gone or already switched off get no burst.
        if (!obj || !obj->activeInHierarchy())
            continue;
        engine::GameObject* fx = spawnPooled(powerupLostPrefab.get(), obj->transform()->position());
        if (auto* s = obj->getComponentInChildren<engine::SpriteRenderer>(false))
            tintEffect(fx, s->color);
        obj->setActive(false);
    }
    activePowerups.clear();
    if (stars)
        for (Collectible* c : Collectible::ActiveSpawners)
            if (c && c->type == Collectible::Type::Star && c->isAvailable() &&
                c->collectMode != Collectible::CollectMode::Ball) {
                tintEffect(spawnPooled(powerupLostPrefab.get(), c->transform()->position()),
                           engine::Color{1.0f, 1.0f, 1.0f, 1.0f});
                c->gameObject()->setActive(false);
            }
    for (const auto& bomb : mBombs)
        if (bomb.brick)
            bomb.brick->reset();
    mBombs.clear();
    delayKillBricks.clear();
}

// ---- bricks ----

float GameModeControllerBrick::takeAudioDelay() {
    // The sum so far is returned before the new gap is added. With gaps of 0.03 and 0.05, three
    // sounds of one frame start at 0, 0.03 and 0.08.
    const float d = bricksHitAudioDelay;
    bricksHitAudioDelay += nextAudioGap();
    return d;
}

// Being active in the hierarchy is not enough, since a broken brick stays in the level; mBroken
// tells it apart.
bool GameModeControllerBrick::isActiveBrick(const LevelItemBrick* brick) const {
    return brick && brick->gameObject()->activeInHierarchy() &&
           std::find(mBroken.begin(), mBroken.end(), brick) == mBroken.end() &&
           std::find(LevelItem::ActiveItems.begin(), LevelItem::ActiveItems.end(), brick) !=
               LevelItem::ActiveItems.end();
}

void GameModeControllerBrick::ballHitBrick(IColorBall* hit, LevelItemBrick* brick) {
    ColorBall* ball = ColorBall::of(hit);
    if (!ball || !brick)
        return;
    const bool invincible = ball->isInvincible();
    // A matching colour or an invincible ball breaks the brick whatever hits it has left; any
    // other ball counts as one hit.
    const bool forceKill = invincible || ball->getColorType() == brick->colorType;
    const bool broken = brick->addHit(forceKill, 1);
    if (!broken) {
        const float d = takeAudioDelay();
        if (audioModel)
            audioModel->Play(audioModel->ballBounceBrick.get());
        hitWithoutBreak(brick, invincible, d);
        return;
    }
    // Queued bricks break only in the late update, so two balls can strike the same one within a
    // frame. A second entry would lower bricksRemain twice.
    if (inBreakQueue(brick) || !isActiveBrick(brick))
        return;
    if (audioModel)
        audioModel->Play(audioModel->ballBounceBrick.get());
    // A bomb brick gets its delay only from an ordinary ball in a mode with bombs; an invincible
    // ball queues it at once like a plain brick.
    if (!brick->isBombBrick || invincible || !hasShieldsAndBombs()) {
        killBricks.emplace_back(brick);
        return;
    }
    const bool waiting = std::any_of(mBombs.begin(), mBombs.end(),
                                     [brick](const DelayedBomb& b) { return b.brick.get() == brick; });
    // One brick has one timer: a further hit neither restarts the countdown nor adds a second one.
    if (waiting)
        return;
    mBombs.push_back({brick, bombBrickExplodeDelay});
    delayKillBricks.emplace_back(brick);
    brick->bombBrickBrokenByBall();
}

void GameModeControllerBrick::hitWithoutBreak(LevelItemBrick* brick, bool shieldBreaks, float delay) {
    // Callers decide whether the hit is strong enough: an invincible ball and anything passing
    // through damageBrick take the shield, while an ordinary ball only cracks the brick. Losing
    // the shield does not change bricksRemain.
    if (shieldBreaks && brick->isShielded() && hasShieldsAndBombs()) {
        tintEffect(spawnPooled(brickBreakPrefab.get(), brick->getBrickPosition()), kShieldGrey);
        brick->breakShield();
        if (audioModel)
            audioModel->Play(audioModel->brickBreak.get(), delay);
    } else if (audioModel) {
        audioModel->Play(audioModel->brickCrack.get(), delay);
    }
}

void GameModeControllerBrick::ballHitBoundary(IColorBall*, LevelItemBrick*) {
    if (audioModel)
        audioModel->Play(audioModel->ballBounceBoundary.get());
}

void GameModeControllerBrick::ballHitPaddle(IColorBall*, ColorPaddle*, bool, ColorModel::Preset,
                                            ColorModel::Preset, float) {
    AudioModel::TriggerImpact(AudioModel::Impact::Light);
    if (audioModel)
        audioModel->Play(audioModel->ballBouncePaddle.get());
}

void GameModeControllerBrick::brickDamaged(LevelItemBrick* brick, ObstacleDamageModel* dmg) {
    if (dmg)
        damageBrick(brick, dmg->forceKill, dmg->damage);
}

void GameModeControllerBrick::damageBrick(LevelItemBrick* brick, bool forceKill, int damage) {
    if (!brick || !isActiveBrick(brick))
        return;
    const bool broken = brick->addHit(forceKill, damage);
    const float d = takeAudioDelay();
    if (!broken) {
        hitWithoutBreak(brick, true, d);
        return;
    }
    if (audioModel)
        audioModel->Play(audioModel->brickHitByDamageable.get(), d);
    // A bomb brick hit here is queued without its delay. If its timer was already running,
    // runBombs later finds the brick broken and skips it.
    if (!inBreakQueue(brick))
        killBricks.emplace_back(brick);
}

bool GameModeControllerBrick::canRecolorBall(ColorPaddle* pad, IColorBall* hit) {
    // A lone ball may take any paddle colour. With several in play, only a ball that already has
    // one of the paddle's two colours may change, so a Grey ball stays Grey on a Blue and Gold
    // paddle.
    if (activeBalls.size() <= 1)
        return true;
    if (!pad || !hit)
        return false;
    const ColorModel::Preset c = hit->getColorType();
    return c == pad->colorL || c == pad->colorR;
}

float GameModeControllerBrick::getPaddleWidth(int step) {
    // Widths are absolute and step 1 is the first entry; steps past the end use the last. With a
    // grow list of 2.5 and 3, step 1 gives 2.5 and step 5 gives 3. An empty list falls through to
    // the normal width.
    if (step > 0 && !paddleWidthGrow.empty())
        return paddleWidthGrow[static_cast<size_t>(
            std::min<int>(step, static_cast<int>(paddleWidthGrow.size())) - 1)];
    if (step < 0 && !paddleWidthShrink.empty())
        return paddleWidthShrink[static_cast<size_t>(
            std::min<int>(-step, static_cast<int>(paddleWidthShrink.size())) - 1)];
    return paddleWidth;
}

int GameModeControllerBrick::getPaddleSizeStep(int step) {
    if (step > 0)
        return std::min(step, static_cast<int>(paddleWidthGrow.size()));
    // Shrinking steps are negative, so the limit is applied to the magnitude: with two shrink
    // widths, -5 becomes -2.
    if (step < 0)
        return -std::min(-step, static_cast<int>(paddleWidthShrink.size()));
    return 0;
}

float GameModeControllerBrick::getSpeedForStep(int step) {
    if (step <= 0 || ballSpeedupSteps.empty())
        return ballSpeedBase;
    const size_t k = static_cast<size_t>(std::min(step, static_cast<int>(ballSpeedupSteps.size())));
    // Each entry is added to the base speed on its own, not on top of the earlier ones. With base
    // 8 and steps 1 and 2.5, step 2 gives 10.5.
    return ballSpeedBase + ballSpeedupSteps[k - 1];
}

int GameModeControllerBrick::limitSpeedSteps(int targetStep) {
    return std::clamp(targetStep, 0, static_cast<int>(ballSpeedupSteps.size()));
}

// ---- the break queue ----

void GameModeControllerBrick::ManagedLateUpdate() {
    // Bombs run first so that a brick whose time is up can break in this same frame. The sound
    // delay is cleared last, letting bomb sounds line up behind those of this frame's hits.
    runBombs();
    processBreakQueue();
    bricksHitAudioDelay = 0.0f;
}

void GameModeControllerBrick::runBombs() {
    if (mBombs.empty())
        return;
    const float dt = TimeModel::Instance().deltaTime(TimeModel::Channel::Level);
    // Expired bombs are collected first and set off after the loop, so nothing that damageBrick
    // triggers can disturb the iteration over mBombs.
    std::vector<engine::Ref<LevelItemBrick>> due;
    for (auto it = mBombs.begin(); it != mBombs.end();) {
        it->timeLeft -= dt;
        if (it->timeLeft > 0.0f) {
            ++it;
            continue;
        }
        due.push_back(it->brick);
        it = mBombs.erase(it);
    }
    for (const auto& brick : due) {
        delayKillBricks.erase(std::remove(delayKillBricks.begin(), delayKillBricks.end(), brick),
                              delayKillBricks.end());
        // The brick may have been broken by something else during its delay.
        if (!isActiveBrick(brick.get()))
            continue;
        damageBrick(brick.get(), true, 99);
    }
}

void GameModeControllerBrick::processBreakQueue() {
    // The count can stay the same although the queue ran, as when only a shield or an internal
    // boundary broke; the score is then not shown again.
    const int remainBefore = bricksRemain;
    if (!breakQueuedBricks())
        return;
    // The score is the bricks broken, shown as they break and carried to the summary.
    if (bricksRemain != remainBefore)
        showBrokenScore();
    if (bricksFinishLevel() && bricksRemain <= 0 && !gameDone && gameActive)
        completeLevel();
}

float GameModeControllerBrick::breakQueuedBrick(LevelItemBrick* brick, float delay, bool canDropRandom) {
    // Must be read before breakBrick, which removes the shield.
    const bool shieldOnly = brick->isShielded();
    const float next = breakBrick(brick, delay);
    if (!shieldOnly)
        dropFromBrick(brick, !bricksFinishLevel() || canDropRandom);
    return next;
}

float GameModeControllerBrick::breakBrick(LevelItemBrick* brick, float delay) {
    releaseGlow(brick);
    if (audioModel)
        audioModel->Play(audioModel->brickBreak.get(), delay);
    const float g = nextAudioGap();
    // A shield uses up the whole break: the brick keeps its colliders, is not counted and does not
    // enter mBroken, so it can be hit again.
    if (brick->isShielded()) {
        brick->breakShield();
        return delay + g;
    }
    brick->forceKill();
    placeBreakEffect(brick);
    // Internal boundaries are not among the counted bricks, so breaking one brings the win no
    // closer.
    if (!brick->isInternalBoundary)
        --bricksRemain;
    enableBrickColliders(brick, false);
    mBroken.push_back(brick);
    return delay + g;
}

void GameModeControllerBrick::completeLevel() {
    // Fetched before activeBalls is emptied below, as the level-done effect appears at this ball.
    ColorBall* first = activeBalls.empty() ? nullptr : activeBalls.front().get();
    if (first && IGameEffects::active)
        IGameEffects::active->spawnLevelDone(first->transform());
    endAllSpikes();
    // Stars are left on the field here, because collectLooseStars still needs them at the end.
    clearField(false);
    for (const auto& ball : activeBalls)
        if (ball) {
            ball->pause(true);
            ball->Deactivate();
        }
    activeBalls.clear();
    if (gameDelegate)
        gameDelegate->levelComplete(nullptr, 1.3f, nullptr);
    collectLooseStars(false);
}
