// The end of a run: deaths, continue offers, failure, completion, the summary and its buttons.
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "framework/Anim.h"
#include "framework/AppModel.h"
#include "framework/Colors.h"
#include "framework/GameplayEvents.h"
#include "framework/TimeModel.h"
#include "levels/LevelLayoutModel.h"
#include "play/ColorBall.h"
#include "play/GameControllerPrismhop.h"
#include "playerdata/GameModeModel.h"
#include "stage/TransitionView.h"

#include "audio/AudioModel.h"
#include "audio/PrismhopAudioModel.h"
#include "engine/audio/Haptics.h"
#include "obstacles/IGameEffects.h"
#include "play/GameContinueViewPrismhop.h"
#include "play/GameModeController.h"
#include "play/GameSessionPrismhop.h"
#include "play/GameplayStates.h"
#include "play/IRunChallenges.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/AppSession.h"
#include "playerdata/CustomBallModel.h"
#include "playerdata/Inventory.h"
#include "playerdata/ModeRewardsModel.h"
#include "playerdata/ProgressModel.h"
#include "services/AdModel.h"
#include "services/SharingController.h"

namespace {

// Keeps the controller's own flag and the static copy in GameplayStates equal. tryContinueGame
// raises both through here, and continueGame or failGame drops both; writing one directly would
// let the two disagree.
void setContinueInProgress(GameControllerPrismhop& c, bool on) {
    c.continueInProgress = on;
    GameplayStates::continueInProgress = on;
}

} // namespace

// Takes one ball out of play. While other balls remain the run goes on; only when unTrackBall
// reports that the last one is gone is the run either offered a continue or failed.
void GameControllerPrismhop::getKilled(ColorBall* ball, LevelItem* item) {
    if (gameDone || !activeMode)
        return;
    // Two kill contacts of one ball in one physics step are one death.
    const uint64_t step = engine::Time::fixedStepCount();
    // A null ball is never treated as a repeat. For a real one, a second contact at step 500 is
    // dropped, while a contact at step 501 counts as a new death.
    if (ball && mLastKilledBall.get() == ball && mLastKillStep == step)
        return;
    mLastKilledBall = ball;
    mLastKillStep = step;

    GameplayEvents::OnLevelDeath.raise();
    playSound(activeMode->getModeHitObstacleSound(audioModel ? audioModel->hitObstacle.get() : nullptr));
    AudioModel::TriggerImpact(AudioModel::Impact::Medium);
    AchieveStats::Instance().increment(AchieveStatsKey::Die, 1);
    // Has to run before the explosion, which is told whether this was the last ball.
    const bool lastBall = activeMode->unTrackBall(ball);
    if (IGameEffects::active && ball)
        IGameEffects::active->spawnBallExplosion(ball->transform(), lastBall);
    if (!lastBall)
        return;
    // Input stays paused through the whole offer; continueGame restarts it as its last step, and a
    // failed run leaves it off.
    inputPause();
    if (shouldContinue(item))
        tryContinueGame(item);
    else
        failGame();
}

// Handles a loss that comes without a ball's death, so no ball is untracked. No obstacle was hit
// either, so the last collected item stands in for it in the continue rules.
void GameControllerPrismhop::levelFailed() {
    // A run ends once: a loss reported after it ended (a racer reaching the goal after the ball did)
    // changes nothing.
    if (gameDone)
        return;
    inputPause();
    AudioModel::TriggerImpact(AudioModel::Impact::Medium);
    LevelItem* obstacle = activeMode ? activeMode->lastCollectedItem.get() : nullptr;
    if (shouldContinue(obstacle))
        tryContinueGame(obstacle);
    else
        failGame();
}

