/*
 * Runs a small ghost along the ball's line and, once it is caught, sends a big one after the ball.
 * The status goes from Waiting to Running on a tap with the ball at rest, and to Chasing when the
 * runner is collected; a reset or a continue takes it back to Waiting. Both ghosts share one place
 * on the line, and the status decides which of them is moved, so it must be set before a ghost is
 * placed. Each frame moves the ghost, fades both sprites and then lets the star follow. The star
 * is handed over only if the runner was caught by the end of the level.
 */
#include "modes/line/GameModeControllerGhost.h"

#include <cmath>

#include "audio/ModeAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/AlertDialog.h"
#include "framework/AppModel.h"
#include "framework/RandomModel.h"
#include "framework/TimeModel.h"
#include "framework/debug/CustomDebug.h"
#include "levels/Collectible.h"
#include "obstacles/IGameEffects.h"
#include "obstacles/ObstacleTargetFollow.h"
#include "play/ColorBall.h"
#include "play/LevelPieceMarker.h"
#include "play/ModeTitleView.h"
#include "play/TutorialLayer.h"
#include "playerdata/ProgressModel.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerGhost);

using engine::Vec3;
using Tier = GameModeModelTypes::LevelDifficulty;

namespace {

void setAlpha(engine::SpriteRenderer* sprite, float a) {
    if (!sprite)
        return;
    engine::Color c = sprite->color;
    c.a = a;
    sprite->setColor(c);
}

} // namespace

void GameModeControllerGhost::viewTutorial() {
    // The display level counts from zero and the minimum from one. With a minimum of 5, display
    // level 3 still shows the line tutorial and 4 shows the chaser's.
    const int levelNumber = AppModel::ActiveDisplayLevel + 1;
    if (levelNumber < minLevelForChaserTutorial) {
        GameModeControllerLineWalk::viewTutorial();
        return;
    }
    showModeTutorial(chaserTutorialPrefab.get(), forceTutorial, chaserTutorial, chaserTutorialDialog,
                     "ChaserTutorial");
}

void GameModeControllerGhost::setupStartItem(engine::GameObject* obstacleParent) {
    GameModeControllerLineWalk::setupStartItem(obstacleParent);
    startItemGhost = dynamic_cast<LevelItemStartGhost*>(startItem.get());
    // A start item of another kind has no ghost settings, so the defaults are used.
    if (!startItemGhost) {
        runnerSettings = ghostRunnerDefaultSettings;
        chaserSettings = ghostChaserDefaultSettings;
        return;
    }
    chaserSettings = startItemGhost->bigGhostChaser;
    runnerSettings = startItemGhost->littleGhostRunner;
    chaserDisabled = startItemGhost->disableGhostChaser;
}

void GameModeControllerGhost::reset() {
    GameModeControllerLineWalk::reset();
    resetGhosts(false);
    playerCaughtGhost = false;
    movingForward = true;
    turnAroundTimeLeft = turnAroundTime;
}

engine::GameObject* GameModeControllerGhost::movingGhost() const {
    // Waiting and Running both mean the runner.
    return ghostStatus == GhostStatus::Chasing ? chaserGhost.get() : runnerGhost.get();
}

void GameModeControllerGhost::placeGhostBehindBall(float offset) {
    // The walk starts at the ball's last place on the line and goes back by the offset: 2 puts the
    // ghost 2 behind, and a negative offset puts it ahead. The walk may end on another piece, so
    // the item is stored again afterwards.
    ghostLineItem = last.item;
    ghostLineDistance = last.dist;
    ILevelItemLineDelegate* item = ghostLineItem.get();
    const Vec3 p = walkTheLine(-offset, ghostLineDistance, item, false);
    ghostLineItem = item;
    if (engine::GameObject* ghost = movingGhost())
        ghost->transform()->setPosition(p);
}

void GameModeControllerGhost::followWithStar(engine::GameObject* target) {
    if (!currStar)
        return;
    // A star that can't follow is hidden rather than left standing where it was.
    if (!starFollower) {
        currStar->setActive(false);
        return;
    }
    starFollower->targetObject = target;
    starFollower->reset();
}

