/*
 * Checks the calendar events: which event is current at a given time, which day of it that is,
 * what the day pays and how it is marked complete. The tests set the clock and then have
 * AdventModel update itself, since its current event is worked out from the clock. ChallengeModel
 * is read and driven beside it, because the daily challenge takes its reward from the event's day
 * and completing one completes the other. The last test lays out scene controllers and checks that
 * the model finds the one for the current event.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/Assets.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/AppModelData.h"
#include "meta/AdventController.h"
#include "meta/AdventModel.h"
#include "meta/AdventRewardView.h"
#include "meta/ChallengeModel.h"
#include "playerdata/Inventory.h"
#include "playerdata/SettingsModel.h"
#include "support/EngineTest.h"

namespace {

using namespace std::chrono;
using C = Inventory::Currency;

// The model is a shared instance whose current event follows the clock only when updated, so tests
// move time through at() and not by setting the clock alone.
class AdventModelTest : public testsupport::EngineTest {
protected:
    // The environment lives in a shared object and changes when events start, so the sandbox
    // setting of one test must not reach the next.
    void TearDown() override {
        AppModelData::Instance().setEnvironment(AppModelData::Environment::Production);
        EngineTest::TearDown();
    }
    // The clock is set first because the update reads it; the other way round, the model would
    // keep the event of the earlier time.
    static void at(system_clock::time_point utc) {
        engine::Clock::setUtcNow(utc);
        AdventModel::Instance().updateAdvent();
    }
    static AdventModel& model() { return AdventModel::Instance(); }
};

TEST_F(AdventModelTest, DaysOfTheTwoCalendars) {
    struct Case {
        system_clock::time_point t;
        const char* current; // nullptr: none
        int day;
        RewardDef daily;
    };
    // Day 0 is the event's first real day, so February 7 is day 2 at any hour. The 15 rewards
    // cover days 0 to 14; day 15 still has a current event but no reward of its own and falls back
    // to the ordinary 50 stars. In the December event the 24th is day 10, and the 26th, day 12, is
    // likewise past the schedule.
    const Case cases[] = {
        {sys_days(2019y / January / 25) + 23h + 59min, nullptr, -1, RewardDef(C::Stars, 50)},
        // The teaser period: the event is current for the model, but no day of it is.
        {sys_days(2019y / January / 26), "lny2019", -1, RewardDef(C::Stars, 50)},
        {sys_days(2019y / February / 5), "lny2019", 0, RewardDef(C::Stars, 60)},
        {sys_days(2019y / February / 7) + 23h, "lny2019", 2, RewardDef(std::string("ball174"))},
        {sys_days(2019y / February / 19), "lny2019", 14, RewardDef(std::string("ball178"))},
        {sys_days(2019y / February / 20), "lny2019", 15, RewardDef(C::Stars, 50)}, // the grace day
        {sys_days(2019y / February / 21), nullptr, -1, RewardDef(C::Stars, 50)},
        {sys_days(2019y / December / 24), "yulebright2019", 10, RewardDef(C::Stars, 200)},
        {sys_days(2019y / December / 25), "yulebright2019", 11, RewardDef(std::string("ball177"))},
        {sys_days(2019y / December / 26), "yulebright2019", 12, RewardDef(C::Stars, 50)},
    };
    engine::Log::setEcho(false);
    for (const auto& c : cases) {
        at(c.t);
        // The capture starts after the update, so it sees only what the queries below log.
        engine::LogCapture log;
        if (c.current) {
            ASSERT_TRUE(model().currentAdvent) << c.current;
            EXPECT_EQ(model().currentAdvent->adventId, c.current);
        } else {
            EXPECT_FALSE(model().currentAdvent);
        }
        EXPECT_EQ(model().getAdventDay(), c.day) << (c.current ? c.current : "none");
        EXPECT_EQ(ChallengeModel::Instance().getCurrentDailyChallengeReward(), c.daily)
            << ChallengeModel::Instance().getCurrentDailyChallengeReward().ToString();
        // These are the two days past the end of a schedule. Asking for the day and for the reward
        // together may log the complaint once, not once per query.
        if (c.day == 15 || c.day == 12) {
            EXPECT_EQ(log.countContaining("wait what? adventDay " + std::to_string(c.day) + " out of range"),
                      1);
        }
    }
    engine::Log::setEcho(true);
}

TEST_F(AdventModelTest, AWronglyTypedDayCountReadsAsNoneAndKeepsTheEvent) {
    const std::string assets = engine::Assets::root();
    engine::Assets::setRoot(testsupport::fixturePath("advent-types"));
    engine::LogCapture log;
    // The first use of the model reads the event files, so the fixture folder has to be the root
    // at this moment. The real root is put back straight after, before any check can end the test
    // early.
    const AdventModel& m = model();
    engine::Assets::setRoot(assets);
    ASSERT_EQ(m.adventEvents.size(), 1u);
    EXPECT_EQ(m.adventEvents[0].teaserAdvanceDays, 0);
    EXPECT_EQ(m.adventEvents[0].sandboxAdvanceDays, 0);
    EXPECT_EQ(m.adventEvents[0].rewardSchedule.size(), 2u);
    // Two complaints for the two day counts that read as 0; the event itself and both of its
    // rewards survive.
    EXPECT_EQ(log.countContaining("is not a whole number of days"), 2);
}

TEST_F(AdventModelTest, SandboxBuildsStartTenDaysEarlier) {
    AppModelData::Instance().setEnvironment(AppModelData::Environment::Sandbox);
    // January 26 plus ten days is February 5, so this is day 0 here, while the production calendar
    // above gives day -1 for the same date.
    at(sys_days(2019y / January / 26));
    ASSERT_TRUE(model().currentAdvent);
    EXPECT_EQ(model().currentAdvent->adventId, "lny2019");
    EXPECT_EQ(model().getAdventDay(), 0);
}

TEST_F(AdventModelTest, AnItemOwnedAtStartOrWonLaterPaysItsStars) {
    // The grant comes before the first use of the model, so the ball is already owned when the
    // model is made. The grant further down comes after it, and both must turn the item into
    // stars.
    Inventory::Instance().grantItem(Inventory::InventoryItem("ball175", 0));
    at(sys_days(2019y / February / 7));
    EXPECT_EQ(model().getReward(5), RewardDef(C::Stars, 130)) << "owned when the model was made";
    EXPECT_EQ(model().getReward(2), RewardDef(std::string("ball174")));
    // Won later in the same run, on the prize wheel for example.
    Inventory::Instance().grantItem(Inventory::InventoryItem("ball174", 0));
    EXPECT_EQ(model().getReward(2), RewardDef(C::Stars, 90));
    // February 7 is day 2, so the daily challenge pays that day's reward and must follow the
    // change from ball to stars without another update.
    EXPECT_EQ(ChallengeModel::Instance().getCurrentDailyChallengeReward(), RewardDef(C::Stars, 90));
}

// The day's mark is kept as a checkpoint named from the event id and the day number, so it can be
// checked both through the model and in the settings. Clearing the slot's completion must clear
// the mark again, or the calendar would show a day as done that the challenge does not.
TEST_F(AdventModelTest, CompletingTheDailyChallengeCompletesTheDay) {
    at(sys_days(2019y / February / 9) + 3h); // day 4
    auto& daily = ChallengeModel::Instance().dailySlot;
    daily.setProgress(1);
    EXPECT_TRUE(model().isAdventCompleted(4));
    EXPECT_TRUE(SettingsModel::checkCheckpoint("advent.lny2019.4", false));
    EXPECT_FALSE(model().isAdventCompleted(3));
    daily.setCompleted(false);
    EXPECT_FALSE(model().isAdventCompleted(4));
    EXPECT_FALSE(SettingsModel::checkCheckpoint("advent.lny2019.4", false));

    model().setAdventCompleted(1, true);
    model().setAdventCompleted(2, true);
    model().resetAdvent();
    EXPECT_FALSE(model().isAdventCompleted(1));
    EXPECT_FALSE(model().isAdventCompleted(2));

    // Outside every event nothing is completed or stored.
    at(sys_days(2019y / March / 9));
    model().setAdventCompleted(4, true);
    EXPECT_FALSE(model().isAdventCompleted(4));
}

TEST_F(AdventModelTest, LayingOutOneCalendarHidesTheOthers) {
    at(sys_days(2019y / February / 9));
    // The object stays inactive until its id, boxes and features are filled in, so the controller
    // is first activated with everything it needs to lay itself out.
    auto makeController = [](const std::string& id) {
        auto* go = engine::GameObject::create(id);
        go->setActive(false);
        auto* controller = go->addComponent<AdventController>();
        controller->adventId = id;
        auto* layout = engine::GameObject::create(id + " boxes");
        layout->transform()->setParent(go->transform());
        for (int i = 0; i < 3; ++i) {
            auto* box = engine::GameObject::create("box");
            box->addComponent<AdventRewardView>();
            box->transform()->setParent(layout->transform());
        }
        controller->layoutParent = layout;
        auto* teaser = engine::GameObject::create("teaser");
        auto* feature = engine::GameObject::create("feature");
        feature->setActive(false);
        controller->teaserFeatures = {teaser};
        controller->adventFeatures = {feature};
        go->setActive(true);
        return controller;
    };
    auto* lny = makeController("lny2019");
    auto* yule = makeController("yulebright2019");
    // Turned off by hand so that finding it active below proves the lookup switched it on.
    lny->layoutParent->setActive(false);

    ASSERT_TRUE(model().currentAdvent);
    EXPECT_EQ(model().findControllerForAdvent(*model().currentAdvent), lny);
    EXPECT_TRUE(lny->layoutParent->activeSelf());
    EXPECT_FALSE(yule->layoutParent->activeSelf());
    EXPECT_TRUE(lny->adventFeatures[0]->activeSelf());
    EXPECT_FALSE(lny->teaserFeatures[0]->activeSelf());
    // Box indexes run from 0 to 2 for the three boxes made, and an index past them gives null. The
    // reward count comes from the event's schedule instead, so it is 15 however few boxes the
    // scene has.
    EXPECT_NE(lny->getRewardView(2), nullptr);
    EXPECT_EQ(lny->getRewardView(3), nullptr);
    EXPECT_EQ(lny->getRewardCount(), 15);

    engine::destroyImmediate(lny->gameObject());
    // Once its object is destroyed the controller may no longer be handed out, since the pointer
    // would be dangling.
    EXPECT_EQ(model().findControllerForAdvent(*model().currentAdvent), nullptr);
}

} // namespace