// The order of the tests matters. Without an ad model nothing is offered, not even when forced;
// forceContinueOn then skips price, limit and mode rule alike.
bool GameControllerPrismhop::shouldContinue(LevelItem* fromObstacle) {
    if (!AdModel::Created()) {
        engine::Log::warning("No continues");
        return false;
    }
    if (forceContinueOn)
        return true;
    const int stars = Inventory::Instance().getCurrency(Inventory::Currency::Stars);
    // The player needs at least one way to pay: a ready video or enough stars. With a price of 20,
    // 15 stars and no video, the offer is not made.
    if (!AdModel::Instance().rewardVideoReady() && stars < instantContinueCost)
        return false;
    // continueCount rises only when a continue really happens, so declined offers do not use up
    // the limit. A limit of 2 passes at counts 0 and 1 and refuses at 2.
    return activeMode && continueCount < activeMode->getContinueLimit() &&
           activeMode->shouldContinue(game, fromObstacle);
}

// The flag works as a lock: a further loss reported while an offer is pending is ignored. It stays
// up until continueGame finishes or failGame runs.
void GameControllerPrismhop::tryContinueGame(LevelItem* obstacle) {
    if (continueInProgress)
        return;
    setContinueInProgress(*this, true);
    tryFreeContinueGame(obstacle);
}

// The obstacle travels in a Ref because the callbacks run 1.5 seconds later or more, long after
// this call has returned.
void GameControllerPrismhop::tryFreeContinueGame(LevelItem* obstacle) {
    engine::Ref<LevelItem> hit = obstacle;
    startRoutine(Anim::delay(1.5f, [this, hit] {
        // Without a view nobody could answer the offer, and input is already paused, so the run is
        // ended here instead of hanging.
        if (!gameContinueView) {
            failGame();
            return;
        }
        // The callbacks are the three ways out of the offer: continue at once, give up, or pay
        // stars at the price passed last.
        gameContinueView->show(
            [this, hit] {
                AchieveStats::Instance().increment(AchieveStatsKey::ContinueByAd, 1);
                startContinueRoutine(hit.get(), false);
            },
            [this] { failGame(); }, [this, hit] { instantContinueGame(hit.get()); }, instantContinueCost);
    }));
}

// Pays with stars, and falls back to the second offer in tryAdContinueGame when the purchase
// fails. The price is copied first, because the member grows after a purchase while the log must
// name what was paid.
void GameControllerPrismhop::instantContinueGame(LevelItem* obstacle) {
    const int cost = instantContinueCost;
    const Inventory::InventoryItem item{"instantContinue", cost};
    if (Inventory::Instance().buyItem(item, Inventory::Currency::Stars, "convenience", false)) {
        engine::Log::info("Paid " + std::to_string(cost) + " stars to continue without ad");
        // Each paid continue makes the next one dearer: with a price of 10 and an increment of 5,
        // the player pays 10 now and 15 next time.
        instantContinueCost += incrementInstantContinueCost;
        startContinueRoutine(obstacle, true);
    } else {
        engine::Log::warning("Failed to spend " + std::to_string(cost) + " stars");
        tryAdContinueGame(obstacle);
    }
}

// The second offer, reached after a failed star purchase. Whether stars cover the price is settled
// here, before the delay, and the same answer picks the view and later decides if stars alone
// justify showing it.
void GameControllerPrismhop::tryAdContinueGame(LevelItem* obstacle) {
    const bool affordable =
        Inventory::Instance().getCurrency(Inventory::Currency::Stars) >= instantContinueCost;
    engine::Ref<GameContinueViewPrismhop> view = affordable ? gameInstantContinueView : gameContinueView;
    // Requested before the 1.6 second delay, so the video has that time to become ready for the
    // check inside the callback.
    AdModel::Instance().loadRewardVideo();
    engine::Ref<LevelItem> hit = obstacle;
    startRoutine(Anim::delay(1.6f, [this, hit, view, affordable] {
        auto instant = [this, hit] { instantContinueGame(hit.get()); };
        auto fail = [this] { failGame(); };
        // Three cases: with a video ready, both video and stars are open to the player; without
        // one, the view appears only if stars suffice; otherwise the run fails.
        if (view && AdModel::Instance().rewardVideoReady()) {
            auto watch = [this, hit] {
                engine::Log::info("Watching ad to continue");
                TransitionView::ShowRewardVideo(
                    "ContinueGame", this,
                    [this, hit] {
                        // The next video is requested as soon as this one has been watched, so a
                        // later loss may find it ready.
                        AdModel::Instance().loadRewardVideo();
                        AchieveStats::Instance().increment(AchieveStatsKey::ContinueByAd, 1);
                        startContinueRoutine(hit.get(), false);
                    },
                    [this] { failGame(); });
            };
            view->show(watch, fail, instant, instantContinueCost);
        } else if (view && affordable) {
            // No video is ready here, so the watch callback is replaced by fail and only the star
            // payment continues the run.
            view->show(fail, fail, instant, instantContinueCost);
        } else {
            failGame();
        }
    }));
}

