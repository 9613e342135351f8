/*
 * Runs a mode in which the ball rests on a spawn point, is fired at bricks by a tap and moves on
 * to another point after a break. ballHitBrick only queues a broken brick and pauses the ball;
 * ManagedLateUpdate works the queue, then completes the level or starts the move, which waits a
 * frame. currSpawn, bricksRemain and ballDestroyed tie these steps together. On the secret tier
 * clearing the bricks does not complete the level: a trigger puts the ball in a ship that flies
 * upward, and flyingTheShip then changes how taps, continues and reset behave.
 */
#include "modes/valentines/GameModeControllerValentines.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "audio/ModeAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "framework/AlertDialog.h"
#include "framework/RandomModel.h"
#include "framework/TimeModel.h"
#include "framework/debug/CustomDebug.h"
#include "items/TriggerEndGoal.h"
#include "items/TriggerForcedBounce.h"
#include "items/TriggerModeEvent.h"
#include "items/TriggerTeleport.h"
#include "levels/Collectible.h"
#include "levels/ObstacleSpawner.h"
#include "modes/valentines/LevelItemValentinesBrick.h"
#include "modes/valentines/ValentinesSpawnPoint.h"
#include "obstacles/IGameEffects.h"
#include "obstacles/ObstacleTargetFollow.h"
#include "play/ColorBall.h"
#include "play/GameTimerView.h"
#include "play/ModeTitleView.h"
#include "playerdata/ProgressModel.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerValentines);

using engine::Vec3;
using Tier = GameModeModelTypes::LevelDifficulty;

namespace {

// The cast to unsigned char is needed because tolower is undefined for negative values other than
// EOF, which a plain char can hold.
std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool secretTier() {
    return AppModel::ActiveDifficulty == Tier::Secret;
}

} // namespace

// Returns a separate list, so a caller can go on walking it even if ActiveItems changes meanwhile.
std::vector<LevelItemValentinesBrick*> GameModeControllerValentines::activeTargets() const {
    std::vector<LevelItemValentinesBrick*> out;
    for (LevelItem* item : LevelItem::ActiveItems)
        if (auto* brick = dynamic_cast<LevelItemValentinesBrick*>(item))
            out.push_back(brick);
    return out;
}

// False for null, for a brick switched off in the hierarchy and for one already destroyed, even if
// its object is still active.
bool GameModeControllerValentines::isActiveBrick(const LevelItemBrick* brick) const {
    return brick && brick->gameObject()->activeInHierarchy() && !brick->hasBeenDestroyed();
}

// ---- set-up ----

void GameModeControllerValentines::init() {
    instance = this;
    GameModeControllerBrickGrid::init();
    // The aim mark is made once and kept hidden until updateAimFX puts it on a spawn point.
    if (aimFXPrefab && !aimFXParent) {
        aimFXParent = engine::instantiate(aimFXPrefab.get(), transform());
        aimFXParent->setActive(false);
    }
}

void GameModeControllerValentines::activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) {
    GameModeControllerBrickGrid::activate(delegate, camera);
    starsChecked = 0;
    // Stars that spawn before beginGame are left as they are: itemSpawning returns early while
    // this is false.
    enableReplacement = false;
}

void GameModeControllerValentines::assignCamera(PrismhopCamera* camera) {
    GameModeController::assignCamera(camera);
    if (camera)
        startRoutine(updateCameraBounds());
}

// Serves two cases: a newly assigned camera, and the return from the ship flight, which had
// switched the kill edges off.
engine::Routine GameModeControllerValentines::updateCameraBounds() {
    PrismhopCamera* camera = gameCamera.get();
    if (!camera)
        co_return;
    fitFixedFrame(camera);
    co_await engine::nextFrame();
    // A shot off the side of the view is lost.
    if (gameCamera)
        gameCamera->enableKill();
}

void GameModeControllerValentines::setupStartItem(engine::GameObject* obstacleParent) {
    TriggerModeEvent::setAllDelegates(this);
    TriggerForcedBounce::setAllDelegates(this);
    TriggerTeleport::setAllDelegates(this);
    GameModeController::setupStartItem(obstacleParent);
}

// ---- runs ----

