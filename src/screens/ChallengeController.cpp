/*
 * Runs the challenge screen: draws a banner per challenge slot, pays finished slots and starts the
 * game scene for a chosen challenge. updateViews() is the hub: it redraws the banners and the
 * advent calendar, queues a payout for each slot that is due and drains the queue, which ends in a
 * save. Star payouts are credited to the inventory at once, while mStarsInFlight holds back the
 * displayed balance until deliverStars() lands them. The redraw reads levels copied by
 * cacheChallenges(), so that has to run first whenever the challenges change.
 */
#include "screens/ChallengeController.h"

#include <chrono>

#include "audio/MasterAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/input/Input.h"
#include "engine/ui/UIActions.h"
#include "framework/AppModel.h"
#include "framework/Formatter.h"
#include "framework/PrefabPool.h"
#include "meta/AdventController.h"
#include "meta/AdventModel.h"
#include "meta/AdventRewardView.h"
#include "meta/ChallengeBannerView.h"
#include "meta/ChallengeModel.h"
#include "meta/DeliveredRewardView.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/CustomBallModel.h"
#include "playerdata/Inventory.h"
#include "playerdata/ProgressModel.h"
#include "playerdata/RewardDef.h"
#include "screens/AnimRewardStar.h"
#include "screens/GameModeSelectController.h"
#include "screens/ScoreEffect.h"
#include "services/AdModel.h"
#include "services/Analytics.h"
#include "stage/TransitionView.h"

ENGINE_REGISTER_COMPONENT(ChallengeController);
ENGINE_REGISTER_UI_ACTION(ChallengeController, playDailyChallenge);
ENGINE_REGISTER_UI_ACTION(ChallengeController, playDoubleChallenge);
ENGINE_REGISTER_UI_ACTION(ChallengeController, playEventChallenge);
ENGINE_REGISTER_UI_ACTION(ChallengeController, playEndlessChallenge);
ENGINE_REGISTER_UI_ACTION(ChallengeController, playStreakChallenge);
ENGINE_REGISTER_UI_ACTION(ChallengeController, exit);
ENGINE_REGISTER_UI_ACTION(ChallengeController, showAdventInfo);
ENGINE_REGISTER_UI_ACTION(ChallengeController, testReward);
ENGINE_REGISTER_UI_ACTION(ChallengeController, resetChallenge);
ENGINE_REGISTER_UI_ACTION(ChallengeController, resetAllChallenges);
ENGINE_REGISTER_UI_ACTION(ChallengeController, resetAdvent);
ENGINE_REGISTER_UI_ACTION(ChallengeController, advanceDay);
ENGINE_REGISTER_UI_ACTION(ChallengeController, resetDay);

namespace {

constexpr int kStarPoolSize = 10;

ChallengeModel& model() {
    return ChallengeModel::Instance();
}

int starBalanceNow() {
    return Inventory::Instance().getCurrency(Inventory::Currency::Stars);
}

void trackEvent(const char* event) {
    Analytics::track(event, Analytics::Level::Minimal);
}

bool canPlay(const ChallengeSlot& slot) {
    return !slot.hasCompleted() && !slot.isRewardNeeded();
}

} // namespace

void ChallengeController::awake() {
    latchBackToHome = false;
    // The flag is used up here, so it counts for one arrival only. exit() goes straight home if a
    // challenge is still active at this point.
    if (AppModel::DirectFromChallenge) {
        latchBackToHome = model().isAnyChallengeActive();
        AppModel::DirectFromChallenge = false;
    }
    rewardDeliveryQueue.clear();
    for (ChallengeBannerView* banner :
         {dailyBanner.get(), streakBanner.get(), endlessBanner.get(), doubleBanner.get()})
        if (banner)
            banner->show();
    if (eventBanner)
        eventBanner->hide();
    cacheChallenges();
    engine::Transform* parent = transform()->parent();
    mStarPool = std::make_unique<PrefabPool>(parent ? parent->gameObject() : gameObject());
    // Ten stars are warmed up ahead; without a star prefab name nothing is, and deliverStars()
    // counts the stars without flying them.
    if (!rewardStar.empty())
        mStarPool->warmup(engine::Templates::get(rewardStar), kStarPoolSize);
    updateDebug();
}