void GameControllerPrismhop::startContinueRoutine(LevelItem* obstacle, bool starEffect) {
    startRoutine(continueGame(obstacle, starEffect));
}

// Brings the run back in a fixed order: the mode places the ball, the implosion plays there and is
// waited for, and only then are the ball, the lock and the input released. The obstacle is a Ref
// taken by value because a coroutine outlives the arguments of its caller.
engine::Routine GameControllerPrismhop::continueGame(engine::Ref<LevelItem> hitObstacle, bool starEffect) {
    trackRunEvent("LevelContinue", generateAnalyticsParams(), Analytics::Level::Minimal);
    AchieveStats::Instance().increment(AchieveStatsKey::ContinueAny, 1);
    GameplayEvents::OnGameContinued.raise();
    ++continueCount;
    // True from the fifth continue of a run on, since the count was raised just above.
    if (continueCount > 4)
        AchieveStats::Instance().setDirect("continueLevel5", true);
    activeMode->continueGame(hitObstacle.get());
    playSound(audioModel ? audioModel->continueEffectStart.get() : nullptr);
    if (IGameEffects::active) {
        // Read after the mode has moved the ball, so the effect plays where play resumes and not
        // where the ball died. Without a ball it plays at the origin.
        ColorBall* ball = activeMode->getActiveBall();
        const engine::Vec3 at = ball ? ball->getPosition() : engine::Vec3{};
        co_await IGameEffects::active->spawnImplosion(at, starEffect, activeMode->backgroundInverted());
    }
    playSound(audioModel ? audioModel->continueReady.get() : nullptr);
    // The old effect has to be released before continueEffect is overwritten below, or its handle
    // would be lost.
    releaseContinueEffect();
    continueEffect = activeMode->gameContinued(false);
    // Dropped only after the implosion, so a loss reported during the wait cannot open a second
    // offer.
    setContinueInProgress(*this, false);
    inputStart();
}

// The single way into a lost run, reached from a refused offer, a declined one or a missing view.
// The gameDone test lets several of these callbacks arrive and count as one loss.
void GameControllerPrismhop::failGame() {
    if (gameDone)
        return;
    if (trackedMode())
        trackRunEvent("LevelFail", generateAnalyticsParams(), Analytics::Level::Minimal);
    // An offer may still hold the lock when the player gives up, so it is released here as well.
    setContinueInProgress(*this, false);
    if (activeMode)
        activeMode->levelFailed();
    // Counts losses since the last win: three lost runs give 1, 2 and 3, and levelComplete sets it
    // back to 0.
    game->fails(game->fails() + 1);
    confirmEndGame(false, 1.3f);
}

// The won run. gameDone stays false until confirmEndGame at the end, so everything before that
// call must not depend on the run being marked as over.
void GameControllerPrismhop::levelComplete(IColorBall* ball, float delayTime, TriggerEndGoal* trigger) {
    if (gameDone || !activeMode)
        return;
    if (ball && IGameEffects::active)
        IGameEffects::active->spawnLevelDone(ball->transform());
    inputPause();
    AudioModel::TriggerImpact(AudioModel::Impact::Medium);
    if (AudioModel::hapticEnabled)
        engine::Haptics::vibrate();
    // With input paused the player can no longer tap, so the mode taps for the ball while the
    // summary is awaited.
    activeMode->autoTapBall();
    activeMode->levelComplete();
    game->fails(0);
    Analytics::Parameters params = generateAnalyticsParams();
    params["Attempts"] = int64_t{attemptsCount};
    if (trackedMode())
        trackRunEvent("LevelComplete", params, Analytics::Level::Minimal);
    playSound(activeMode->getModeFinishSound(audioModel ? audioModel->gameDoneComplete.get() : nullptr));
    GameplayEvents::OnLevelComplete.raise();
    confirmEndGame(true, delayTime);
}