void GameModeControllerValentines::reset() {
    GameModeController::reset();
    starsChecked = 0;
    ballDestroyed = false;
    runawayHit = false;
    // Only a run that boarded the ship has moved it under the ball, so only then does it need
    // putting back.
    if (flyingTheShip)
        resetSecretLevel();
    resetModeTitles();
    putAwayScheduleStars();
    Tavora::ObstacleSpawner::ActiveSpawners::forEach([](Tavora::ObstacleSpawner* s) { s->reset(); });
    const std::vector<LevelItemValentinesBrick*> bricks = activeTargets();
    resetBricks();
    ValentinesSpawnPoint::linkTargets(bricks);
    ValentinesSpawnPoint::ResetSpawnPoints();
    // Zero is just where the search starts; getSpawnPoint moves on if the first point has nothing
    // left to shoot at.
    currSpawn = 0;
}

void GameModeControllerValentines::beginGame() {
    // The ball is placed before its simulation starts, so it does not start from wherever the last
    // run left it.
    trackBall(true);
    gameActive = true;
    gameStarted = true;
    if (activeBall)
        activeBall->startSimulation();
    starsChecked = 0;
    enableReplacement = true;
    setBackgroundByTier();
}

// Switches off all three backgrounds before one goes on, so a change of tier cannot leave two
// showing. Hard, Secret and Bonus share the hard one, Medium has its own and other tiers get the
// easy one. An unset background is skipped.
void GameModeControllerValentines::setBackgroundByTier() {
    for (engine::GameObject* bg : {easyBackground.get(), medBackground.get(), hardBackground.get()})
        if (bg)
            bg->setActive(false);
    engine::GameObject* chosen = easyBackground.get();
    if (AppModel::ActiveDifficulty == Tier::Hard || AppModel::ActiveDifficulty == Tier::Secret ||
        AppModel::ActiveDifficulty == Tier::Bonus)
        chosen = hardBackground.get();
    else if (AppModel::ActiveDifficulty == Tier::Medium)
        chosen = medBackground.get();
    if (chosen)
        chosen->setActive(true);
}

void GameModeControllerValentines::trackBall(bool firstBall) {
    if (!readyBall())
        return;
    // Only a first ball is placed here. After a break, moveBallToNextSpawn advances currSpawn and
    // does the placing.
    if (firstBall) {
        currSpawn = 0;
        setBallAtSpawnPoint();
    }
}

void GameModeControllerValentines::autoTapBall() {
    if (!activeBall)
        return;
    // The ball may still be a child of a spawn point, and would go on riding it if it were not
    // detached before the move.
    activeBall->transform()->setParent(nullptr);
    activeBall->teleport({0.0f, 4.0f, 0.0f});
    activeBall->transform()->setRotation(engine::Quat::identity());
    GameModeController::autoTapBall();
}

// ---- spawn points ----

ValentinesSpawnPoint* GameModeControllerValentines::getSpawnPoint() {
    // Searches from currSpawn for a point that still has brick targets or any other target, and
    // leaves currSpawn on it. An index past the end wraps: with three points and the last one used
    // up, 2 becomes 3 and then 0. Callers zero runawayCounter first, since it bounds the search.
    // Null means an empty list or a failed run.
    auto& points = ValentinesSpawnPoint::spawnPoints();
    if (points.empty())
        return nullptr;
    while (true) {
        if (currSpawn < 0 || currSpawn >= static_cast<int>(points.size()))
            currSpawn = 0;
        ValentinesSpawnPoint* point = points[static_cast<size_t>(currSpawn)];
        if (point->hasActiveTargets() || !point->nonBrickTargets.empty())
            return point;
        ++runawayCounter;
        ++currSpawn;
        // Without this limit the loop would never end once no point had a target, because the
        // index keeps wrapping.
        if (runawayCounter >= kRunawayLimit) {
            // Broken level data: no point has anything left to shoot at. Winning here would pay the
            // player for nothing, so the run ends as failed.
            CustomDebug::LogError("Runaway condition hit in getSpawnPoint.");
            failRun();
            return nullptr;
        }
    }
}

