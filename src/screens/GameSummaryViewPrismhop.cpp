/*
 * Shows the summary after a level or an endless run and leads the player through the rewards one
 * at a time. showLevel and showEndless fill the labels, put steps into sequencedActions and start
 * CheckActionQueue. Each step has to lead back to CheckActionQueue when it is finished, or the
 * queue stops and input is not given back. The rewarded video button lives beside the queue: a
 * step shows it, and so does a video that loads later. The buttons that leave the summary check
 * _isInteractable and then pass the choice to gameDelegate.
 */
#include "screens/GameSummaryViewPrismhop.h"

#include <algorithm>
#include <cmath>

#include "audio/MasterAudioModel.h"
#include "audio/SummaryAudioModel.h"
#include "engine/core/Application.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIActions.h"
#include "framework/AlertDialog.h"
#include "framework/AppModel.h"
#include "framework/Formatter.h"
#include "framework/GameplayEvents.h"
#include "framework/RandomModel.h"
#include "meta/DailyChallengeRewardView.h"
#include "meta/ModeRewardsController.h"
#include "meta/ModeTierRewardView.h"
#include "obstacles/AnimAutoScale.h"
#include "obstacles/IGameControllerDelegate.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/CustomBallModel.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/Inventory.h"
#include "playerdata/ProgressModel.h"
#include "playerdata/SettingsModel.h"
#include "screens/MoveTo.h"
#include "services/AdModel.h"
#include "services/Analytics.h"
#include "services/Cohort.h"
#include "services/SharingController.h"
#include "stage/TransitionView.h"

ENGINE_REGISTER_COMPONENT(GameSummaryViewPrismhop);

namespace {

// Sharing sits below the screens: it asks the summary through this hook whether it takes input.
const bool shareGateSet = (
    SharingController::summaryAcceptsInput =
        [](engine::GameObject* go) {
            // An object without this view counts as taking input, so the gate holds back sharing
            // only on a summary that is busy.
            const auto* view = go ? go->getComponent<GameSummaryViewPrismhop>() : nullptr;
            return !view || view->interactable();
        },
    true);

void setActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object)
        object->setActive(active);
}

void setText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label)
        label->setText(text);
}

// A popup is up while its visible parent is set and active.
template <class View> bool isUp(const engine::Ref<View>& view) {
    return view && view->visibleParent && view->visibleParent->activeInHierarchy();
}

} // namespace

// Clearing _adUsed allows the rewarded video once per enabling. Each registration made here is
// undone in onDisable; keep the two lists matched, since they hand out this object's pointer.
void GameSummaryViewPrismhop::onEnable() {
    _adUsed = false;
    ManagedUpdateController::RegisterUpdate(this);
    GameplayEvents::OnRVAdLoaded.add<&GameSummaryViewPrismhop::onRewardedVideoLoaded>(this);
    GameplayEvents::OnAdShown.add<&GameSummaryViewPrismhop::onAdClosed>(this);
    GameplayEvents::OnAdFailed.add<&GameSummaryViewPrismhop::onAdClosed>(this);
}

void GameSummaryViewPrismhop::onDisable() {
    ManagedUpdateController::UnregisterUpdate(this);
    GameplayEvents::OnRVAdLoaded.remove<&GameSummaryViewPrismhop::onRewardedVideoLoaded>(this);
    GameplayEvents::OnAdShown.remove<&GameSummaryViewPrismhop::onAdClosed>(this);
    GameplayEvents::OnAdFailed.remove<&GameSummaryViewPrismhop::onAdClosed>(this);
}

void GameSummaryViewPrismhop::onApplicationPause(bool) {
    // The argument is ignored, so pausing and resuming both set the flag. socialLink clears it
    // before opening a link and reads it after its wait.
    didLeaveApp = true;
}

void GameSummaryViewPrismhop::ManagedUpdate() {
    if (!engine::Input::backPressed() || !_isInteractable)
        return;
    // One press acts on one thing: the social dialog first, then a reward popup that is up. The
    // game is left only when none of them is.
    if (socialDialog && socialDialog->isShown())
        socialDialog->hide(true);
    else if (isUp(oldDCView))
        oldDCView->claimReward(false);
    else if (isUp(newDCView))
        newDCView->claimReward(false);
    else if (isUp(tierRewardView))
        tierRewardView->claimReward(false);
    else
        exitGame(true);
}