// Both outcomes meet here, and rewards are paid here, once per run. Callers do their own tracking
// and sounds first.
void GameControllerPrismhop::confirmEndGame(bool didWin, float delayTime) {
    if (gameDone)
        return;
    // Set before the event is raised, so a listener that reports another win or loss finds the run
    // already over.
    gameDone = true;
    GameplayEvents::OnGameEnd.raise();
    if (activeMode)
        activeMode->endGame();
    inputPause();
    // Both totals are fixed now and passed on by value, so the delayed summary shows the run as it
    // ended. Stars are rounded to whole ones: 12.6 pays 13.
    const int stars = engine::Mathf::roundToInt(game->stars());
    const int score = engine::Mathf::roundToInt(game->score);
    Inventory::Instance().earn(Inventory::Currency::Stars, stars);
    std::vector<ChallengeSlot*> completed;
    if (didWin && IRunChallenges::current)
        completed = IRunChallenges::current->completeWonLevel();
    showSummary(didWin, stars, score, delayTime, std::move(completed));
}

// Does all the recording at once and delays only the display. Saving, reading the best score and
// comparing challenge states depend on their order below.
void GameControllerPrismhop::showSummary(bool didWin, int stars, int score, float delayTime,
                                         std::vector<ChallengeSlot*> completed) {
    const bool endless = GameModeModel::isPlayingEndless();
    // The shared level number starts at one, so display index 4 is shared as level 5.
    if (sharingController)
        sharingController->setSummaryInfo(didWin, AppModel::ModeName(AppModel::ActiveMode()),
                                          AppModel::ActiveDisplayLevel + 1, endless);
    saveProgress(didWin);
    // Read after saveProgress, which has by then handed an endless run's score to ProgressModel.
    const float topScore = ProgressModel::Instance().getTopScore(AppModel::ActiveMode());
    const int best = engine::Mathf::roundToInt(topScore);
    IRunChallenges* challenges = IRunChallenges::current;
    ChallengeSlot* runSlot = challenges ? challenges->runSlot(endless) : nullptr;
    // Taken before AppSession records the run. Comparing it with the state afterwards shows
    // whether this run completed the slot; a slot finished earlier is true on both sides and is
    // not announced again.
    const bool wasCompleted = runSlot && challenges->hasCompleted(runSlot);
    if (endless)
        AppSession::Instance().recordEndless(game->score, topScore);
    else
        AppSession::Instance().recordChallenge(didWin, AppModel::ActiveDifficulty ==
                                                           GameModeModelTypes::LevelDifficulty::Hard);
    if (runSlot && !wasCompleted && challenges->hasCompleted(runSlot))
        completed.push_back(runSlot);
    // Looked up before the delay, while AppModel still names the level just played; nextLevel
    // changes those values.
    const ModeRewardEntry* progressReward = didWin ? wonModeReward() : nullptr;
    // The list is copied into the callback, not moved, because the loop after this call still
    // needs it.
    startRoutine(
        Anim::delay(delayTime, [this, didWin, stars, score, best, endless, completed, progressReward] {
            TransitionView::ShowBlocker(TransitionView::GetColor(), nullptr);
            if (!gameSummaryView)
                return;
            gameSummaryView->gameObject()->setActive(true);
            GameplayEvents::OnLevelEnd.raise();
            if (endless)
                gameSummaryView->showEndless(this, stars, score, best, completed, progressReward);
            else
                gameSummaryView->showLevel(this, stars, score, didWin, completed, progressReward);
        }));
    // One call per finished challenge: two from the won level plus the run slot make three.
    // Without a challenge object the loop does not start.
    for (size_t i = 0; challenges && i < completed.size(); ++i)
        challenges->recordCompletedChallenge();
    // The run's outcome is on disk before the summary shows: a player may leave the game from there.
    TransitionView::saveIfNeeded();
}