void GameModeControllerValentines::failRun() {
    // Set before the delegate hears of the failure, so that shouldContinue already refuses if it
    // is asked during that call.
    runawayHit = true;
    if (gameDelegate && !gameDone && gameActive)
        gameDelegate->levelFailed();
}

// Detaches, teleports, then attaches with the world position kept, so the ball lands on the point
// and rides along if the point moves. The caller chooses the point and the colour.
void GameModeControllerValentines::placeBallAt(ValentinesSpawnPoint* point, ColorModel::Preset color) {
    if (!activeBall || !point)
        return;
    activeBall->setColor(color);
    const Vec3 at = point->transform()->position();
    activeBall->transform()->setParent(nullptr);
    activeBall->teleport(at);
    activeBall->transform()->setParent(point->transform(), true);
    activeBall->transform()->setLocalRotation(engine::Quat::identity());
    // The physics body gets the same world angle as the transform, so that the two agree on where
    // the ball faces.
    if (activeBall->mRB)
        activeBall->mRB->setRotation(point->transform()->eulerAngles().z);
}

void GameModeControllerValentines::setBallAtSpawnPoint() {
    runawayCounter = 0;
    ValentinesSpawnPoint* point = getSpawnPoint();
    if (!point) {
        // With runawayHit set, getSpawnPoint has already logged the error and failed the run;
        // otherwise the null came from an empty list.
        if (!runawayHit)
            CustomDebug::LogError("Spawn points list empty. Error.");
        return;
    }
    ColorModel::Preset color = point->getNextBallColor();
    // With no colour on offer the ball takes the last one that was handed out, so it is still
    // placed and can be fired.
    if (color == ColorModel::Preset::None) {
        CustomDebug::LogWarning("Spawn point's active or affiliated targets list empty.");
        color = lastSafeColor;
    }
    lastSafeColor = color;
    placeBallAt(point, color);
    updateAimFX(point->transform(), color);
}

// Puts the ball back for a continue. Unlike setBallAtSpawnPoint it keeps the ball's colour, and it
// hides the aim mark until the delayed routine shows it again.
void GameModeControllerValentines::setBallAtSpawnContinue() {
    runawayCounter = 0;
    ValentinesSpawnPoint* point = getSpawnPoint();
    if (!point || !activeBall)
        return;
    placeBallAt(point, activeBall->colorType);
    if (aimFXParent)
        aimFXParent->setActive(false);
    // The routine reads the parent from this member after its wait, so it must be set before the
    // routine starts.
    mAimAfterSpawnParent = point->transform();
    startRoutine(updateAimFXAfterSpawn(activeBall->colorType));
}

void GameModeControllerValentines::updateAimFX(engine::Transform* parent, ColorModel::Preset color) {
    // It rides on the spawn point; a level that went with its points took it along.
    if (!aimFXParent && aimFXPrefab)
        aimFXParent = engine::instantiate(aimFXPrefab.get(), transform());
    if (!aimFXParent || !parent)
        return;
    aimFXParent->transform()->setParent(parent, false);
    aimFXParent->transform()->setLocalPosition({});
    aimFXParent->transform()->setLocalRotation(engine::Quat::identity());
    aimFXParent->setActive(true);
    const engine::Color c = ColorModel::getColor(color, false);
    tintAimFX(c);
    if (auto* ps = aimFXParent->getComponentInChildren<engine::ParticleSystem>(true)) {
        // A new start colour does not touch particles already alive, so the old ones are cleared
        // and one is emitted at once in the new colour.
        ps->main.startColor = c;
        ps->stop();
        ps->clear();
        ps->play();
        ps->emit(1);
    }
}

engine::Routine GameModeControllerValentines::updateAimFXAfterSpawn(ColorModel::Preset color) {
    co_await engine::wait(1.5);
    updateAimFX(mAimAfterSpawnParent.get(), color);
}

// ---- the shot ----

bool GameModeControllerValentines::tapStart(engine::Vec2) {
    // One shot at a time: a ball that is not resting refuses the tap, as do the ship flight and a
    // finished game.
    if (flyingTheShip || !activeBall || activeBall->getState() != ColorBall::BallState::Resting || gameDone)
        return false;
    putAwayStartViews();
    if (audioModel)
        audioModel->Play(audioModel->tapBall.get());
    // Detaching with the world pose kept lets the shot leave from where the spawn point had
    // carried the ball, facing the same way.
    activeBall->transform()->setParent(nullptr, true);
    activeBall->setThrustActive(true);
    if (aimFXParent)
        aimFXParent->setActive(false);
    return true;
}