void GameSummaryViewPrismhop::showStars(int starsWon) {
    // The won stars must already be in the balance. With 530 in the inventory and 30 won, the
    // label starts at 500 and counts up to 530.
    const int balance = Inventory::Instance().getCurrency(Inventory::Currency::Stars);
    setText(starLabel, Formatter::commaSep(balance - starsWon));
    animateStarLabel(balance - starsWon, balance);
}

void GameSummaryViewPrismhop::prepareAdverts() {
    // The fade in hide ends at alpha 0, so a summary shown again has to be made opaque here.
    if (background)
        background->alpha = 1.0f;
    TransitionView::HideBlocker();
    // This build shows no interstitials; only the rewarded video is asked for.
    if (AdModel::Created())
        AdModel::Instance().loadRewardVideo();
}

void GameSummaryViewPrismhop::showLevel(IGameControllerDelegate* delegate, int starsWon, int score,
                                        bool didWin, const std::vector<ChallengeSlot*>& completed,
                                        const ModeRewardEntry* progressReward) {
    hideVideoButton(false);
    gameDelegate = delegate;
    mShowing = true;
    // Set before tierRewardAvailable is asked below, because that reads it.
    mDidWin = didWin;
    gameObject()->setActive(true);
    setActive(modeParent, true);
    setActive(endlessParent, false);
    showStars(starsWon);
    // The active level counts from 0, so level 0 is shown as number 1, padded to three characters.
    setText(levelLabel, Formatter::padLeft(AppModel::ActiveDisplayLevel + 1, 3));
    setText(modeLabel, AppModel::ModeName(AppModel::ActiveMode()));
    setActive(retryBtn, !didWin);
    setActive(nextBtn, didWin);
    if (modeNameBanner)
        modeNameBanner->color = didWin ? colorWin : colorLose;
    setText(didWinLabel, didWin ? "COMPLETED" : "FAILED");
    setText(runStarsLabel, "+" + Formatter::commaSep(starsWon) + (starsWon == 1 ? " STAR" : " STARS"));
    setText(runScoreLabel, "SCORE " + Formatter::commaSep(score));
    if (didWin)
        SettingsModel::checkCheckpoint(AppModel::ActiveMode(), true);
    prepareAdverts();

    // Steps left over from an earlier summary must not run in this one.
    sequencedActions.clear();
    const auto ftue = Cohort::getCohort("ftue");
    // A missing cohort counts as not endless. The step is queued only for a player with exactly
    // one ball by this count; whether the reward is already owned is checked when the step runs,
    // and if so the queue simply moves on.
    if ((!ftue || ftue->label != "endless") && !SettingsModel::checkCheckpoint("first-ball-reward", false) &&
        CustomBallModel::Instance && CustomBallModel::Instance->getNumBalls(true) == 1) {
        sequencedActions.push_back([this] {
            if (!Inventory::Instance().checkItemOwned("ball222") && ModeRewardsController::instance)
                ModeRewardsController::instance->show(RewardDef("ball222"), "EXCLUSIVE FIRST LEVEL BALL",
                                                      "KEEP PLAYING TO FIND MORE",
                                                      [this] { CheckActionQueue(); });
            else
                CheckActionQueue();
        });
    }
    // This step does not wait for the button's animation. If no video is ready it shows nothing,
    // and onRewardedVideoLoaded can still bring the button up later.
    sequencedActions.push_back([this] {
        showVideoButton();
        CheckActionQueue();
    });
    // Whether the reward is due is decided now, but the step reads the mode and the difficulty
    // when it runs, so both must stay unchanged until then.
    if (tierRewardAvailable()) {
        sequencedActions.push_back([this] {
            if (tierRewardView)
                tierRewardView->show(AppModel::ActiveMode(), AppModel::ActiveDifficulty,
                                     [this] { CheckActionQueue(); });
            else
                CheckActionQueue();
        });
    }
    enqueueRewards(completed, progressReward);
    setActive(_bottomButtons, true);
    // Started last, when the queue is complete. The order is first ball, video button, tier
    // reward, challenges, progress reward.
    CheckActionQueue();
}