void ChallengeController::start() {
    if (scrollRect)
        scrollRect->setVerticalNormalizedPosition(1.0f);
    if (deliveredReward && deliveredReward->visibleParent)
        deliveredReward->visibleParent->setActive(false);
    TransitionView::HideBlocker();
    updateViews();
}

void ChallengeController::onEnable() {
    startRoutine(deferredScroll());
}

engine::Routine ChallengeController::deferredScroll() {
    // Sets the position that start() set once more, two frame ends later, so that it also holds
    // after layout work done in those frames. Runs on each enabling.
    co_await engine::endOfFrame();
    co_await engine::endOfFrame();
    if (scrollRect)
        scrollRect->setVerticalNormalizedPosition(1.0f);
}

void ChallengeController::update() {
    if (engine::Input::backPressed())
        exit();
    // Polled each frame. The cache is refreshed before the redraw because the daily, double and
    // event banners are drawn from the cached levels.
    if (model().markSlotsActive()) {
        cacheChallenges();
        updateViews();
    }
}

void ChallengeController::updateDebug() {
    const bool on = !AppModel::isProduction();
    for (auto& feature : debugFeatures)
        if (feature)
            feature->setActive(on);
}

void ChallengeController::cacheChallenges() {
    dailyChallenge = model().getCurrentDailyChallenge();
    doubleChallenge = model().getCurrentDoubleChallenge();
    eventChallenge = ChallengeModel::getEventChallenge();
}

void ChallengeController::showStarBalance(int shown) {
    if (starBalance)
        starBalance->setText(Formatter::brief(shown, "0"));
}

void ChallengeController::updateCounters() {
    // The inventory already contains stars that are still flying: with 150 owned and 50 in flight
    // the label shows 100.
    showStarBalance(starBalanceNow() - mStarsInFlight);
}

// ---- redrawing ----

void ChallengeController::updateViews() {
    updateCounters();
    // Refilled below from the slots' current state; a step left over from before would pay its
    // slot a second time.
    rewardDeliveryQueue.clear();
    updateDailyView();
    updateDoubleView();
    updateStreakView();
    updateEndlessView();
    updateEventView();
    const bool adventRunning = updateAdventCalendar();

    ChallengeModel& m = model();
    struct Due {
        ChallengeSlot& slot;
        ChallengeBannerView* banner;
    };
    const Due due[] = {{m.dailySlot, dailyBanner.get()},
                       {m.doubleSlot, doubleBanner.get()},
                       {m.streakSlot, streakBanner.get()},
                       {m.endlessSlot, endlessBanner.get()},
                       {m.eventSlot, eventBanner.get()}};
    for (const Due& d : due) {
        if (!d.slot.isRewardNeeded())
            continue;
        ChallengeSlot* slot = &d.slot;
        // While the event runs, the daily reward is paid without its banner, so the stars leave
        // from today's calendar box instead.
        if (slot == &m.dailySlot && adventRunning)
            rewardDeliveryQueue.push_back([this, slot](Action onComplete) {
                rewardChallengeSlot(*slot, nullptr);
                onComplete();
            });
        else
            rewardDeliveryQueue.push_back([this, slot, banner = d.banner](Action onComplete) {
                rewardChallengeSlot(*slot, banner);
                onComplete();
            });
    }
    // The steps above call onComplete at once, so the payouts are recorded before the check for
    // active challenges below.
    playRewardQueue();

    if (m.isAnyChallengeActive()) {
        if (clockSection)
            clockSection->setActive(false);
        if (captionText)
            captionText->setText("Come back every day for new challenges!");
    } else {
        if (clockSection)
            clockSection->setActive(true);
        // A redraw may find the last countdown still running; stopping it first keeps a single one
        // writing the texts.
        stopRoutine(mCountdown);
        mCountdown = startRoutine(updateCountdown());
    }
}