void GameModeControllerValentines::ballEnteredBoost(IColorBall*, engine::GameObject* zone) {
    if (audioModel)
        audioModel->Play(audioModel->ballHitSpeedupTrigger.get());
    if (!activeBall || !zone)
        return;
    // The new heading is the zone's rotation plus the bounce's own adjustment, whatever way the
    // ball came in. A zone at 30 degrees with an adjustment of 90 sends it off at 120.
    Vec3 euler = zone->transform()->eulerAngles();
    if (auto* bounce = zone->getComponent<TriggerForcedBounce>())
        euler = euler + bounce->bounceAxisAdjustment;
    activeBall->transform()->setRotation(engine::Quat::euler(euler));
    if (activeBall->mRB)
        activeBall->mRB->setRotation(euler.z);
    activeBall->setThrustActive(true);
}

void GameModeControllerValentines::ballEnteredTeleport(IColorBall*, engine::GameObject* zone) {
    if (audioModel)
        audioModel->Play(audioModel->ballTeleported.get());
    auto* tp = zone ? zone->getComponent<TriggerTeleport>() : nullptr;
    // Stored as null when the zone names no exit; changeDirectionPostTeleport then keeps the
    // ball's own heading.
    mTeleportExit = tp && tp->exitTransform ? tp->exitTransform.get() : nullptr;
    startRoutine(changeDirectionPostTeleport());
}

engine::Routine GameModeControllerValentines::changeDirectionPostTeleport() {
    ColorBall* ball = activeBall.get();
    if (!ball)
        co_return;
    // Thrust stays off for a frame while the heading changes, so the ball is not driven on in its
    // old direction. The ball is looked up again after the wait because it may be gone.
    ball->setThrustActive(false);
    co_await engine::nextFrame();
    if (!activeBall)
        co_return;
    engine::Transform* exit = mTeleportExit.get();
    const float z = exit ? exit->eulerAngles().z : activeBall->transform()->eulerAngles().z;
    activeBall->transform()->setRotation(engine::Quat::euler(0.0f, 0.0f, z));
    if (activeBall->mRB)
        activeBall->mRB->setRotation(z);
    activeBall->setThrustActive(true);
}

// ---- bricks ----

void GameModeControllerValentines::ballHitBrick(IColorBall* ball, LevelItemBrick* brick) {
    if (!ball || !brick || brick->isBoundary)
        return;
    // The first argument tells the brick whether the ball's colour matches its own. Only a hit
    // that breaks it goes on to the queue; any other is reported to the delegate as an obstacle
    // hit.
    const bool broken = brick->addHit(ball->getColorType() == brick->colorType, 1);
    if (!broken) {
        if (gameDelegate)
            gameDelegate->hitObstacle(ball, brick);
        return;
    }
    // Several contacts can report the same brick before the queue is worked, and a second entry
    // would count it twice.
    if (inBreakQueue(brick))
        return;
    if (audioModel)
        audioModel->Play(audioModel->hitNode.get());
    killBricks.emplace_back(brick);
    // The ball is held where it struck until moveBallToNextSpawn unpauses it.
    if (activeBall && activeBall.get() == ball) {
        activeBall->transform()->setParent(nullptr);
        activeBall->pause(true);
    }
}

void GameModeControllerValentines::ManagedLateUpdate() {
    processBreakQueue();
    // The palette of the run may come after the ball was placed: the mark follows the ball's look.
    if (aimFXParent && aimFXParent->activeSelf() && activeBall && activeBall->sprite) {
        const engine::Color c = activeBall->sprite->color;
        // Alpha is left out of the comparison because tintAimFX keeps each sprite's own. The
        // sprites are touched only when the colour has changed.
        if (c.r != mAimColor.r || c.g != mAimColor.g || c.b != mAimColor.b)
            tintAimFX(c);
    }
}