void GameModeControllerGhost::resetGhosts(bool fromContinue) {
    runnerShouldRun = true;
    // The status has to be Waiting before the calls below: they read it to decide which ghost
    // shows and which one is placed.
    ghostStatus = GhostStatus::Waiting;
    ghostDelayRemain = fromContinue ? runnerSettings.continueDelay : runnerSettings.delay;
    if (fromContinue)
        respawnGhosts();
    else {
        spawnRunnerGhost();
        spawnChaserGhost();
    }
    placeGhostBehindBall(fromContinue ? runnerSettings.continueOffset : runnerSettings.startOffset);
    // Both ghosts start invisible, with targets of zero so that fadeGhosts() leaves them so. The
    // runner's first tap and the chaser's start raise the targets.
    runnerAlphaTarget = chaserAlphaTarget = 0.0f;
    setAlpha(runnerSprite.get(), 0.0f);
    setAlpha(chaserSprite.get(), 0.0f);
    if (chaserGhost)
        chaserGhost->setActive(false);
    // Reset once more because the runner has been moved since the star was set to follow it.
    if (starFollower)
        starFollower->reset();
}

void GameModeControllerGhost::spawnRunnerGhost() {
    // All stars are switched off first, as an earlier spawn may have left a different one on.
    for (const auto& star : {starEasy, starMedium, starHard, starReplacer, starUnicorn})
        if (star)
            star->setActive(false);
    const Tier tier = AppModel::ActiveDifficulty;
    // Later choices win: the tier picks a star, the replacer takes over if this level's ghost star
    // was already collected, and the unicorn beats both. Hard, Secret and Bonus share one star.
    currStar = tier == Tier::Hard || tier == Tier::Secret || tier == Tier::Bonus ? starHard
               : tier == Tier::Medium                                            ? starMedium
                                                                                 : starEasy;
    if (isLevelGhostStarCollected(AppModel::ActiveDisplayLevel) && starReplacer)
        currStar = starReplacer;
    // The draw comes before the test for a unicorn star, so a random value is used up either way.
    if (RandomModel::Value() < percentChanceToSpawnUnicorn && starUnicorn)
        currStar = starUnicorn;
    if (!runnerGhost)
        return;
    runnerSprite = runnerGhost->getComponentInChildren<engine::SpriteRenderer>(true);
    runnerCollectible = runnerGhost->getComponentInChildren<Collectible>(true);
    starFollower = currStar ? currStar->getComponentInChildren<ObstacleTargetFollow>(true) : nullptr;
    activeStarCollectible = currStar ? currStar->getComponentInChildren<Collectible>(true) : nullptr;
    // Only a first position; resetGhosts() puts the runner on the line right after.
    runnerGhost->transform()->setPosition({0.0f, runnerSettings.startOffset, 0.0f});
    runnerGhost->setActive(true);
    if (runnerCollectible) {
        runnerCollectible->refreshItem();
        runnerCollectible->enableColliders(true);
    }
    if (currStar) {
        currStar->setActive(true);
        if (activeStarCollectible)
            activeStarCollectible->refreshItem();
        followWithStar(runnerGhost.get());
    }
    if (ghostStatus == GhostStatus::Chasing)
        runnerGhost->setActive(false);
}

void GameModeControllerGhost::spawnChaserGhost() {
    if (!chaserGhost) {
        CustomDebug::LogError("Chaser gameObject not declared. Please add to game mode controller.");
        return;
    }
    chaserSprite = chaserGhost->getComponentInChildren<engine::SpriteRenderer>(true);
    if (!(ghostStatus == GhostStatus::Chasing && !chaserDisabled))
        chaserGhost->setActive(false);
}

// A continue brings back the same ghosts without choosing a star again. The runner's collectible
// is refreshed and its colliders are turned on, so it can be caught once more.
void GameModeControllerGhost::respawnGhosts() {
    if (runnerGhost)
        runnerGhost->setActive(true);
    if (chaserGhost)
        chaserGhost->setActive(true);
    if (runnerCollectible) {
        runnerCollectible->refreshItem();
        runnerCollectible->enableColliders(true);
    }
    if (ghostStatus == GhostStatus::Chasing && !chaserDisabled) {
        if (runnerGhost)
            runnerGhost->setActive(false);
    } else if (chaserGhost) {
        chaserGhost->setActive(false);
    }
}