void ChallengeController::updateDailyView() {
    if (!dailyBanner)
        return;
    ChallengeSlot& slot = model().dailySlot;
    const bool completed = slot.hasCompleted();
    dailyBanner->enableButton(!completed);
    if (completed)
        dailyBanner->setComplete(nullptr);
    // Levels count from 0 inside and from 1 on the banner: 4 is shown as 5.
    dailyBanner->setModeBanner(dailyChallenge.challengeMode, dailyChallenge.challengeDisplayLevel + 1,
                               completed);
    dailyBanner->setProgress(completed ? 1 : 0, 1);
    dailyBanner->setRewardAmount(slot.getReward().rewardAmount);
}

void ChallengeController::updateDoubleView() {
    if (!doubleBanner)
        return;
    engine::Log::info("updateDoubleView");
    ChallengeSlot& slot = model().doubleSlot;
    if (slot.isLocked()) {
        engine::Log::info("updateDoubleView - locked");
        doubleBanner->setLocked(dailyBanner.get());
    } else {
        engine::Log::info("updateDoubleView - not locked");
        const bool completed = slot.hasCompleted();
        doubleBanner->enableButton(!completed);
        if (completed)
            doubleBanner->setComplete(nullptr);
        doubleBanner->setModeBanner(doubleChallenge.challengeMode, doubleChallenge.challengeDisplayLevel + 1,
                                    completed);
        doubleBanner->setProgress(completed ? 1 : 0, 1);
    }
    doubleBanner->setRewardAmount(slot.getReward().rewardAmount);
}

void ChallengeController::updateStreakView() {
    if (!streakBanner)
        return;
    ChallengeSlot& slot = model().streakSlot;
    if (slot.hasCompleted()) {
        streakBanner->enableButton(false);
        streakBanner->setComplete(nullptr);
        streakBanner->setStreakBanner(true);
        // Passes the total for both values, so a finished streak shows full progress whatever the
        // count says.
        streakBanner->setProgress(slot.progressTotal, slot.progressTotal);
    } else {
        streakBanner->enableButton(true);
        streakBanner->setStreakBanner(false);
        streakBanner->setProgress(slot.getProgressCount(), slot.progressTotal);
    }
    streakBanner->setRewardAmount(slot.getReward().rewardAmount);
}

void ChallengeController::updateEndlessView() {
    if (!endlessBanner)
        return;
    ChallengeSlot& slot = model().endlessSlot;
    const Mode mode = model().getCurrentEndlessChallenge();
    if (slot.hasCompleted()) {
        endlessBanner->enableButton(false);
        endlessBanner->setComplete(nullptr);
        endlessBanner->setModeBanner(mode, -1, true);
        endlessBanner->setProgress(slot.progressTotal, slot.progressTotal);
    } else {
        endlessBanner->enableButton(true);
        endlessBanner->setModeBanner(mode, -1, false);
        endlessBanner->setProgress(slot.getProgressCount(), slot.progressTotal);
    }
    endlessBanner->setRewardAmount(slot.getReward().rewardAmount);
}

void ChallengeController::updateEventView() {
    if (!eventBanner)
        return;
    if (!model().eventChallengeLive()) {
        eventBanner->hide();
        return;
    }
    eventBanner->show();
    const bool completed = model().eventSlot.hasCompleted();
    eventBanner->enableButton(!completed);
    if (completed)
        eventBanner->setComplete(nullptr);
    eventBanner->setModeBanner(eventChallenge.challengeMode, "MYSTERY MODE", completed);
    eventBanner->setProgress(completed ? 1 : 0, 1);
    eventBanner->setRewardItem();
}