// Works like showLevel but without the first ball and tier steps. mDidWin is set to false, so
// tierRewardAvailable would refuse as well.
void GameSummaryViewPrismhop::showEndless(IGameControllerDelegate* delegate, int starsWon, int finalScore,
                                          int highScore, const std::vector<ChallengeSlot*>& completed,
                                          const ModeRewardEntry* progressReward) {
    gameDelegate = delegate;
    hideVideoButton(false);
    mShowing = true;
    mDidWin = false;
    gameObject()->setActive(true);
    setActive(endlessParent, true);
    setActive(modeParent, false);
    showStars(starsWon);
    setText(endlessModeLabel, AppModel::ModeName(AppModel::ActiveMode()) + " ENDLESS");
    setText(scoreLabel, Formatter::commaSep(finalScore));
    setText(highScoreLabel, Formatter::commaSep(highScore));
    // An endless run has no next level: the player plays it again.
    setActive(retryBtn, true);
    setActive(nextBtn, false);
    setActive(_bottomButtons, true);
    prepareAdverts();
    sequencedActions.clear();
    sequencedActions.push_back([this] {
        showVideoButton();
        CheckActionQueue();
    });
    enqueueRewards(completed, progressReward);
    CheckActionQueue();
}

// The steps keep the plain slot and progressReward pointers, not copies of what they point to.
// Both must stay valid until the queue has run through.
void GameSummaryViewPrismhop::enqueueRewards(const std::vector<ChallengeSlot*>& completed,
                                             const ModeRewardEntry* progressReward) {
    completedChallenges = completed;
    for (ChallengeSlot* slot : completed) {
        sequencedActions.push_back([this, slot] {
            // A missing view is logged and skipped; without the call to CheckActionQueue the
            // remaining rewards would be stuck.
            if (!newDCView) {
                engine::Log::warning("no Daily Challenge Reward View was present on the Game Summary View");
                CheckActionQueue();
                return;
            }
            newDCView->show(
                slot, [this] { CheckActionQueue(); }, this);
        });
    }
    if (progressReward) {
        sequencedActions.push_back([this, progressReward] {
            if (ModeRewardsController::instance)
                ModeRewardsController::instance->show(progressReward, [this] { CheckActionQueue(); });
            else
                CheckActionQueue();
        });
    }
}

// True when a win leaves every level of the active tier done and its reward has not been received.
// The level just won must already be recorded: with 19 of 20 levels marked done the answer is
// false.
bool GameSummaryViewPrismhop::tierRewardAvailable() const {
    using Tier = GameModeModelTypes::LevelDifficulty;
    const Tier tier = AppModel::ActiveDifficulty;
    const AppModel::Mode mode = AppModel::ActiveMode();
    if (!mDidWin || tier == Tier::Secret || tier == Tier::Bonus)
        return false;
    auto& progress = ProgressModel::Instance();
    if (progress.IsTierRewardReceived(mode, tier))
        return false;
    const int levels = GameModeModel::getLevelsForGroup(mode, tier);
    // Without this test the loop would find nothing undone in an empty tier and grant its reward.
    if (levels <= 0)
        return false;
    for (int level = 0; level < levels; ++level)
        if (!progress.getLevelDone(mode, tier, level))
            return false;
    return true;
}

// Runs one step per call, each after a delay of 1.0, and keeps input off meanwhile. An endless run
// without rewards has only the video button step, so input returns after 1.0 plus inputDelay.
void GameSummaryViewPrismhop::CheckActionQueue() {
    SetInteractable(false);
    if (sequencedActions.empty()) {
        mNextStep = startRoutine(Anim::delay(inputDelay, [this] { SetInteractable(true); }));
        return;
    }
    // Taken out and removed before it runs, so when the step calls back here the next one is at
    // the front.
    Step next = std::move(sequencedActions.front());
    sequencedActions.pop_front();
    mNextStep = startRoutine(Anim::delay(1.0f, next));
}

void GameSummaryViewPrismhop::animateStarLabel(int start, int end) {
    // An earlier count must stop first, or two routines would write different numbers to the same
    // label.
    if (mStarCount)
        stopRoutine(mStarCount);
    // The time grows with the number of stars up to a cap. With 0.05 per star and a cap of 2, 30
    // stars take 1.5 and 100 stars take 2.
    const float duration =
        std::min(starCountUpTimeMax, static_cast<float>(std::abs(end - start)) * starCountUpPerStar);
    engine::Ref<engine::Text> label = starLabel;
    mStarCount = startRoutine(Anim::interp(
        [label, start, end](float p) {
            if (label)
                label->setText(Formatter::commaSep(engine::Mathf::roundToInt(
                    static_cast<float>(start) + static_cast<float>(end - start) * p)));
        },
        {}, duration, starCountUpDelay, Anim::Modes::Linear,
        [label, end] {
            // Writes the exact balance at the end, whatever the last animated value was rounded
            // to.
            if (label)
                label->setText(Formatter::commaSep(end));
        }));
}