bool GameModeControllerGhost::tapStart(engine::Vec2 screenPos) {
    // The ball's state is read before the base class handles the tap. A tap at rest starts a
    // waiting runner but leaves a chase as it is.
    if (activeBall && activeBall->state == ColorBall::BallState::Resting)
        ghostStatus = ghostStatus == GhostStatus::Waiting ? GhostStatus::Running : ghostStatus;
    if (ghostStatus == GhostStatus::Running)
        runnerAlphaTarget = 1.0f;
    // The chaser tutorial has no controls of its own: left up, its text would stand over the whole level.
    if (chaserTutorialDialog && chaserTutorialDialog->isShown())
        chaserTutorialDialog->hide(true);
    return GameModeControllerLineWalk::tapStart(screenPos);
}

bool GameModeControllerGhost::canCollectItem(GameSessionPrismhop*, Collectible* item, ColorBall*,
                                             engine::GameObject*) {
    return item && (item->type == Collectible::Type::Prismhop || item->type == Collectible::Type::Star ||
                    item->type == Collectible::Type::OneTimeCollect);
}

bool GameModeControllerGhost::collectItem(GameSessionPrismhop*, Collectible* item, ColorBall*,
                                          engine::GameObject*) {
    if (!item || item->type != Collectible::Type::OneTimeCollect)
        return true;
    // The runner is caught: its star now trails the ball, and the big ghost comes in behind.
    followWithStar(activeBall ? activeBall->gameObject() : nullptr);
    playerCaughtGhost = true;
    if (IGameEffects::active)
        IGameEffects::active->spawnStars(item, IGameEffects::StarCollectType::Standard);
    if (audioModel && audioModel->collectStar)
        audioModel->Play(audioModel->collectStar.get());
    // The status changes first because setChasingGhost() places whichever ghost it names.
    ghostStatus = GhostStatus::Chasing;
    runnerAlphaTarget = 0.0f;
    setChasingGhost(false);
    return true;
}

void GameModeControllerGhost::setChasingGhost(bool fromContinue) {
    // With the chaser disabled the caught runner still fades out, but nothing comes in behind the
    // ball.
    if (chaserDisabled || !chaserGhost)
        return;
    chaserGhost->setActive(true);
    runnerShouldRun = true;
    ghostDelayRemain = fromContinue ? chaserSettings.continueDelay : chaserSettings.delay;
    placeGhostBehindBall(fromContinue ? chaserSettings.continueOffset : chaserSettings.startOffset);
    chaserAlphaTarget = 1.0f;
}

void GameModeControllerGhost::itemCollected(Collectible* item, ColorBall*, engine::GameObject*) {
    if (!item)
        return;
    const bool switcher = item->type == Collectible::Type::Prismhop;
    // A star inside a larger item is judged by that item's safety, a loose one by its own.
    const LevelItem* owner = item->itemParent ? item->itemParent.get() : item;
    const bool safeStar = item->type == Collectible::Type::Star && owner->isSafe;
    if (switcher || safeStar)
        takeContinuePoint(item);
}

bool GameModeControllerGhost::unTrackBall(ColorBall* ball) {
    // This halts the ghost in updateGhost() until a reset, a continue or a new chase lets it run
    // again.
    runnerShouldRun = false;
    return GameModeControllerLineWalk::unTrackBall(ball);
}

void GameModeControllerGhost::continueGame(LevelItem* hitObstacle) {
    GameModeControllerLineWalk::continueGame(hitObstacle);
    resetGhosts(true);
    // After a catch the star was trailing the ball, so it has to be turned back to the runner,
    // which is free again.
    followWithStar(runnerGhost.get());
    playerCaughtGhost = false;
}

void GameModeControllerGhost::levelComplete() {
    if (!activeStarCollectible)
        return;
    if (!playerCaughtGhost) {
        // Too late to be caught: the runner leaves with its star.
        if (runnerCollectible)
            runnerCollectible->enableColliders(false);
        runnerAlphaTarget = 0.0f;
        return;
    }
    if (!gameDelegate)
        return;
    // The marker is stored under the name isLevelGhostStarCollected() reads, so the next spawn on
    // this level picks the replacer star.
    ProgressModel::Instance().setLevelMarker(
        AppModel::ActiveMode(), LevelPieceMarker::name("ghoststar", AppModel::ActiveDisplayLevel), 1);
    activeStarCollectible->autoCollect();
}

bool GameModeControllerGhost::isLevelGhostStarCollected(int displayLevel) const {
    return LevelPieceMarker::isCollected("ghoststar", displayLevel);
}