bool ChallengeController::updateAdventCalendar() {
    AdventModel& advent = AdventModel::Instance();
    if (!advent.currentAdvent)
        return false;
    const AdventEvent event = *advent.currentAdvent;
    AdventController* controller = advent.findControllerForAdvent(event);
    const int today = advent.getAdventDay();
    // Without the event's layout in the scene there is no calendar to lay out; the daily banner pays.
    if (controller) {
        // On day 2 of five boxes (counted from 0), boxes 0 and 1 are past and get no tap action,
        // box 2 starts the daily challenge unless it is completed, and 3 and 4 open the event
        // info. A negative day puts all of them in the last group.
        for (int i = 0; i < event.getRewardCount(); ++i) {
            AdventRewardView* box = controller->getRewardView(i);
            if (!box)
                continue;
            const bool completed = advent.isAdventCompleted(i);
            if (today >= 0 && i == today) {
                if (completed)
                    box->show(AdventViewState::Open, nullptr, false);
                else
                    box->show(
                        AdventViewState::Closed, [this] { playDailyChallenge(); }, true);
            } else if (today >= 0 && i < today) {
                box->show(completed ? AdventViewState::Open : AdventViewState::Closed, nullptr, false);
            } else {
                if (completed)
                    engine::Log::warning("hmm future advent day " + std::to_string(i) +
                                         " appears to already be completed");
                box->show(
                    AdventViewState::Closed, [this] { showAdventInfo(); }, false);
            }
        }
    }
    // updateViews() takes this as the sign to pay the daily slot at the calendar, so it depends on
    // the event being current and not on whether a box was drawn.
    return event.isCurrent(ChallengeModel::getReferenceTime());
}

// ---- paying ----

void ChallengeController::playRewardQueue() {
    if (!rewardDeliveryQueue.empty()) {
        // Taken out of the queue before it runs, because its completion callback calls this
        // function again for the next step. With two payouts the calls nest, and the third one
        // finds the queue empty and saves.
        SequenceAction step = std::move(rewardDeliveryQueue.front());
        rewardDeliveryQueue.pop_front();
        step([this] { playRewardQueue(); });
        return;
    }
    engine::Log::info("Reward delivery queue empty, saving progress");
    // Also reached when nothing was due, so a redraw without payouts saves as well. Star credits
    // made by the steps are stored here.
    Inventory::Instance().Save(true);
    AchieveStats::Instance().save(true);
    ProgressModel::Instance().save(true);
}

void ChallengeController::rewardChallengeSlot(ChallengeSlot& slot, ChallengeBannerView* banner) {
    engine::Log::info("ChallengeController.rewardChallenge");
    engine::Log::info("paying the " + slot.name + " slot");
    slot.setRewarded(true);
    const RewardDef reward = slot.getReward();
    if (banner) {
        banner->pop();
        deliverReward(reward, banner->getRewardOrigin());
    } else {
        // Without a banner the reward comes from today's calendar box, or from the daily banner if
        // there is no such box.
        deliverReward(reward, deliveryOrigin(dailyBanner ? dailyBanner->getRewardOrigin() : nullptr));
    }
    model().recordCompletedChallenge();
}

// Finds today's box in the layout whose id matches the current event. The fallback is returned as
// it is, which may be null.
engine::Transform* ChallengeController::deliveryOrigin(engine::Transform* fallback) {
    AdventModel& advent = AdventModel::Instance();
    const int today = advent.getAdventDay();
    if (today < 0 || !advent.currentAdvent)
        return fallback;
    for (const auto& [id, controller] : advent.adventControllers)
        if (controller && id == advent.currentAdvent->adventId)
            if (AdventRewardView* box = controller->getRewardView(today))
                return box->transform();
    return fallback;
}