void GameModeControllerValentines::tintAimFX(engine::Color c) {
    mAimColor = c;
    if (!aimFXParent)
        return;
    for (auto* r : aimFXParent->getComponentsInChildren<engine::SpriteRenderer>(true)) {
        engine::Color tinted = c;
        // Each sprite keeps its own transparency, so parts drawn faint stay faint in the new
        // colour.
        tinted.a = r->color.a;
        r->setColor(tinted);
    }
}

void GameModeControllerValentines::processBreakQueue() {
    if (!breakQueuedBricks())
        return;
    // On the secret tier an empty board does not end the level. The ball moves on instead, to a
    // point whose targets are not bricks.
    if (bricksRemain <= 0 && gameDelegate && !secretTier()) {
        completeLevel();
        return;
    }
    // In the ship the ball must not be pulled back to a spawn point once the last bricks are gone.
    if (bricksRemain <= 0 && flyingTheShip)
        return;
    startRoutine(moveBallToNextSpawn());
}

float GameModeControllerValentines::breakQueuedBrick(LevelItemBrick* brick, float delay, bool canDropRandom) {
    // The brick is broken before anything is dropped from it, and the returned value is the sound
    // delay for the next brick.
    const float next = brickBroke(brick, delay);
    spawnStuffFromBrick(brick, canDropRandom);
    return next;
}

float GameModeControllerValentines::brickBroke(LevelItemBrick* brick, float audioDelay) {
    if (audioModel)
        audioModel->Play(audioModel->hitNode.get(), audioDelay);
    const float gap = nextAudioGap();
    brick->forceKill();
    auto* target = dynamic_cast<LevelItemValentinesBrick*>(brick);
    // The collider goes off and the brick leaves the spawn points' lists, so that getSpawnPoint no
    // longer picks a point for its sake.
    if (target) {
        target->setColliderOn(false);
        ValentinesSpawnPoint::removeFromActiveTargets(target);
    }
    placeBreakEffect(brick);
    // Internal boundaries can be broken but do not count towards clearing the level.
    if (!brick->isInternalBoundary)
        --bricksRemain;
    showBrokenScore();
    // Adding the gap staggers the sounds of bricks that break together: a delay of 0.2 and a gap
    // of 0.1 give the next brick 0.3.
    return audioDelay + gap;
}

void GameModeControllerValentines::spawnStuffFromBrick(LevelItemBrick* brick, bool canDropRandom) {
    if (!canDropRandom || starSchedule.empty())
        return;
    const StarScheduleEntry& row = starSchedule.front();
    // Zero stands for not yet set, so the schedule's front row supplies the base chance once and
    // currDropChance starts from it.
    if (dropRate == 0)
        dropRate = static_cast<int>(row.dropChancePct);
    if (currDropChance == 0)
        currDropChance = dropRate;
    // Each miss adds 20 points to the chance, and dropStar sets it back to the base. From 30 it
    // climbs through 50, 70 and 90 to 110, which beats any roll up to 100.
    if (RandomModel::Value() * 100.0f < static_cast<float>(currDropChance))
        dropStar(row.prefab.get(), brick->getBrickPosition());
    else
        currDropChance += 20;
}

engine::GameObject* GameModeControllerValentines::applyBonusStars() {
    // Two rolls: the first decides whether there is a bonus star at all, the second which one.
    // Null tells dropStar to use the ordinary prefab.
    if (RandomModel::Value() >= bonusStarRate)
        return nullptr;
    if (bonusStarDistribution.size() != bonusStarPrefabs.size()) {
        CustomDebug::LogError("Bonus star distribution and prefab tables must match in length!");
        return nullptr;
    }
    // Weights are taken off the roll until it drops below zero. With 0.5, 0.3 and 0.2, a roll of
    // 0.6 goes to 0.1 and then to -0.2, which picks the second. If the weights add up to less than
    // the roll, there is no bonus.
    float v = RandomModel::Value();
    for (size_t i = 0; i < bonusStarDistribution.size(); ++i) {
        v -= bonusStarDistribution[i];
        if (v < 0.0f)
            return bonusStarPrefabs[i].get();
    }
    return nullptr;
}