void GameSummaryViewPrismhop::showVideoButton() {
    // Returning quietly is fine for the callers: the queue moves on, and a video that loads later
    // leads here again.
    if (!rewardBtn || !AdModel::Created() || !AdModel::Instance().rewardVideoReady())
        return;
    rewardBtn->setActive(true);
    // watchRewardVideo ignores taps until the button has grown to full size and the callback below
    // sets this to true. The pulse is likewise stopped during the growth and started at its end.
    mVideoButtonLive = false;
    if (rewardScaler)
        rewardScaler->stop();
    engine::Ref<AnimAutoScale> pulse = rewardScaler;
    startRoutine(
        Anim::scale(rewardBtn->transform(), 0.0f, 1.0f, rewardAnimTime, 0.0f, rewardAnimMode, [this, pulse] {
            mVideoButtonLive = true;
            if (pulse) {
                pulse->setEnabled(true);
                pulse->play();
            }
        }));
}

void GameSummaryViewPrismhop::hideVideoButton(bool animated) {
    // Cleared before any animation, so a tap on the shrinking button does not start a video.
    mVideoButtonLive = false;
    if (!rewardBtn)
        return;
    // A button that is not visible is switched off at once, with no shrinking.
    if (!animated || !rewardBtn->activeInHierarchy()) {
        rewardBtn->setActive(false);
        return;
    }
    engine::Ref<engine::GameObject> button = rewardBtn;
    engine::Ref<AnimAutoScale> pulse = rewardScaler;
    if (pulse)
        pulse->stop();
    startRoutine(
        Anim::scale(rewardBtn->transform(), 1.0f, 0.0f, 0.3f, 0.0f, Anim::Modes::EaseIn, [button, pulse] {
            if (pulse)
                pulse->play();
            if (button)
                button->setActive(false);
        }));
}

void GameSummaryViewPrismhop::onRewardedVideoLoaded() {
    // After a video has been rewarded the next one is already being loaded; _adUsed keeps that
    // load from bringing the button back. A button that is still on is left alone.
    if (AdModel::Created() && !_adUsed && rewardBtn && !rewardBtn->activeSelf())
        showVideoButton();
}

// Shown and failed adverts both end here, so the button goes away in either case.
void GameSummaryViewPrismhop::onAdClosed() {
    hideVideoButton(true);
}

void GameSummaryViewPrismhop::restartGame() {
    if (!_isInteractable)
        return;
    // The fade only starts here; the delegate is told to restart right away, while the summary is
    // still fading out.
    hide(true);
    SetInteractable(false);
    if (gameDelegate)
        gameDelegate->restartGame();
}

void GameSummaryViewPrismhop::newGame() {
    if (!_isInteractable)
        return;
    // Input goes off before the delegate is called, so a second tap cannot ask for another game.
    // The view does not hide itself here or in exitGame.
    SetInteractable(false);
    if (gameDelegate)
        gameDelegate->newGame();
}

void GameSummaryViewPrismhop::exitGame(bool returnToLevels) {
    if (!_isInteractable)
        return;
    SetInteractable(false);
    if (gameDelegate)
        gameDelegate->exitGame(returnToLevels);
}

void GameSummaryViewPrismhop::saveGame() {
    if (!_isInteractable)
        return;
    hide(true);
    if (gameDelegate)
        gameDelegate->saveGame();
}

void GameSummaryViewPrismhop::watchRewardVideo() {
    if (!_isInteractable || !mVideoButtonLive)
        return;
    MasterAudioModel::playButtonTap();
    SetInteractable(false);
    // Input stays off until one of the two callbacks runs. The first pays the reward, the second
    // only asks for another video; both have to turn input on again.
    TransitionView::ShowRewardVideo(
        "EarnStars", this,
        [this] {
            // Set before the next video is requested, so that its loaded event finds the offer
            // already used.
            _adUsed = true;
            hideVideoButton(true);
            if (AdModel::Created())
                AdModel::Instance().loadRewardVideo();
            auto& inventory = Inventory::Instance();
            // Read before earning, because the label counts up from this old balance to the new
            // one.
            const int before = inventory.getCurrency(Inventory::Currency::Stars);
            const int amount = Inventory::starMultiplier(30);
            inventory.earn(Inventory::Currency::Stars, amount);
            AchieveStats::Instance().increment(AchieveStatsKey::EarnStarsByAd, amount);
            if (starSpriteBase && rewardBtn) {
                engine::Transform* parent = rewardBtn->transform()->parent();
                // The number of flying stars is fixed at 30, whatever amount the multiplier gives.
                for (int i = 0; i < 30; ++i) {
                    engine::GameObject* star = engine::instantiate(starSpriteBase.get(), parent);
                    const float a = RandomModel::Value() * Anim::twoPi;
                    // The square root spreads the stars evenly over a disc of radius 100. A random
                    // 0.25 gives 50, and the inner half of the radius holds just a quarter of the
                    // area; without the root the stars would crowd the centre.
                    const float r = std::sqrt(RandomModel::Value()) * 100.0f;
                    star->transform()->setLocalPosition(rewardBtn->transform()->localPosition() +
                                                        engine::Vec3{std::cos(a) * r, std::sin(a) * r, 0});
                    // The stars fly into the balance as it counts them up.
                    if (auto* fly = star->getComponent<MoveTo>(); fly && rewardFlyDestination)
                        fly->targetObject = rewardFlyDestination->gameObject();
                    // The star is switched on only after its target and position are set.
                    star->setActive(true);
                }
            }
            animateStarLabel(before, inventory.getCurrency(Inventory::Currency::Stars));
            SetInteractable(true);
        },
        [this] {
            if (AdModel::Created())
                AdModel::Instance().loadRewardVideo();
            SetInteractable(true);
        });
}