// Gives the reward only if it can still be offered; null tells the summary to show none.
const ModeRewardEntry* GameControllerPrismhop::wonModeReward() const {
    const ModeRewardEntry* entry = ModeRewardsModel::Instance().getRewardFor(
        AppModel::ActiveMode(), AppModel::ActiveDifficulty, AppModel::ActiveLevel);
    if (!entry)
        return nullptr;
    // Logged before the ownership test, so this message alone does not mean the reward was shown.
    engine::Log::info("hit mode reward!");
    const std::string& ballId = entry->reward.rewardId;
    // A ball already owned, or one this build's catalogue lacks, is not offered again.
    if (Inventory::Instance().checkItemOwned(ballId) || !CustomBallModel::Instance ||
        !CustomBallModel::Instance->getItem(ballId))
        return nullptr;
    return entry;
}

// An endless run hands in its score however it ended, while a level is recorded only when won. The
// mode check comes last because it asks ProgressModel about levels that setLevelDone may have just
// marked.
void GameControllerPrismhop::saveProgress(bool gameComplete) {
    const AppModel::Mode mode = AppModel::ActiveMode();
    if (GameModeModel::isPlayingEndless()) {
        ProgressModel::Instance().setTopScore(mode, game->score);
    } else if (gameComplete) {
        ProgressModel::Instance().setLevelDone(mode, AppModel::ActiveDifficulty, AppModel::ActiveLevel);
        AchieveStats::Instance().increment(AchieveStatsKey::LevelCompleted, 1);
    }
    updateGamePlayed();
    updateTimePlayed();
    AchieveStats::Instance().requestSave();
    checkModeComplete();
}

// Runs after every ended run, won or lost, and adds the unrounded score, unlike the summary.
void GameControllerPrismhop::updateGamePlayed() {
    AchieveStats::Instance().increment(AchieveStatsKey::GamePlayed, 1);
    AchieveStats::Instance().increment(AchieveStatsKey::TotalPoints, game->score);
}

void GameControllerPrismhop::updateTimePlayed() {
    // The level channel leaves out the time spent paused.
    const float now = TimeModel::Instance().timeSinceLoad(TimeModel::Channel::Level);
    // With the level clock at 62 and a start at 50, 12 seconds go to both the lasting stats and
    // the session.
    const float played = now - game->gameStartTime;
    AchieveStats::Instance().increment(AchieveStatsKey::TimePlayed, played);
    AppSession::Instance().recordTimePlayed(played);
}

void GameControllerPrismhop::checkModeComplete() {
    const AppModel::Mode mode = AppModel::ActiveMode();
    // An endless mode has no levels to finish: its "all levels done" holds from the start.
    if (!GameModeModel::isCompletable(mode) || GameModeModel::isPlayingEndless())
        return;
    // The stored flag makes this a one-time event: later wins in a finished mode find it set and
    // send nothing.
    if (ProgressModel::Instance().isModeComplete(mode) && !AchieveStats::Instance().getModeComplete(mode)) {
        trackRunEvent("ModeComplete", generateAnalyticsParams(), Analytics::Level::Minimal);
        AchieveStats::Instance().setModeComplete(mode);
    }
}

// ---- buttons ----

void GameControllerPrismhop::exitGame(bool returnToLevels) {
    playSound(audioModel ? audioModel->buttonTap.get() : nullptr);
    GameplayEvents::OnGameLevelExit.raise();
    unpauseLevel(false);
    if (trackedMode())
        trackRunEvent("LevelExit", generateAnalyticsParams(), Analytics::Level::Normal);
    // The grid jump is requested only if the player came from the mode select scene; from
    // elsewhere the last scene is simply loaded.
    if (returnToLevels && TransitionView::lastSceneName == AppModel::ModeSelectScene()) {
        IRunChallenges* challenges = IRunChallenges::current;
        // The streak screen replaces the return to the grid. LatchStreak stands first, so it is
        // called whatever the challenges would answer.
        if (TransitionView::LatchStreak() && challenges && !challenges->streakChallengeActive()) {
            TransitionView::JumpToDCStreak();
            return;
        }
        requestLevelGridJump(AppModel::ActiveMode(), AppModel::ActiveLevel);
    }
    TransitionView::LoadLastScene(true);
}