void GameModeControllerValentines::dropStar(engine::GameObject* prefab, Vec3 position) {
    if (!prefab || !prefabPool)
        return;
    engine::GameObject* chosen = applyBonusStars();
    engine::GameObject* star = prefabPool->getInstance(chosen ? chosen : prefab);
    // The chance returns to the base even if the pool then has no star to give.
    currDropChance = dropRate;
    if (!star)
        return;
    star->transform()->setPosition(position);
    if (auto* c = star->getComponent<Collectible>())
        c->spawnItem(false);
    // A star that can follow is set on the ball, so it comes to the player by itself.
    if (auto* follow = star->getComponentInChildren<ObstacleTargetFollow>(true); follow && activeBall) {
        follow->targetObject = activeBall->gameObject();
        follow->setChasing(true);
    }
}

engine::Routine GameModeControllerValentines::moveBallToNextSpawn() {
    // The frame's wait lets a deadly hit in the same frame set ballDestroyed first. A destroyed
    // ball is then left for the continue and not put on the next point.
    co_await engine::nextFrame();
    if (gameDone || !activeBall)
        co_return;
    if (ballDestroyed) {
        clearStars();
        co_return;
    }
    // This may run past the last point; getSpawnPoint wraps it to zero.
    ++currSpawn;
    activeBall->unpause();
    activeBall->Activate();
    setBallAtSpawnPoint();
}

void GameModeControllerValentines::clearStars() {
    // Works on a copy, because switching a star off can change the active list during the walk.
    // Only stars with a follow component go, so those fixed in the level stay.
    const std::vector<Collectible*> spawners = Collectible::ActiveSpawners;
    for (Collectible* c : spawners)
        if (c && c->type == Collectible::Type::Star && c->isAvailable() &&
            c->getComponentInChildren<ObstacleTargetFollow>(true))
            c->gameObject()->setActive(false);
}

void GameModeControllerValentines::completeLevel() {
    if (activeBall && IGameEffects::active)
        IGameEffects::active->spawnLevelDone(activeBall->transform());
    if (gameDelegate)
        gameDelegate->levelComplete(nullptr, 1.3f, nullptr);
    collectLooseStars(true);
    // The fiftieth level carries the key to the secret tier.
    if (AppModel::ActiveDisplayLevel == 49)
        ProgressModel::Instance().setLevelFlag(AppModel::ActiveMode(), AppModel::ActiveDifficulty,
                                               AppModel::ActiveLevel, ProgressModel::Key);
}

// ---- continues ----

bool GameModeControllerValentines::shouldContinue(GameSessionPrismhop*, LevelItem*) {
    // Chasing stars are cleared whatever the answer. A run that ended for lack of targets is
    // refused, since a continue would meet the same empty points.
    clearStars();
    return !runawayHit && enoughBrokenToContinue();
}

void GameModeControllerValentines::continueGame(LevelItem*) {
    LevelItem::resetAllOnContinue();
    // If this stayed set, the next moveBallToNextSpawn would stop early and the ball would never
    // reach its point.
    ballDestroyed = false;
    if (!activeBall)
        return;
    keepActiveBallInPlay();
    if (flyingTheShip) {
        // The point (0, -1, 0) is the mark resetSecretLevel leaves for not set, and it is replaced
        // by the origin.
        if (secretLevelContinuePoint == Vec3{0.0f, -1.0f, 0.0f})
            secretLevelContinuePoint = {};
        activeBall->teleport(secretLevelContinuePoint);
        if (gameCamera) {
            gameCamera->trackObject(activeBall->gameObject());
            gameCamera->snapToPosition(secretLevelContinuePoint);
        }
        return;
    }
    // The ball goes back to the point it was last fired from, as currSpawn has not moved. Level
    // items stay paused until gameContinued releases them.
    activeBall->Deactivate();
    setBallAtSpawnContinue();
    LevelItem::pauseAll();
}

engine::GameObject* GameModeControllerValentines::gameContinued(bool backgroundContinue) {
    engine::GameObject* fx = GameModeControllerBrickGrid::gameContinued(backgroundContinue);
    LevelItem::unpauseAll();
    return fx;
}

bool GameModeControllerValentines::shouldObstacleKill(ColorBall*, LevelItem*) {
    // Every obstacle hit that asks is deadly here. The flag is what keeps moveBallToNextSpawn from
    // carrying on with a dead ball.
    ballDestroyed = true;
    return true;
}