void GameModeControllerGhost::endlessItemDespawned(LevelItem* oldItem) {
    // The ghost's place on the line is separate from the ball's and may be on the piece that goes,
    // so it is moved on here too.
    followOntoNextPiece(oldItem, ghostLineItem, ghostLineDistance);
}

void GameModeControllerGhost::ManagedUpdate() {
    GameModeControllerLineWalk::ManagedUpdate();
    const float dt = TimeModel::Instance().deltaTime(TimeModel::Channel::Level);
    updateGhost(dt);
    fadeGhosts(dt);
    // The star follows last, after the ghost has taken its place for this frame.
    if (starFollower && currStar && currStar->activeInHierarchy())
        starFollower->performManualUpdate();
}

void GameModeControllerGhost::fadeGhosts(float dt) {
    // A fade time of zero or less changes the alpha in one frame.
    const float step = fadeTime > 0.0f ? dt / fadeTime : 1.0f;
    auto ease = [step](engine::SpriteRenderer* sprite, float target) {
        if (!sprite)
            return;
        const float a = sprite->color.a;
        // Fading out is twice as fast as fading in. With a fade time of 0.5 and a frame of 0.1 the
        // step is 0.2, so 0.5 rises to 0.7 or drops to 0.1. The min and max stop it at the target.
        const float next = target > a ? std::min(target, a + step) : std::max(target, a - 2.0f * step);
        setAlpha(sprite, next);
    };
    ease(runnerSprite.get(), runnerAlphaTarget);
    ease(chaserSprite.get(), chaserAlphaTarget);
}

void GameModeControllerGhost::updateGhost(float dt) {
    if (!gameStarted || !runnerShouldRun || !activeBall ||
        activeBall->state != ColorBall::BallState::LineTracking)
        return;
    engine::GameObject* ghost = movingGhost();
    if (!ghost)
        return;
    const bool chasing = ghostStatus == GhostStatus::Chasing;
    const RunnerChaser& settings = chasing ? chaserSettings : runnerSettings;
    // The runner may have been going backward when caught; a chaser always goes forward.
    if (chasing)
        movingForward = true;
    const Vec3 ball = activeBall->getPosition();
    const Vec3 from = ghost->transform()->position();
    const float d = (from - ball).magnitude();
    const float v = settings.speedAt(d);
    // The frame that uses up the delay doesn't move the ghost yet. With 0.05 left and frames of
    // 0.02, three frames wait and the fourth moves.
    if (ghostDelayRemain > 0.0f) {
        ghostDelayRemain -= dt;
        return;
    }
    ILevelItemLineDelegate* item = ghostLineItem.get();
    const Vec3 p = walkTheLine(movingForward ? v * dt : -v * dt, ghostLineDistance, item, false);
    ghostLineItem = item;
    if (ghostStatus == GhostStatus::Running) {
        // d is the distance before this step and c the one after, both to the same ball position.
        // Only a step that brings the runner closer can turn it, and only then does the turn timer
        // run down. Going forward with a bound of 2, a step from 2.5 to 1.9 turns it if the timer
        // is used up; the new direction counts from the next frame.
        const float c = (p - ball).magnitude();
        if (c < d) {
            const float bound =
                movingForward ? settings.boundingRangeStartMax.x : settings.boundingRangeStartMax.y;
            if (c < bound && turnAroundTimeLeft <= 0.0f) {
                movingForward = !movingForward;
                turnAroundTimeLeft = turnAroundTime;
            } else {
                turnAroundTimeLeft -= dt;
            }
        }
    }
    const Vec3 step = p - from;
    // A ghost that stood still has no direction and keeps its facing.
    if (step.x != 0.0f || step.y != 0.0f) {
        const float a = std::atan2(step.y, step.x) * 57.29578f;
        Vec3 s = ghost->transform()->localScale();
        // Travel to the left mirrors the sprite and travel to the right restores it. Within half a
        // degree of straight up or down the facing stays, so a vertical line doesn't make it
        // flicker. The scale's size is kept through fabs.
        if (a > 90.5f || a < -90.5f)
            s.x = -std::fabs(s.x);
        else if (a > -89.5f && a < 89.5f)
            s.x = std::fabs(s.x);
        ghost->transform()->setLocalScale(s);
    }
    ghost->transform()->setPosition(p);
}