// Replays inside the loaded scene. The endless obstacles are nudged between reset and begin,
// before the new run's ball starts moving.
void GameControllerPrismhop::restartGame() {
    playSound(audioModel ? audioModel->buttonTap.get() : nullptr);
    trackRunEvent("LevelRetry", generateAnalyticsParams(), Analytics::Level::Minimal);
    resetGame();
    if (GameModeModel::isPlayingEndless() && LevelLayoutModel::Instance)
        LevelLayoutModel::Instance->nudgeEndlessObstacles();
    beginGame();
}

// Loads the mode's scene afresh instead of resetting it; AppModel is left alone, so level and
// difficulty stay the same.
void GameControllerPrismhop::ReloadGame() {
    playSound(audioModel ? audioModel->buttonTap.get() : nullptr);
    TransitionView::LoadScene(AppModel::GameSceneForMode(AppModel::ActiveMode()), true, Colors::hopGray());
}

// Steps to the next level, then to the next difficulty that has levels, or back to the grid when
// none are left. In a group of 20, leaving index 19 gives 20, which is past the end and triggers
// the group change.
void GameControllerPrismhop::nextLevel() {
    using Tier = GameModeModelTypes::LevelDifficulty;
    playSound(audioModel ? audioModel->buttonTap.get() : nullptr);
    const AppModel::Mode mode = AppModel::ActiveMode();
    ++AppModel::ActiveLevel;
    ++AppModel::ActiveDisplayLevel;
    if (AppModel::ActiveLevel >= GameModeModel::getLevelsForGroup(mode, AppModel::ActiveDifficulty)) {
        if (GameModeModel::getLevelsAfter(mode, AppModel::ActiveDifficulty, AppModel::ActiveLevel) <= 0) {
            // Both steps are undone so that AppModel names a level that exists and the grid opens
            // on the one just finished.
            --AppModel::ActiveLevel;
            --AppModel::ActiveDisplayLevel;
            unpauseLevel(false);
            requestLevelGridJump(mode, AppModel::ActiveLevel);
            TransitionView::LoadLastScene(true);
            return;
        }
        const int reached = static_cast<int>(AppModel::ActiveDifficulty) + 1;
        // Only the index within the group restarts; ActiveDisplayLevel keeps counting across
        // groups.
        AppModel::ActiveLevel = 0;
        AppModel::ActiveDifficulty = static_cast<Tier>(reached);
        // Skips empty groups, looking at up to five tiers. Coming from tier 1, an empty tier 2 and
        // a filled tier 3 select tier 3; if none has levels, the tier set above stands.
        for (int t = reached; t <= reached + 4; ++t) {
            if (GameModeModel::getLevelsForGroup(mode, static_cast<Tier>(t)) > 0) {
                AppModel::ActiveDifficulty = static_cast<Tier>(t);
                break;
            }
        }
    }
    TransitionView::LoadScene(AppModel::GameSceneForMode(mode), true, Colors::hopGray());
}

void GameControllerPrismhop::viewStore() {
    playSound(audioModel ? audioModel->buttonTap.get() : nullptr);
    unpauseLevel(false);
    trackRunEvent("GameViewStore", generateAnalyticsParams(), Analytics::Level::Minimal);
    TransitionView::LoadScene(AppModel::StoreScene(), true);
}

void GameControllerPrismhop::viewStats() {
    playSound(audioModel ? audioModel->buttonTap.get() : nullptr);
    unpauseLevel(false);
    trackRunEvent("GameViewStats", generateAnalyticsParams(), Analytics::Level::Minimal);
    TransitionView::LoadScene(AppModel::StatsScene(), true);
}

// Leaves without passing through failGame, so no loss, stars or play time are recorded for a level
// that never ran.
void GameControllerPrismhop::levelFileUnreadable(const std::string& fileName) {
    // An empty run would only let the ball fall: back to the grid, on the level that failed.
    engine::Log::warning("Level file " + fileName + " cannot be played; back to the level grid");
    inputPause();
    if (TransitionView::lastSceneName == AppModel::ModeSelectScene())
        requestLevelGridJump(AppModel::ActiveMode(), AppModel::ActiveLevel);
    TransitionView::LoadLastScene(false);
}