void ChallengeController::deliverReward(const RewardDef& reward, engine::Transform* origin) {
    const bool stars = reward.rewardKind == RewardDef::RewardKind::Currency &&
                       reward.rewardCurrency == Inventory::Currency::Stars;
    // Rewards other than stars go to the reward view with no star flight; without that view an
    // item is claimed directly.
    if (!stars) {
        if (deliveredReward)
            deliveredReward->show(this, reward, true, nullptr);
        else
            preClaimPrize(reward);
        return;
    }
    const int amount = Inventory::starMultiplier(reward.rewardAmount);
    // Credited now, saved by the queue's end: the flight only shows it arriving.
    Inventory::Instance().earn(Inventory::Currency::Stars, amount);
    // Raised by the same amount as the credit, so the displayed balance stays put until the stars
    // land.
    mStarsInFlight += amount;
    startRoutine(deliverStars(amount, origin));
}

ChallengeController::Flight ChallengeController::planFlight(int numStars) const {
    Flight flight;
    // This check rules out both divisions by zero: the divisor is at least 1, and an amount no
    // smaller than it gives at least one star. Smaller amounts keep the default plan.
    if (starRewardDivisor < 1 || numStars < starRewardDivisor)
        return flight;
    // With a divisor of 10, 25 stars fly as 2, each worth 12, and 1 is left over for
    // deliverStars() to settle.
    flight.visual = numStars / starRewardDivisor;
    flight.increment = numStars / flight.visual;
    flight.spacing = starRewardDuration / static_cast<float>(flight.visual);
    return flight;
}

engine::Routine ChallengeController::deliverStars(int numStars, engine::Transform* origin) {
    // Shared with the stars, which may land after this screen has gone; the stars' callbacks keep
    // nothing of this routine's frame.
    struct Landing {
        Flight flight;
        int landed = 0;
        int shown = 0;
    };
    auto landing = std::make_shared<Landing>();
    landing->flight = planFlight(numStars);
    if (scoreEffect && AdventModel::Instance().currentAdvent) {
        scoreEffect->gameObject()->setActive(true);
        scoreEffect->play(scoreEffect->transform()->position(), "+" + std::to_string(numStars));
    }
    co_await engine::wait(0.1);
    const engine::GameObject* prefab = rewardStar.empty() ? nullptr : engine::Templates::get(rewardStar);
    engine::Ref<ChallengeController> self(this);
    auto land = [self, landing] {
        ++landing->landed;
        landing->shown += landing->flight.increment;
        // The landing is counted above even without the screen; only the counter on display needs
        // it.
        if (!self)
            return;
        self->mStarsInFlight -= landing->flight.increment;
        self->showStarBalance(starBalanceNow() - self->mStarsInFlight);
    };
    for (int i = 0; i < landing->flight.visual; ++i) {
        engine::GameObject* star = prefab && mStarPool ? mStarPool->getInstance(prefab) : nullptr;
        AnimRewardStar* anim = star ? star->getComponent<AnimRewardStar>() : nullptr;
        // Without an animated star the landing is counted at once; otherwise the wait below would
        // never end.
        if (anim)
            anim->fly(true, origin, rewardFlyDestination.get(), land);
        else
            land();
        // Launches are spread over starRewardDuration in total, as planFlight() divided it by the
        // number of stars.
        co_await engine::wait(landing->flight.spacing);
    }
    // A plain pointer in the awaited predicate (a captured shared pointer there is released twice by
    // this compiler's coroutines); `landing` keeps the state alive.
    const Landing* flying = landing.get();
    co_await engine::until([flying] { return flying->landed >= flying->flight.visual; });
    co_await engine::nextFrame();
    // What the whole stars did not show (the remainder of the division, or all of a small amount).
    mStarsInFlight -= numStars - landing->shown;
    updateCounters();
}

void ChallengeController::preClaimPrize(const RewardDef& reward) {
    if (reward.rewardKind != RewardDef::RewardKind::Item)
        return;
    CustomBallModel* balls = CustomBallModel::Instance;
    // An id the ball model doesn't know, or no ball model, grants nothing.
    if (const auto* ball = balls ? balls->getItem(reward.rewardId) : nullptr)
        Inventory::Instance().grantItem(*ball);
}

