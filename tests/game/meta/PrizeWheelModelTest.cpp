/*
 * Exercises the prize wheel's rules: the half-day cycle and its spin count, the price of a spin,
 * the mercy counter, the table picked by date and environment, and which balls can still be won.
 * The wheel keeps its counters in ProgressModel's common progress and takes the time from the
 * engine clock. The tests therefore steer it by setting the clock, the environment or a stored
 * value, and read the results from the wheel or from the stored progress.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "framework/AppModelData.h"
#include "meta/PrizeWheelModel.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/CustomBallModel.h"
#include "playerdata/Inventory.h"
#include "playerdata/ProgressModel.h"
#include "playerdata/SystemTimeModel.h"
#include "support/EngineTest.h"

namespace {

using namespace std::chrono;
using Keys = ProgressModel::CommonDataKeys;
using Availability = Inventory::InventoryItem::Availability;

class PrizeWheelModelTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A morning hour, so tests that leave the clock alone stay within the first cycle of the
        // day.
        engine::Clock::setUtcNow(sys_days(2026y / December / 26) + 9h);
    }
    void TearDown() override {
        // The environment is global and changes prices and tables, so a sandbox test must not
        // leave it behind.
        AppModelData::Instance().setEnvironment(AppModelData::Environment::Production);
        EngineTest::TearDown();
    }
    static PrizeWheelModel& wheel() { return PrizeWheelModel::Instance(); }
    static int stored(Keys key) { return ProgressModel::Instance().getCommonProgressInt(key, 0); }
};

TEST_F(PrizeWheelModelTest, EachHalfOfTheUtcDayIsACycle) {
    // Five hours behind UTC, noon UTC is 07:00 local time. A key built from local time would still
    // end in ".0" there and fail the second check.
    engine::Clock::setLocalOffset(-5h);
    const auto day = sys_days(2026y / December / 26);
    EXPECT_EQ(wheel().cycleKey(day + 11h + 59min + 59s), "12/26/2026.0");
    EXPECT_EQ(wheel().cycleKey(day + 12h), "12/26/2026.1");
    EXPECT_EQ(wheel().cycleKey(day + 23h + 59min), "12/26/2026.1");
    EXPECT_EQ(wheel().cycleKey(day + 24h), "12/27/2026.0");

    engine::Clock::setUtcNow(day + 11h + 59min + 59s);
    wheel().markSpin();
    EXPECT_EQ(wheel().getSpinsTaken(), 1);
    // This answers for the free spin only: one spin uses it up, although a paid spin is still on
    // offer.
    EXPECT_FALSE(wheel().canSpinWheel());
    // The next cycle starts at 12:00:00 and the clock says 11:59:59.
    EXPECT_EQ(wheel().getTimeToGo(), 1s);
    engine::Clock::setUtcNow(day + 12h);
    // Only the clock has moved. Reading the count notices the new cycle and stores its key, which
    // the next line finds in ProgressModel.
    EXPECT_EQ(wheel().getSpinsTaken(), 0) << "the new cycle starts at 0";
    EXPECT_EQ(ProgressModel::Instance().getCommonProgress(Keys::PrizeCurrentCycle), "12/26/2026.1");
    EXPECT_TRUE(wheel().canSpinWheel());
    EXPECT_EQ(wheel().getTimeToGo(), 12h);
}

TEST_F(PrizeWheelModelTest, TheFreeSpinThenOnePaidSpinPerCycle) {
    struct Case {
        AppModelData::Environment env;
        int spins;
        int cost;
    };
    using Env = AppModelData::Environment;
    // In production the first spin is free, the second costs 50, and -1 then means that none is
    // left in this cycle. In the sandbox the price drops back to 0 after the paid spin.
    const Case cases[] = {{Env::Production, 0, 0},  {Env::Production, 1, 50}, {Env::Production, 2, -1},
                          {Env::Production, 5, -1}, {Env::Sandbox, 1, 50},    {Env::Sandbox, 2, 0}};
    for (const auto& c : cases) {
        AppModelData::Instance().setEnvironment(c.env);
        // false sets the count back to 0 and true adds one spin; without this reset the cases
        // would add up.
        wheel().setSpun(false);
        for (int i = 0; i < c.spins; ++i)
            wheel().setSpun(true);
        EXPECT_EQ(wheel().spinCost(), c.cost) << c.spins << (c.env == Env::Sandbox ? " sandbox" : "");
    }
    auto* check = engine::GameObject::create("clock check")->addComponent<SystemTimeModel>();
    // Set after the loop, because with goodCheck at 0 even the free spin is priced at -1.
    // canSpinWheel stays true, so it alone does not tell whether a spin can be had.
    check->goodCheck = 0;
    wheel().setSpun(false);
    EXPECT_EQ(wheel().spinCost(), -1) << "no spin on a moved clock";
    EXPECT_TRUE(wheel().canSpinWheel());
}

TEST_F(PrizeWheelModelTest, OnlyExtraSpinsCountAndEachSpinIsSavedAtOnce) {
    auto& stats = AchieveStats::Instance();
    wheel().markSpin();
    // The first spin is the free one and does not count as extra; after the second, the extra
    // count is 1 while the spins taken are 2.
    EXPECT_EQ(stats.getInt(AchieveStatsKey::ExtraSpinPrizeWheel, 0), 0);
    wheel().markSpin();
    EXPECT_EQ(stats.getInt(AchieveStatsKey::ExtraSpinPrizeWheel, 0), 1);
    EXPECT_EQ(stored(Keys::PrizeSpinsTaken), 2);
    EXPECT_EQ(ProgressModel::Instance().getCommonProgress(Keys::Timestamp), "Sat, 26 Dec 2026 09:00:00 GMT")
        << "the save is dated by the device clock";

    // What the file holds is what a fresh load reads.
    ProgressModel::Instance().commonData.clear();
    // The test never saves by itself, so a count that survives the clearing must have been written
    // by markSpin.
    ProgressModel::Instance().loadCommonData();
    EXPECT_EQ(stored(Keys::PrizeSpinsTaken), 2);
}

TEST_F(PrizeWheelModelTest, TheBallSlotIsForcedAfterFortySpinsWithoutABall) {
    // 39 misses are one short of the limit; the 40th turns mercy on, and a single ball sets the
    // counter back to 0.
    for (int i = 0; i < 39; ++i)
        wheel().gotBall(false);
    EXPECT_FALSE(wheel().haveMercy());
    wheel().gotBall(false);
    EXPECT_TRUE(wheel().haveMercy());
    wheel().gotBall(true);
    EXPECT_FALSE(wheel().haveMercy());
    EXPECT_EQ(stored(Keys::PrizeSpinsWithoutBall), 0);
    // Progress is stored as text, so a counter can hold something that is no number.
    ProgressModel::Instance().setCommonProgress(Keys::PrizeSpinsWithoutBall, "many");
    EXPECT_FALSE(wheel().haveMercy()) << "a damaged counter counts as 0";
}

TEST_F(PrizeWheelModelTest, TheTableOfTheDayOfCreation) {
    struct Case {
        system_clock::time_point t;
        AppModelData::Environment env;
        int highValue;
        float ballWeight;
    };
    using Env = AppModelData::Environment;
    // Each pair sits on both sides of a switch: production leaves the 1776 table at the start of
    // 15 July, the sandbox enters it at the start of 1 July.
    const Case cases[] = {
        {sys_days(2026y / July / 14) + 23h + 59min, Env::Production, 1776, 3.0f},
        {sys_days(2026y / July / 15), Env::Production, 99, 3.0f},
        {sys_days(2026y / June / 30) + 23h, Env::Sandbox, 99, 20.0f},
        {sys_days(2026y / July / 1), Env::Sandbox, 1776, 3.0f},
    };
    for (const auto& c : cases) {
        engine::Clock::setUtcNow(c.t);
        AppModelData::Instance().setEnvironment(c.env);
        // The table is chosen at construction, so each case needs a model of its own, made after
        // the clock and environment are set.
        PrizeWheelModel model;
        const auto& w = model.getCurrentWheel();
        ASSERT_EQ(w.entries.size(), 8u);
        EXPECT_EQ(w.highValue, c.highValue);
        // An index into entries: the ball slot is the last of the eight.
        EXPECT_EQ(w.mercyBall, 7);
        EXPECT_TRUE(w.entries[7].isBall());
        EXPECT_EQ(w.entries[7].weight, c.ballWeight);
        EXPECT_EQ(w.entries[0].slotType, PrizeSlotType::StarEven);
    }
    const PrizeWheelEntry replacement = wheel().getBallReplacement();
    EXPECT_EQ(replacement.starCount, 250);
    EXPECT_EQ(replacement.slotType, PrizeSlotType::StarOdd);
    EXPECT_FALSE(replacement.isBall());
}

TEST_F(PrizeWheelModelTest, AvailableBallsAreThePrizeBallsNotOwned) {
    auto* go = engine::GameObject::create("balls");
    // Filled while inactive, so that the catalogue wakes with these items.
    go->setActive(false);
    auto* balls = go->addComponent<CustomBallModel>();
    auto item = [](const char* id, Availability avail) {
        CustomBallModel::BallItem b;
        b.itemID = id;
        b.avail = avail;
        return b;
    };
    balls->allBalls = {item("ball0", Availability::Store), item("p1", Availability::Prize),
                       item("s1", Availability::Store), item("p2", Availability::Prize),
                       item("p3", Availability::Prize)};
    go->setActive(true);
    // Index 3 is p2, which leaves p1 and p3. The store balls are out whether owned or not.
    Inventory::Instance().grantItem(balls->allBalls[3]);
    std::vector<std::string> ids;
    for (const auto* b : wheel().getAvailableBalls())
        ids.push_back(b->itemID);
    EXPECT_EQ(ids, (std::vector<std::string>{"p1", "p3"}));
    // Indices 1 and 4 are p1 and p3, the last two; after them the wheel has no ball left to give.
    Inventory::Instance().grantItem(balls->allBalls[1]);
    Inventory::Instance().grantItem(balls->allBalls[4]);
    EXPECT_TRUE(wheel().getAvailableBalls().empty());
}

} // namespace