void GameSummaryViewPrismhop::ViewSocial() {
    if (!_isInteractable)
        return;
    MasterAudioModel::playButtonTap();
    Analytics::track("SummaryViewSocial", Analytics::Level::Minimal);
    engine::Log::info("Event: SummaryViewSocial");
    if (socialDialog)
        socialDialog->show(true);
    AchieveStats::Instance().setDirect("visitSocial", true);
}

void GameSummaryViewPrismhop::OpenFacebookURL() {
    openSocialLink(AppModel::FacebookNativeUrl(), AppModel::FacebookHttpUrl());
}

void GameSummaryViewPrismhop::OpenInstagramURL() {
    openSocialLink(AppModel::InstagramNativeUrl(), AppModel::InstagramUrl());
}

void GameSummaryViewPrismhop::OpenTwitterURL() {
    openSocialLink(AppModel::TwitterNativeUrl(), AppModel::TwitterUrl());
}

void GameSummaryViewPrismhop::OpenYoutubeURL() {
    // Both addresses are the same, so the second try opens the same page if the first did not
    // leave the app.
    openSocialLink(AppModel::YoutubeUrl(), AppModel::YoutubeUrl());
}

void GameSummaryViewPrismhop::openSocialLink(const std::string& appLink, const std::string& webAddress) {
    // Stopping the earlier wait keeps its web address from opening on top of the link chosen now.
    if (socialPageRoutine)
        stopRoutine(socialPageRoutine);
    socialPageRoutine = startRoutine(socialLink(appLink, webAddress));
}

// The strings are taken by value because the routine goes on after the caller has returned, when
// references to the caller's strings might no longer be valid.
engine::Routine GameSummaryViewPrismhop::socialLink(std::string appLink, std::string webAddress) {
    // Cleared before the link is opened, so only a pause from this attempt counts. If the app is
    // paused within the one second wait, the web address is not opened.
    didLeaveApp = false;
    engine::Application::openUrl(appLink);
    co_await engine::waitRealtime(1.0f);
    // The app link opened the network's app: the web address is not needed.
    if (!didLeaveApp)
        engine::Application::openUrl(webAddress);
}

void GameSummaryViewPrismhop::hide(bool animated) {
    mShowing = false;
    // The immediate way also ends the reward queue and the star count. The animated way leaves
    // running routines alone, and without a background there is nothing to fade, so it takes the
    // immediate way.
    if (!animated || !background) {
        stopAllRoutines();
        gameObject()->setActive(false);
        return;
    }
    // Alpha runs opposite to progress: at p 0.25 it is 0.75. The object stays active until the
    // fade is over.
    startRoutine(Anim::interp(
        [this](float p) {
            if (background)
                background->alpha = 1.0f - p;
        },
        {}, 0.3f, 0.0f, Anim::Modes::EaseInOut, [this] { gameObject()->setActive(false); }));
}

ENGINE_REGISTER_UI_ACTION(GameSummaryViewPrismhop, restartGame);
ENGINE_REGISTER_UI_ACTION(GameSummaryViewPrismhop, newGame);
ENGINE_REGISTER_UI_ACTION(GameSummaryViewPrismhop, exitGame);
ENGINE_REGISTER_UI_ACTION(GameSummaryViewPrismhop, watchRewardVideo);
ENGINE_REGISTER_UI_ACTION(GameSummaryViewPrismhop, ViewSocial);