// ---- the countdown ----

engine::Routine ChallengeController::updateCountdown() {
    if (!captionText)
        co_return;
    using namespace std::chrono;
    while (!model().isAnyChallengeActive()) {
        const auto now = ChallengeModel::getReferenceTime();
        // The next midnight of the reference clock: at 21:58:30 there are 7290 s left, shown as 2,
        // 01 and 30. Exactly at midnight a full day is left, so the hours read 24.
        const auto midnight = floor<days>(now) + days(1);
        const auto left = duration_cast<seconds>(midnight - now).count();
        if (clockSection)
            clockSection->setActive(true);
        captionText->setText("New challenges ready in");
        if (hourText)
            hourText->setText(std::to_string(left / 3600));
        if (minuteText)
            minuteText->setText(Formatter::padLeft(static_cast<int>(left / 60 % 60), 2));
        if (secondText)
            secondText->setText(Formatter::padLeft(static_cast<int>(left % 60), 2));
        // Recomputed every frame rather than counted down, so the clock follows jumps of the
        // reference time; the loop ends by itself once a challenge is active.
        co_await engine::endOfFrame();
    }
}

// ---- buttons ----

void ChallengeController::loadScene(const std::string& scene) {
    TransitionView::LoadScene(scene, true);
}

// Takes the name by value: the routine resumes after the caller's string is gone.
engine::Routine ChallengeController::loadSceneLater(std::string scene) {
    co_await engine::wait(sceneLoadDelay);
    loadScene(scene);
}

void ChallengeController::startChallenge(const ChallengeLevel& level, const char* event) {
    trackEvent(event);
    // Read by awake() the next time this screen opens. The level is activated before the scene
    // load starts so that the game finds it in place.
    AppModel::DirectFromChallenge = true;
    ChallengeModel::activateChallenge(level);
    startRoutine(loadSceneLater(AppModel::GameSceneForMode(level.challengeMode)));
}

void ChallengeController::playDailyChallenge() {
    MasterAudioModel::playButtonTap();
    // Also reached from today's calendar box. A slot that can't be played leads to the mode
    // selection instead of the game.
    if (canPlay(model().dailySlot)) {
        startChallenge(dailyChallenge, "ChallengeViaChallengeScene");
        return;
    }
    GameModeSelectController::requestJumpTo(dailyChallenge.challengeMode, 0);
    loadScene(AppModel::ModeSelectScene());
}

void ChallengeController::playDoubleChallenge() {
    MasterAudioModel::playButtonTap();
    if (model().doubleSlot.isLocked()) {
        unlockDoubleChallenge();
        return;
    }
    if (canPlay(model().doubleSlot)) {
        startChallenge(doubleChallenge, "DoubleChallengeViaChallengeScene");
        return;
    }
    GameModeSelectController::requestJumpTo(doubleChallenge.challengeMode, 0);
    loadScene(AppModel::ModeSelectScene());
}

void ChallengeController::unlockDoubleChallenge() {
    AdModel& ads = AdModel::Instance();
    auto loadWhenIdle = [] {
        // Starts no second load while one is running. It captures nothing, so the callbacks below
        // can keep copies of it.
        if (!AdModel::Instance().isRewardedVideoLoading())
            AdModel::Instance().loadRewardVideo();
    };
    // With no video ready the tap at most starts a load; the slot stays locked and the player has
    // to tap again.
    if (!ads.rewardVideoReady()) {
        loadWhenIdle();
        return;
    }
    TransitionView::ShowRewardVideo(
        "DailyDouble", this,
        [this, loadWhenIdle] {
            AdModel::Instance().loadRewardVideo();
            model().doubleSlot.setLocked(false);
            updateViews();
            loadWhenIdle();
        },
        [loadWhenIdle] { loadWhenIdle(); });
}

