/*
 * Drives the challenge screen through real scenes and models and checks what its banners show,
 * what it pays, and where it leads. Most tests prepare slot state first, since the screen pays due
 * rewards as it opens, then enter through the home screen and step frames by hand. The clock is
 * fixed, so the day's challenges and the calendar day depend only on the date a test sets. Models
 * are shared singletons, and tests change them directly and call updateViews to make an open
 * screen catch up.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "framework/AlertDialog.h"
#include "framework/AppModel.h"
#include "framework/AppModelData.h"
#include "meta/AdventController.h"
#include "meta/AdventModel.h"
#include "meta/AdventRewardView.h"
#include "meta/ChallengeBannerView.h"
#include "meta/ChallengeModel.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/Inventory.h"
#include "playerdata/SettingsModel.h"
#include "screens/ChallengeController.h"
#include "screens/GameModeSelectController.h"
#include "services/AdModel.h"
#include "services/ScriptedRewardedVideo.h"
#include "stage/TransitionView.h"
#include "support/EngineTest.h"

namespace {

using namespace std::chrono;
using Mode = AppModel::Mode;

// The challenge screen as a player meets it: opened from the home screen's button, over the real
// scene, models and save files in a temporary data folder.
class ChallengeScreenTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(testsupport::openPhoneScreen());
        setUp();
    }
    void TearDown() override {
        engine::Graphics::close();
        EngineTest::TearDown();
    }
    // A plain day with no holiday calendar; a start-up again after a restart.
    void setUp(sys_time<seconds> utc = sys_days{year{2026} / 3 / 10} + hours(12)) {
        // The zero offset makes local time equal UTC, so day boundaries fall at the same moment in
        // both. Tests that need another date call this again before opening the screen.
        engine::Clock::setUtcNow(utc);
        engine::Clock::setLocalOffset(seconds(0));
        AppModelData::Instance().setEnvironment(AppModelData::Environment::Production);
        SettingsModel::markCheckpointVersion("Update Dialog-seen",
                                             GameModeModel::Settings().newestBuildNumber);
    }
    static ChallengeModel& model() { return ChallengeModel::Instance(); }
    static int stars() { return Inventory::Instance().getCurrency(Inventory::Currency::Stars); }
    static bool inScene(const std::string& name) {
        return engine::SceneManager::activeScene() && engine::SceneManager::activeScene()->name() == name;
    }
    // Steps one frame at a time and stops as soon as the scene is active, so the limit is only a
    // ceiling. The check after the loop also counts a scene that arrived on the very last frame.
    bool runUntilScene(const std::string& name, int maxFrames) {
        for (int i = 0; i < maxFrames && !inScene(name); ++i)
            frames(1);
        return inScene(name);
    }
    static engine::Button* findButton(const std::string& path) {
        auto* canvas = engine::GameObject::find("Safe Area");
        // The path is looked up from the safe area. A missing area, a wrong path and an object
        // without a button all give null, so the caller has one case to test.
        engine::Transform* t = canvas ? canvas->transform()->find(path) : nullptr;
        return t ? t->gameObject()->getComponent<engine::Button>() : nullptr;
    }
    // Home, then its challenge button, as a player goes.
    ChallengeController* openFromHome() {
        engine::SceneManager::loadScene(AppModel::HomeScene());
        frames(90);
        engine::Button* button = findButton("Challenge Button");
        EXPECT_NE(button, nullptr);
        if (!button)
            return nullptr;
        button->press();
        if (!runUntilScene(AppModel::ChallengeScene(), 120))
            return nullptr;
        // The scene has only just become active; it gets one more frame before its controller is
        // looked up and its banners are read.
        frames(1);
        return engine::findObjectOfType<ChallengeController>();
    }
    // Reads the payments back from the log, in the order they were made. The prefix "paying the "
    // is 11 characters and the message ends in 5 more after the slot's name, hence 16: a message
    // of 21 characters holds a name of 5. Changing the wording of that log line breaks this.
    static std::vector<std::string> paidSlots(const engine::LogCapture& log) {
        std::vector<std::string> paid;
        for (const auto& e : log.entries())
            if (e.message.rfind("paying the ", 0) == 0)
                paid.push_back(e.message.substr(11, e.message.size() - 16));
        return paid;
    }
};

TEST_F(ChallengeScreenTest, TheHomeButtonOpensTheScreenWithABannerPerSlotAndTheBackKeyReturns) {
    ChallengeController* screen = openFromHome();
    ASSERT_NE(screen, nullptr);
    const ChallengeLevel daily = model().getCurrentDailyChallenge();
    // Display levels count from zero while the banner counts from one, so level 4 is shown as "5".
    EXPECT_EQ(screen->dailyBanner->bannerText->text, AppModel::ModeName(daily.challengeMode) + " " +
                                                         std::to_string(daily.challengeDisplayLevel + 1));
    EXPECT_EQ(screen->dailyBanner->progressLabel->text, "0/1");
    EXPECT_EQ(screen->doubleBanner->bannerText->text, "UNAVAILABLE") << "locked until a video unlocks it";
    EXPECT_EQ(screen->streakBanner->bannerText->text, "ANY MODE");
    EXPECT_EQ(screen->streakBanner->progressLabel->text, "0/5");
    EXPECT_EQ(screen->endlessBanner->bannerText->text,
              AppModel::ModeName(model().getCurrentEndlessChallenge()));
    EXPECT_EQ(screen->endlessBanner->progressLabel->text, "0/20");
    EXPECT_FALSE(screen->eventBanner->gameObject()->activeSelf()) << "outside the event window";
    // Every banner is the one banner template, named and captioned by the screen.
    const std::pair<ChallengeBannerView*, const char*> captions[] = {
        {screen->dailyBanner, "DAILY CHALLENGE"},
        {screen->doubleBanner, "DAILY DOUBLE"},
        {screen->streakBanner, "WIN 5 LEVELS"},
        {screen->endlessBanner, "SCORE 20 IN ENDLESS"},
        {screen->eventBanner, "EVENT CHALLENGE"}};
    // The loop checks the wiring of each banner's parts as well as its caption, so a part left
    // unset in the template fails with the caption of the banner concerned.
    for (const auto& [banner, caption] : captions) {
        ASSERT_TRUE(banner->titleLabel) << caption;
        EXPECT_EQ(banner->titleLabel->text, caption);
        EXPECT_EQ(banner->lockObjects.size(), 1u) << caption;
        EXPECT_TRUE(banner->progressCompleteIcon && banner->rewardAmount && banner->bannerGraphic) << caption;
    }
    EXPECT_EQ(screen->captionText->text, "Come back every day for new challenges!");
    EXPECT_FALSE(screen->clockSection->activeSelf());

    // The key stays down across one whole frame so that the screen's update can see it, and is
    // released afterwards so that it does not stay held.
    engine::Input::keyDown(engine::KeyCode::Escape);
    frames(1);
    engine::Input::keyUp(engine::KeyCode::Escape);
    EXPECT_TRUE(runUntilScene(AppModel::HomeScene(), 120));
}

// Slots completed in runs but not paid there: the screen pays them in slot order in one frame,
// credits and saves before the stars fly, so a kill during the flight loses nothing.
TEST_F(ChallengeScreenTest, DueRewardsArePaidInSlotOrderAndSavedBeforeTheirStarsLand) {
    // The streak is completed before the daily, the reverse of the order expected below. Payment
    // in order of completion would therefore fail the test.
    model().streakSlot.setCompleted(true);
    model().dailySlot.setCompleted(true);
    const int before = stars();
    // Worked out before the screen opens, because opening it pays the slots. Each amount goes
    // through the multiplier on its own, as each slot is paid on its own.
    const int paid = Inventory::starMultiplier(model().dailySlot.getReward().rewardAmount) +
                     Inventory::starMultiplier(model().streakSlot.getReward().rewardAmount);
    // The capture has to exist before the screen opens, since the payments are logged during the
    // opening.
    engine::LogCapture log;
    ChallengeController* screen = openFromHome();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(paidSlots(log), (std::vector<std::string>{model().dailySlot.name, model().streakSlot.name}));
    int saves = 0;
    // Each comparison adds 0 or 1, so this counts the matching messages. Two payments with one
    // save show that the save waits for the whole queue.
    for (const auto& e : log.entries())
        saves += e.message == "Reward delivery queue empty, saving progress";
    EXPECT_EQ(saves, 1) << "one save";
    EXPECT_EQ(stars(), before + paid) << "credited at once";
    EXPECT_GT(screen->starsInFlight(), 0) << "while the stars fly";
    EXPECT_EQ(screen->dailyBanner->bannerText->text, "COMPLETE");
    EXPECT_EQ(screen->streakBanner->progressLabel->text, "5/5");

    // Redrawn (as after unlocking the double): nothing is paid twice.
    screen->updateViews();
    // The same capture is still running, so a size of 2 means that the redraw logged no further
    // payment.
    EXPECT_EQ(paidSlots(log).size(), 2u);
    EXPECT_EQ(stars(), before + paid);

    // A kill mid-flight: the next start-up reads the paid balance back.
    frames(10);
    // Guards the restart below: if the stars had already landed, it would no longer show what
    // happens to a flight that is cut short.
    ASSERT_GT(screen->starsInFlight(), 0);
    engine::Application::shutdown();
    engine::Application::init({});
    // Sets the same day and hour as before the restart, so the checks below ask about the slots
    // that were paid. The old screen pointer must not be used from here on.
    setUp();
    EXPECT_EQ(stars(), before + paid);
    EXPECT_FALSE(model().dailySlot.isRewardNeeded());
    EXPECT_FALSE(model().streakSlot.isRewardNeeded());
}

TEST_F(ChallengeScreenTest, TheFlightShowsTheBalanceArriveAndAnAmountWithoutAStarStillEnds) {
    model().dailySlot.setCompleted(true);
    ChallengeController* screen = openFromHome();
    ASSERT_NE(screen, nullptr);
    struct Case {
        int divisor, amount, visual, increment;
    };
    // The visual count is the amount divided by the divisor, rounded down, and each star adds the
    // divisor to the shown balance. For 75 and 2 that is 37 stars adding 2 each, which makes 74,
    // so the last star has to set the true balance instead of adding. An amount below the divisor,
    // a zero amount and a divisor of zero or less all plan no star.
    for (const Case c : {Case{2, 50, 25, 2}, Case{2, 75, 37, 2}, Case{2, 1, 0, 0}, Case{0, 50, 0, 0},
                         Case{-3, 50, 0, 0}, Case{2, 0, 0, 0}}) {
        screen->starRewardDivisor = c.divisor;
        const auto flight = screen->planFlight(c.amount);
        EXPECT_EQ(flight.visual, c.visual) << c.divisor << " " << c.amount;
        EXPECT_EQ(flight.increment, c.increment) << c.divisor << " " << c.amount;
    }
    screen->starRewardDivisor = 2;
    frames(240);
    EXPECT_EQ(screen->starsInFlight(), 0);
    EXPECT_EQ(screen->starBalance->text, std::to_string(stars())) << "the last star shows the true balance";

    // Too few stars for one: paid at once, and the delivery ends.
    model().endlessSlot.setCompleted(true);
    // Larger than the reward, so the division gives zero stars and the path without a flight is
    // taken.
    screen->starRewardDivisor = 100000;
    // Read after the slot is completed and before updateViews, because the redraw is what pays.
    const int before = stars();
    screen->updateViews();
    EXPECT_EQ(stars(), before + Inventory::starMultiplier(model().endlessSlot.getReward().rewardAmount));
    frames(20);
    EXPECT_EQ(screen->starsInFlight(), 0);
    EXPECT_EQ(screen->starBalance->text, std::to_string(stars()));
}

// A holiday calendar's days: past boxes open or missed, today's closed and pulsing until the
// daily challenge is won, future ones closed; finishing today pays the day and opens its box.
TEST_F(ChallengeScreenTest, TheAdventBoxesShowEachDayAndTodaysPaysTheCalendarReward) {
    // Calendar days count from zero: day 3 on 17 December puts day 0 on 14 December. The clock
    // must move before updateAdvent and markSlotsActive, which work from the current date.
    setUp(sys_days{year{2019} / 12 / 17} + hours(9)); // day 3 of yulebright
    SettingsModel::checkCheckpoint("yulebright2019-popup-shown", true);
    AdventModel::Instance().updateAdvent();
    model().markSlotsActive();
    // Days 0 and 2 are won and day 1 is left out on purpose, to serve as the missed day in the
    // table below.
    AdventModel::Instance().setAdventCompleted(0, true);
    AdventModel::Instance().setAdventCompleted(2, true);
    ChallengeController* screen = openFromHome();
    ASSERT_NE(screen, nullptr);
    AdventController* yule = nullptr;
    AdventController* lny = nullptr;
    // The conditional picks which of the two pointers receives the controller. Whatever is not
    // yulebright2019 lands in the other, so both are set only if the scene holds both calendars.
    for (auto* c : engine::findObjectsOfType<AdventController>())
        (c->adventId == "yulebright2019" ? yule : lny) = c;
    ASSERT_TRUE(yule && lny);
    EXPECT_TRUE(yule->layoutParent->activeInHierarchy());
    EXPECT_FALSE(lny->layoutParent->activeInHierarchy()) << "the other calendar stays hidden";
    struct Box {
        int day;
        AdventViewState state;
        bool pulse;
    };
    // A missed day, today and a future day are all Closed; only the pulse sets today apart. The
    // rows cover both kinds of past day, today, the day after it and the last day.
    for (const Box b : {Box{0, AdventViewState::Open, false}, Box{1, AdventViewState::Closed, false},
                        Box{2, AdventViewState::Open, false}, Box{3, AdventViewState::Closed, true},
                        Box{4, AdventViewState::Closed, false}, Box{11, AdventViewState::Closed, false}}) {
        AdventRewardView* box = yule->getRewardView(b.day);
        ASSERT_NE(box, nullptr) << b.day;
        EXPECT_EQ(box->getState(), b.state) << b.day;
        EXPECT_EQ(box->isPulsing(), b.pulse) << b.day;
    }
    // The calendar has twelve boxes, 0 to 11, and a day beyond them gives null.
    EXPECT_EQ(yule->getRewardView(12), nullptr);

    // A future box tells about the calendar, once per show.
    yule->getRewardView(6)->tap();
    // The info is hidden by hand after this check, so that a second tap would have to show it
    // again to be noticed.
    EXPECT_TRUE(yule->adventInfo->gameObject()->activeSelf());
    yule->adventInfo->gameObject()->setActive(false);
    yule->getRewardView(6)->tap();
    EXPECT_FALSE(yule->adventInfo->gameObject()->activeSelf());

    // Today's challenge won: the calendar's day 3 pays (not the ordinary daily reward).
    const int before = stars();
    // Winning the daily slot is enough to mark the calendar's day as done. The payment itself
    // waits for updateViews, which is why the balance is read just before this.
    model().dailySlot.setCompleted(true);
    EXPECT_TRUE(AdventModel::Instance().isAdventCompleted(3));
    screen->updateViews();
    EXPECT_EQ(stars(), before + Inventory::starMultiplier(100));
    EXPECT_EQ(yule->getRewardView(3)->getState(), AdventViewState::Open);
    EXPECT_FALSE(yule->getRewardView(3)->isPulsing());

    // The gift box's own opening: the day pays after the lid has flipped, and it ends open.
    auto* gift = dynamic_cast<YulebrightRewardView*>(yule->getRewardView(4));
    // The cast gives null if the box is of another type. Day 4 is still closed at this point, so
    // its opening can be played from the start.
    ASSERT_NE(gift, nullptr);
    int opened = 0;
    // The callback holds a reference to the local counter, which outlives it because the frames
    // below run within the same scope. Counting, rather than setting a flag, would also reveal a
    // second call.
    gift->openReward([&] { ++opened; });
    frames(5);
    EXPECT_EQ(opened, 0) << "not before the lid is up";
    frames(90);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(gift->getState(), AdventViewState::Open);
    EXPECT_TRUE(gift->boxOpen->activeSelf());
    EXPECT_FALSE(gift->boxLid->activeSelf());
    // Shown closed again: lid upright, its snow back and opaque.
    gift->show(AdventViewState::Closed, nullptr, false);
    EXPECT_TRUE(gift->boxLid->activeSelf());
    EXPECT_FLOAT_EQ(gift->boxLid->transform()->localEulerAngles().z, 0.0f);
    EXPECT_TRUE(gift->lidSnow->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(gift->lidSnow->color.a, 1.0f);
    gift->openReward(nullptr);
    // As many frames as the 5 and 90 above, so the animation has the same time to finish.
    frames(95);
    EXPECT_EQ(gift->getState(), AdventViewState::Open) << "an opening without an action still ends open";
}

// The double banner stays locked until a video is watched to its reward; the advert stand-in plays
// the video, and one that fails unlocks nothing.
TEST_F(ChallengeScreenTest, TheDailyDoubleUnlocksOnlyForAVideoWatchedToItsReward) {
    using Answer = ScriptedRewardedVideo::Answer;
    // The failure has to come first. It leaves the slot locked, which the second pass requires at
    // its start; after a success the slot would already be open.
    for (const Answer answer : {Answer::Failure, Answer::Success}) {
        const bool watched = answer == Answer::Success;
        SCOPED_TRACE(watched ? "watched" : "failed");
        ChallengeController* screen = openFromHome();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(model().doubleSlot.isLocked());
        // Made anew in each pass once the screen is up, so its count of shows covers this pass
        // alone. The answer must be set before the challenge is played.
        auto* video = engine::GameObject::create("Scripted Video")->addComponent<ScriptedRewardedVideo>();
        video->answer = answer;
        screen->playDoubleChallenge();
        frames(90);
        EXPECT_EQ(video->shows, 1);
        EXPECT_EQ(video->lastPlacement, "DailyDouble");
        EXPECT_EQ(model().doubleSlot.isLocked(), !watched);
        const ChallengeLevel twice = model().getCurrentDoubleChallenge();
        if (watched) {
            EXPECT_EQ(screen->doubleBanner->bannerText->text,
                      AppModel::ModeName(twice.challengeMode) + " " +
                          std::to_string(twice.challengeDisplayLevel + 1));
        } else {
            EXPECT_EQ(screen->doubleBanner->bannerText->text, "UNAVAILABLE");
        }
    }
}

// Midnight UTC passes while the screen is open: it shows the new day's challenges at once.
TEST_F(ChallengeScreenTest, ANewUtcDayWhileTheScreenIsOpenBringsTheNewDaysChallenges) {
    // Ten seconds before midnight. The clock is later set to five seconds past it, so the day
    // changes without the screen being reopened.
    setUp(sys_days{year{2026} / 3 / 10} + hours(23) + minutes(59) + seconds(50));
    ChallengeController* screen = openFromHome();
    ASSERT_NE(screen, nullptr);
    const ChallengeLevel today = model().getCurrentDailyChallenge();
    // Winning today's challenge brings the label to "1/1", so the "0/1" after midnight can only
    // come from a redraw for the new day.
    model().dailySlot.setCompleted(true);
    screen->updateViews();
    frames(2);
    EXPECT_EQ(screen->dailyBanner->progressLabel->text, "1/1");
    engine::Clock::setUtcNow(sys_days{year{2026} / 3 / 11} + seconds(5));
    frames(2);
    const ChallengeLevel tomorrow = model().getCurrentDailyChallenge();
    // If both days had the same challenge, the banner check below would pass even on a screen that
    // never changed.
    ASSERT_FALSE(tomorrow.challengeMode == today.challengeMode &&
                 tomorrow.challengeDisplayLevel == today.challengeDisplayLevel)
        << "the fixture's two days have different challenges";
    EXPECT_EQ(screen->dailyBanner->bannerText->text, AppModel::ModeName(tomorrow.challengeMode) + " " +
                                                         std::to_string(tomorrow.challengeDisplayLevel + 1));
    EXPECT_EQ(screen->dailyBanner->progressLabel->text, "0/1") << "the new day's challenge is still to win";
}

// Back from a challenge's level, the screen's exit returns where the player came from: the mode's
// level grid at that level, or the endless list; home when the challenge screen was opened directly.
TEST_F(ChallengeScreenTest, ItsExitAfterALevelOrEndlessChallengeReturnsToThatModesList) {
    struct Case {
        Mode mode;
        int displayLevel;
        bool cameFromTheGame;
        std::string expected;
    };
    // The first and last rows share mode and level and differ only in the scene the player came
    // from, so that origin alone must decide between the level grid and home.
    const Case cases[] = {
        {Mode::ClassicChallenge, 4, true, AppModel::ModeSelectScene()},
        {Mode::ClassicEndless, 0, true, AppModel::EndlessModeSelectScene()},
        {Mode::ClassicChallenge, 4, false, AppModel::HomeScene()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(AppModel::ModeName(c.mode) + (c.cameFromTheGame ? " from its run" : " from home"));
        AppModel::ActiveMode(c.mode);
        AppModel::ActiveDisplayLevel = c.displayLevel;
        // These are static values that carry over from one case to the next, so each case sets
        // them again before the scene is loaded.
        GameModeSelectController::jumpToActive = false;
        // The destination comes first and the scene left behind second. The scene is then loaded
        // directly, without playing the level.
        TransitionView::ChangeSceneSequence(AppModel::ChallengeScene(),
                                            c.cameFromTheGame ? AppModel::GameSceneForMode(c.mode)
                                                              : AppModel::HomeScene());
        engine::SceneManager::loadScene(AppModel::ChallengeScene());
        ASSERT_TRUE(runUntilScene(AppModel::ChallengeScene(), 120));
        frames(2);
        ChallengeController* screen = engine::findObjectOfType<ChallengeController>();
        ASSERT_NE(screen, nullptr);
        screen->exit();
        EXPECT_TRUE(runUntilScene(c.expected, 120));
        // Only the level grid has a level to jump to, so the jump target is not checked for the
        // endless list or for home.
        if (c.expected == AppModel::ModeSelectScene()) {
            EXPECT_EQ(GameModeSelectController::jumpToMode, c.mode);
            EXPECT_EQ(GameModeSelectController::jumpToLevel, c.displayLevel);
        }
    }
}

} // namespace