void GameModeControllerValentines::levelFailed() {
    clearStars();
}

void GameModeControllerValentines::pause() {
    GameModeController::pause();
    // The same offset under the ball that playerEnteredShip sets.
    if (ship)
        ship->setLocalPosition({0.0f, -0.069f, 0.0f});
}

// ---- the secret level ----

void GameModeControllerValentines::ballEnteredModeTrigger(IColorBall* ball, TriggerModeEvent* trigger) {
    // The name is lowered so that the comparison below does not depend on how the level data
    // spells it. A null trigger gives an empty name.
    const std::string name = trigger ? lower(trigger->eventName) : std::string();
    CustomDebug::Log(name);
    if (gameDone)
        return;
    GameModeController::ballEnteredModeTrigger(ball, trigger);
    if (name == "invader-ship-enter" && !flyingTheShip && trigger) {
        CustomDebug::Log("invader-ship-enter");
        ship = trigger->transform();
        startRoutine(playerEnteredShip());
    }
}

// The ball becomes the carrier: it is stopped and moved to the ship, and the ship is then hung
// under it, so that steering the ball steers both. The old parent is kept for resetSecretLevel.
engine::Routine GameModeControllerValentines::playerEnteredShip() {
    engine::Transform* shipT = ship.get();
    ColorBall* ball = activeBall.get();
    if (!shipT || !ball)
        co_return;
    // Raised before the wait, so that a second entry, a tap or a continue already sees the flight.
    flyingTheShip = true;
    ball->transform()->setParent(nullptr);
    if (ball->mRB)
        ball->mRB->setVelocity({});
    ball->teleport(shipT->position());
    ball->setThrustActive(false);
    ball->setResting();
    shipParentTransform = shipT->parent();
    // Read while the ship is still in its own place, so a continue starts the flight again from
    // there.
    secretLevelContinuePoint = shipT->position();
    shipT->setParent(ball->transform(), false);
    shipT->setLocalPosition({0.0f, -0.069f, 0.0f});
    shipT->setLocalRotation(engine::Quat::identity());
    ball->blockSpin = true;
    updateCameraSecretLevel();
    // Bricks still standing are queued to break together. Those already in the queue are skipped
    // so that they are not counted twice.
    for (LevelItemValentinesBrick* brick : activeTargets())
        if (isActiveBrick(brick) && !inBreakQueue(brick))
            killBricks.emplace_back(brick);
    co_await engine::wait(1.0);
    // The run may have been reset during the wait, in which case the ship is back in its place and
    // must not take off.
    if (!flyingTheShip || !activeBall)
        co_return;
    activeBall->cruiseTo({0.0f, 1.0f});
    activeBall->setState(ColorBall::BallState::DragSlide);
    startRoutine(accelerateToSpeed(secretLevelCruiseSpeed));
    spawnTapFX(activeBall.get());
}

engine::Routine GameModeControllerValentines::accelerateToSpeed(float maxSpeed) {
    float speed = 0.0f;
    while (speed < maxSpeed && flyingTheShip && activeBall) {
        const float dt = TimeModel::Instance().deltaTime(TimeModel::Channel::Level);
        // Each frame closes a share of the remaining gap, so the gain shrinks as the speed nears
        // the top. For a top speed of 8 and a step of 0.02, the share is 0.01: speed goes to 0.08,
        // then about 0.159.
        speed += (maxSpeed - speed) * std::clamp(0.5f * dt, 0.0f, 1.0f);
        speed = std::clamp(speed, 0.0f, maxSpeed);
        activeBall->setSlideSpeed(speed);
        co_await engine::nextFrame();
    }
}

void GameModeControllerValentines::updateCameraSecretLevel() {
    if (!gameCamera)
        return;
    // The fixed frame's kill edges would end the flight as the ship climbs, so they go off before
    // the camera starts to follow.
    gameCamera->disableKill();
    gameCamera->rayOffsets = {0.0f, 4.0f, 0.0f};
    const Vec3 origin = activeBall ? activeBall->transform()->position() : Vec3{};
    gameCamera->setTrackingRay(origin, {0.0f, 1.0f, 0.0f});
    gameCamera->setTrackingStyle(PrismhopCamera::TrackingStyle::AlongRay);
    gameCamera->trackObject(activeBall ? activeBall->gameObject() : nullptr);
    gameCamera->snapToPosition(origin);
    gameCamera->requestBoundaryUpdate();
}