void ChallengeController::playEventChallenge() {
    TransitionView::LatchStreak(false);
    MasterAudioModel::playButtonTap();
    if (canPlay(model().eventSlot)) {
        startChallenge(eventChallenge, "EventChallengeViaChallengeScene");
        return;
    }
    loadScene(AppModel::ModeSelectScene());
}

void ChallengeController::playEndlessChallenge() {
    MasterAudioModel::playButtonTap();
    TransitionView::LatchStreak(false);
    if (!canPlay(model().endlessSlot)) {
        loadScene(AppModel::EndlessModeSelectScene());
        return;
    }
    // Does by hand what startChallenge() does for a level, since this challenge is a mode without
    // a level; the scene is loaded without sceneLoadDelay.
    trackEvent("EndlessChallengeViaChallengeScene");
    AppModel::DirectFromChallenge = true;
    const Mode mode = model().getCurrentEndlessChallenge();
    ChallengeModel::activateChallenge(mode);
    loadScene(AppModel::GameSceneForMode(mode));
}

void ChallengeController::playStreakChallenge() {
    MasterAudioModel::playButtonTap();
    // The streak starts no level of its own: the latch is set and the player goes on to the mode
    // selection. The event and endless buttons clear the latch.
    TransitionView::LatchStreak(true);
    loadScene(AppModel::ModeSelectScene());
}

void ChallengeController::exit() {
    MasterAudioModel::playButtonTap();
    const Mode mode = AppModel::ActiveMode();
    // Home is the target when awake() latched it, or when the previous scene wasn't the active
    // mode's game scene. Otherwise the player returns to that mode's selection, at the active
    // level unless the mode is endless.
    if (latchBackToHome || TransitionView::lastSceneName != AppModel::GameSceneForMode(mode)) {
        loadScene(AppModel::HomeScene());
    } else if (AppModel::isEndlessMode(mode)) {
        loadScene(AppModel::EndlessModeSelectScene());
    } else {
        GameModeSelectController::requestJumpTo(mode, AppModel::ActiveDisplayLevel);
        loadScene(AppModel::ModeSelectScene());
    }
}

void ChallengeController::showAdventInfo() {
    AdventModel& advent = AdventModel::Instance();
    if (!advent.currentAdvent)
        return;
    for (const auto& [id, controller] : advent.adventControllers)
        if (controller && id == advent.currentAdvent->adventId)
            controller->showInfo();
}

// ---- debug buttons ----

void ChallengeController::testReward() {
    if (!dailyBanner)
        return;
    dailyBanner->pop();
    Inventory::Instance().earn(Inventory::Currency::Stars, 250);
    // Credit and flight are raised together as in deliverReward(), but without the star
    // multiplier. The save is made here because the payout queue isn't involved.
    mStarsInFlight += 250;
    Inventory::Instance().Save(true);
    startRoutine(deliverStars(250, dailyBanner->getRewardOrigin()));
}

void ChallengeController::resetChallenge() {
    model().dailySlot.reset();
    AdventModel& advent = AdventModel::Instance();
    // With a negative day there is no calendar day to mark as open again.
    if (advent.getAdventDay() >= 0)
        advent.setAdventCompleted(advent.getAdventDay(), false);
    updateViews();
}

void ChallengeController::resetAllChallenges() {
    for (ChallengeSlot* slot :
         {&model().dailySlot, &model().streakSlot, &model().endlessSlot, &model().eventSlot})
        slot->reset();
    AdventModel& advent = AdventModel::Instance();
    if (advent.getAdventDay() >= 0)
        advent.setAdventCompleted(advent.getAdventDay(), false);
    updateViews();
}

void ChallengeController::resetAdvent() {
    resetChallenge();
    AdventModel::Instance().resetAdvent();
    // resetChallenge() already redrew, but before the event was reset, so the screen is drawn
    // again.
    updateViews();
}

void ChallengeController::advanceDay() {
    // Changes the model only; the banners aren't redrawn from here.
    model().advanceDay();
}

void ChallengeController::resetDay() {
    model().resetDay();
}