void GameModeControllerValentines::resetSecretLevel() {
    if (ship && shipParentTransform) {
        // The ship returns to its old parent at the local origin, not to the place in the world
        // where the flight ended.
        ship->setParent(shipParentTransform.get(), false);
        ship->setLocalPosition({});
    }
    ship = nullptr;
    secretLevelContinuePoint = {0.0f, -1.0f, 0.0f};
    if (activeBall)
        activeBall->blockSpin = false;
    if (gameCamera)
        startRoutine(updateCameraBounds());
    // Clearing this also ends accelerateToSpeed and stops a take-off still waiting in
    // playerEnteredShip.
    flyingTheShip = false;
}

engine::GameObject* GameModeControllerValentines::replaceThis(Collectible* item) {
    // A flag of zero marks an item with no saved state, so it is never replaced through this path.
    if (!item || item->levelFlag == 0 || !item->replaceIfCollected)
        return nullptr;
    if (!ProgressModel::Instance().getLevelFlag(AppModel::ActiveMode(), AppModel::ActiveDifficulty,
                                                AppModel::ActiveLevel, item->levelFlag))
        return nullptr;
    return item->replaceIfCollected.get();
}

bool GameModeControllerValentines::suppressSecretLevelStar(Collectible* item) {
    if (!secretTier() || !item || item->collectCount != 2)
        return false;
    // Counts the two-point stars in the order they spawn and compares that with the number already
    // collected. With 3 saved, the first three are suppressed and the fourth appears as normal, so
    // the count must start at zero for each run.
    ++starsChecked;
    return ProgressModel::Instance().getCookieCount(AppModel::ActiveMode()) >= starsChecked;
}

void GameModeControllerValentines::itemSpawning(GameSessionPrismhop*, Collectible* item) {
    if (!item || item->type != Collectible::Type::Star || !enableReplacement)
        return;
    engine::GameObject* replacement = replaceThis(item);
    // The secret count is consulted only when the item's own flag gave no replacement, so a star
    // replaced by its flag does not use up a place in it.
    if (!replacement && suppressSecretLevelStar(item))
        replacement = replaceSecretLevelStars.get();
    if (!replacement || !prefabPool)
        return;
    Collectible::isOverriding = true;
    // Without a goal trigger the colliders go off, so the star underneath cannot be collected. A
    // goal keeps them, or the ball could not finish the level.
    if (!item->getComponentInChildren<TriggerEndGoal>(true)) {
        for (auto* col : item->gameObject()->getComponentsInChildren<engine::Collider2D>(true))
            col->setEnabled(false);
    } else {
        // The goal still ends the level but pays nothing.
        item->collectCount = 0;
    }
    // The item is hidden before the replacement is attached, so this sweep cannot catch the
    // replacement's renderers.
    for (auto* r : item->gameObject()->getComponentsInChildren<engine::Renderer>(true))
        r->setEnabled(false);
    if (engine::GameObject* shown = prefabPool->getInstance(replacement)) {
        item->setOverrideItem(shown, true, 0.25f);
        for (auto* r : shown->getComponentsInChildren<engine::Renderer>(true))
            r->setEnabled(true);
    }
    Collectible::isOverriding = false;
}

bool GameModeControllerValentines::collectItem(GameSessionPrismhop*, Collectible* item, ColorBall*,
                                               engine::GameObject*) {
    // The same test as suppressSecretLevelStar uses, so the saved number and the spawn count cover
    // the same stars. A replaced goal has a collectCount of 0 and is not counted again.
    if (secretTier() && item && item->type == Collectible::Type::Star && item->collectCount == 2) {
        ProgressModel& progress = ProgressModel::Instance();
        progress.setCookieCount(AppModel::ActiveMode(), progress.getCookieCount(AppModel::ActiveMode()) + 1);
    }
    return true;
}
