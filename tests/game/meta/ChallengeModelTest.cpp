/*
 * Checks the daily challenges: how a date picks them, when their slots roll over, and how
 * progress, completion and rewards are kept. A pick comes from a seed made from the date and a
 * list of allowed modes and level ranges, so it can be compared with fixed values. The slots keep
 * their state through ProgressModel, and the tests read its stored text beside the slots' own
 * answers. Time is the shared input: the slots and picks go by the UTC day, while the event window
 * and the run of consecutive days go by the local one.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/backend/LocalAnalytics.h"
#include "engine/backend/Services.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "meta/AdventModel.h"
#include "meta/ChallengeModel.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/Inventory.h"
#include "playerdata/ProgressModel.h"
#include "playerdata/SystemTimeModel.h"
#include "support/EngineTest.h"

namespace {

using namespace std::chrono;
using Mode = AppModel::Mode;
using Tier = ChallengeLevel::LevelDifficulty;
using Receiver = engine::backend::LocalAnalytics::Receiver;

// Every test starts at 10:00 UTC on December 26, 2026, and some expected texts and rewards rest on
// that moment.
class ChallengeModelTest : public testsupport::EngineTest {
protected:
    // The base set-up runs first, so the fixed time set here is the one the test sees.
    void SetUp() override {
        EngineTest::SetUp();
        engine::Clock::setUtcNow(sys_days(2026y / December / 26) + 10h);
    }
    static void at(system_clock::time_point utc) { engine::Clock::setUtcNow(utc); }
    static ChallengeModel& model() { return ChallengeModel::Instance(); }
    // Counts completion reports by name among those the engine's receiver got, which lets a test
    // tell one report from two.
    static int challengeEvents() {
        int n = 0;
        for (const auto& name : engine::backend::Services::localAnalytics().eventNames(Receiver::Engine))
            n += name == "ChallengeComplete";
        return n;
    }
};

// Expected values worked out by hand from the date text's digest, the level counts and the lists.
TEST_F(ChallengeModelTest, ThePickDependsOnlyOnTheDate) {
    struct Case {
        sys_days date;
        int32_t seed;
        ChallengeLevel daily, twin;
        Mode endless;
    };
    // In a level the third value is its number within the tier and the fourth its number across
    // the whole mode. Lucky's Easy 25 is 25 in both, while Ghost's Medium 3 is 23 overall because
    // 20 levels come before that tier.
    const Case cases[] = {
        {2020y / January / 1,
         1804528648,
         {Mode::UpDown, Tier::Medium, 4, 28},
         {Mode::Fireworks, Tier::Medium, 6, 44},
         Mode::StarEndless},
        // A seed whose signed value is negative picks by its unsigned value.
        {2021y / December / 24,
         -230055541,
         {Mode::Ghost, Tier::Medium, 3, 23},
         {Mode::Gravity, Tier::Medium, 7, 31},
         Mode::DungeonEndless},
        {2024y / February / 29,
         1354489169,
         {Mode::Lucky, Tier::Easy, 25, 25},
         {Mode::BlackWhite, Tier::Medium, 12, 50},
         Mode::LavaEndless},
        {2026y / December / 26,
         -785503757,
         {Mode::Brick2, Tier::Medium, 8, 28},
         {Mode::MiniGolf, Tier::Medium, 4, 38},
         Mode::FreedomEndless},
    };
    auto& m = model();
    for (const auto& c : cases) {
        // Any time of the day gives the day's picks.
        for (auto time : {0h, 13h, 23h}) {
            // The hours 0, 13 and 23 stay within one UTC day, so all three must give the same seed
            // and picks.
            const auto t = c.date + time;
            EXPECT_EQ(ChallengeModel::getDateSeed(t), c.seed) << m.pickLevelChallenge(t, {}).ToString();
            EXPECT_EQ(m.pickLevelChallenge(t, m.dailyChallengeWhiteList), c.daily)
                << m.pickLevelChallenge(t, m.dailyChallengeWhiteList).ToString();
            EXPECT_EQ(m.pickLevelChallenge(t, m.doubleChallengeWhiteList), c.twin)
                << m.pickLevelChallenge(t, m.doubleChallengeWhiteList).ToString();
            EXPECT_EQ(m.pickModeChallenge(t, m.endlessChallengeWhiteList), c.endless);
        }
    }
    at(sys_days(2020y / January / 1) + 8h);
    // Uses the clock instead of a time passed in, and keeps the result for the getters below.
    m.pickChallenges();
    EXPECT_EQ(m.getCurrentDailyChallenge().ToString(), "Mode UpDown, 28 Medium-4");
    EXPECT_EQ(m.getCurrentEndlessChallenge(), Mode::StarEndless);
}

TEST_F(ChallengeModelTest, AnEntryWithTooFewLevelsIsSkippedWithoutMovingTheOthers) {
    engine::Log::setEcho(false);
    auto& m = model();
    const auto day = sys_days(2020y / January / 1);
    // Valentines has exactly 50 Easy, Medium and Hard levels.
    const std::vector<ChallengeWhiteListEntry> withShort{{Mode::Valentines, 9, 50}, {Mode::Ghost, 19, 39}};
    const std::vector<ChallengeWhiteListEntry> without{{Mode::Ghost, 19, 39}};
    engine::LogCapture log;
    const ChallengeLevel picked = m.pickLevelChallenge(day, withShort);
    // The unfit entry is dropped before the choice is made, so it does not shift which mode or
    // level the same seed selects.
    EXPECT_EQ(picked, m.pickLevelChallenge(day, without));
    EXPECT_EQ(picked.challengeMode, Mode::Ghost);
    // Counted before the next pick, which hands in the short entry again. The list without it adds
    // no message.
    EXPECT_EQ(log.countContaining(
                  "ChallengeModel.pickCurrentChallenge: whitelist entry Valentines 9-50 but mode has "
                  "50 levels"),
              1);

    // With no usable entry left the pick falls back to the first Easy level of the classic mode
    // and logs a complaint, so callers still get a playable level. An empty list of endless modes
    // falls back in the same way.
    EXPECT_EQ(m.pickLevelChallenge(day, {{Mode::Valentines, 9, 50}}),
              ChallengeLevel(Mode::ClassicChallenge, Tier::Easy, 0, 0));
    EXPECT_EQ(log.countContaining("No viable challenge level candidates? That's not right..."), 1);
    EXPECT_EQ(m.pickModeChallenge(day, {}), Mode::ClassicEndless);
    EXPECT_EQ(log.countContaining("No viable challenge endless mode candidates? That's not right..."), 1);
    engine::Log::setEcho(true);
}

TEST_F(ChallengeModelTest, SlotsRollOverAtUtcMidnightWhileTheEventWindowKeepsTheLocalDate) {
    engine::Clock::setLocalOffset(-5h);
    at(sys_days(2026y / December / 26) + 23h); // 18:00 local
    auto& m = model();
    // Both slots are moved out of their fresh state, so that the rollover below has something to
    // undo.
    m.dailySlot.setProgress(1);
    m.doubleSlot.setLocked(false);
    ASSERT_TRUE(m.dailySlot.hasCompleted());
    ASSERT_TRUE(m.isDoubleChallengeUnlocked());
    EXPECT_FALSE(m.markSlotsActive()) << "the same UTC day";

    at(sys_days(2026y / December / 27) + 1h); // 20:00 local, still the 26th there
    // True means that a new UTC day has begun and the slots were reset, although the local date is
    // unchanged.
    EXPECT_TRUE(m.markSlotsActive());
    EXPECT_FALSE(m.dailySlot.hasCompleted());
    EXPECT_TRUE(m.doubleSlot.isLocked()) << "the double is locked again every day";
    // Resetting a completion stores this early date instead of removing the entry, and the slot
    // then reads as not completed.
    EXPECT_EQ(ProgressModel::Instance().getCommonProgress("daily-challenge-completed"),
              "Tue, 01 Jan 2019 00:00:00 GMT");
    EXPECT_EQ(m.getCurrentDailyChallenge(),
              m.pickLevelChallenge(sys_days(2026y / December / 27), m.dailyChallengeWhiteList));

    // 01:00 UTC on April 8 is still April 7 five hours west: the event is on.
    at(sys_days(2019y / April / 8) + 1h);
    EXPECT_TRUE(m.eventChallengeLive());
    // 05:00 UTC is midnight five hours west, so the local date has just become April 8 and the
    // event is over.
    at(sys_days(2019y / April / 8) + 5h);
    EXPECT_FALSE(m.eventChallengeLive());
}

// Five hours west, 23:00 on the 26th and 01:00 on the 27th are both the 26th, so the total goes to
// 2 and the run stays at 1. At 06:00 on the 27th it is 01:00 of the next local day and the run
// becomes 2. The jump to the 30th leaves out two days, so the run starts again at 1, while the
// total still rises to 4.
TEST_F(ChallengeModelTest, ConsecutiveChallengeDaysCountLocalDays) {
    engine::Clock::setLocalOffset(-5h);
    auto& stats = AchieveStats::Instance();
    at(sys_days(2026y / December / 26) + 23h);
    model().recordCompletedChallenge();
    at(sys_days(2026y / December / 27) + 1h); // the same local day
    model().recordCompletedChallenge();
    EXPECT_EQ(stats.getInt(AchieveStatsKey::CompleteDailyChallenge, 0), 2);
    EXPECT_EQ(stats.getInt(AchieveStatsKey::CompleteConsecutiveDailyChallenge, 0), 1);
    at(sys_days(2026y / December / 27) + 6h); // the next local day
    model().recordCompletedChallenge();
    EXPECT_EQ(stats.getInt(AchieveStatsKey::CompleteConsecutiveDailyChallenge, 0), 2);
    at(sys_days(2026y / December / 30) + 6h); // a day missed
    model().recordCompletedChallenge();
    EXPECT_EQ(stats.getInt(AchieveStatsKey::CompleteConsecutiveDailyChallenge, 0), 1);
    EXPECT_EQ(stats.getInt(AchieveStatsKey::CompleteDailyChallenge, 0), 4);
}

TEST_F(ChallengeModelTest, CountsStartEachDayAtZeroAndMayPassTheTotal) {
    auto& m = model();
    for (int i = 0; i < 4; ++i)
        m.streakSlot.incrementProgress(1);
    EXPECT_EQ(m.streakSlot.getProgressCount(), 4);
    // No rollover is asked for here, so the increment itself has to notice that the stored count
    // belongs to an earlier day.
    engine::Clock::advance(24h);
    m.streakSlot.incrementProgress(1);
    EXPECT_EQ(m.streakSlot.getProgressCount(), 1) << "yesterday's wins do not count today";
    EXPECT_FALSE(m.streakSlot.hasCompleted());

    m.endlessSlot.incrementProgress(5);
    m.endlessSlot.incrementProgress(25);
    // The stored text holds the full sum, 5 + 25 = 30, while the count given out stops at 20. The
    // streak slot above has no such stop in its first four wins.
    EXPECT_EQ(ProgressModel::Instance().getCommonProgress("endless-challenge-count"), "30");
    EXPECT_EQ(m.endlessSlot.getProgressCount(), 20);
    EXPECT_TRUE(m.endlessSlot.hasCompleted());

    // A damaged count reads as 0.
    ProgressModel::Instance().setCommonProgress("streak-challenge-count", "lots");
    EXPECT_EQ(m.streakSlot.getProgressCount(), 0);
}

TEST_F(ChallengeModelTest, CompletingTwiceReportsOnceButMovesTheTime) {
    auto& m = model();
    // Set before completing, because the analytics parameters below name the active mode.
    AppModel::ActiveMode(Mode::Ghost);
    m.dailySlot.setProgress(1);
    const std::string first = ProgressModel::Instance().getCommonProgress("daily-challenge-completed");
    engine::Clock::advance(2h);
    m.dailySlot.setProgress(1);
    EXPECT_EQ(challengeEvents(), 1);
    EXPECT_NE(ProgressModel::Instance().getCommonProgress("daily-challenge-completed"), first);
    // The fixture's 10:00 plus the two hours advanced.
    EXPECT_EQ(ProgressModel::Instance().getCommonProgress("daily-challenge-completed"),
              "Sat, 26 Dec 2026 12:00:00 GMT");

    const auto params = m.dailySlot.generateAnalyticsParams();
    // The values are typed, and reading one as another type throws, so these lines check that the
    // mode and tier go out as text and the endless flag as a bool.
    EXPECT_EQ(std::get<std::string>(params.at("Mode")), "Ghost");
    EXPECT_EQ(std::get<bool>(params.at("Endless")), false);
    EXPECT_EQ(std::get<std::string>(params.at("Diff")), "Easy") << "an enumeration goes by its name";
    EXPECT_EQ(std::get<std::string>(params.at("Challenge")), "daily-challenge");

    // Completed but not yet paid. Marking the slot as rewarded is what ends the need, so a reward
    // is not due a second time.
    EXPECT_TRUE(m.dailySlot.isRewardNeeded());
    m.dailySlot.setRewarded(true);
    EXPECT_FALSE(m.dailySlot.isRewardNeeded());
}

TEST_F(ChallengeModelTest, AnInvalidClockMakesNoChallengeActive) {
    auto& m = model();
    EXPECT_TRUE(m.isAnyChallengeActive());
    // Takes the day's own mode as the example, so that the same question turning false below can
    // only come from the clock check.
    EXPECT_TRUE(m.isChallengeMode(m.getCurrentDailyChallenge().challengeMode));
    auto* check = engine::GameObject::create("clock check")->addComponent<SystemTimeModel>();
    // A zero here marks the device clock as bad. The picks still exist, but no challenge may be
    // offered on a date that cannot be relied on.
    check->goodCheck = 0;
    EXPECT_FALSE(m.challengesAvailable());
    EXPECT_FALSE(m.isAnyChallengeActive());
    EXPECT_FALSE(m.isDailyChallengeActive());
    EXPECT_FALSE(m.isChallengeMode(m.getCurrentDailyChallenge().challengeMode));
}

TEST_F(ChallengeModelTest, TheDoubleOfAnAdventItemDayPaysTwiceTheOrdinaryDay) {
    struct Case {
        sys_days day;
        RewardDef daily, twin;
    };
    using C = Inventory::Currency;
    // A star reward is doubled, as 80 becomes 160. On February 7 the day pays a ball, which cannot
    // be doubled, so the twin takes the ordinary 50 stars and pays 100.
    const Case cases[] = {
        {2026y / December / 26, RewardDef(C::Stars, 50), RewardDef(C::Stars, 100)},
        {2019y / February / 6, RewardDef(C::Stars, 80), RewardDef(C::Stars, 160)},
        {2019y / February / 7, RewardDef(std::string("ball174")), RewardDef(C::Stars, 100)},
    };
    for (const auto& c : cases) {
        at(c.day + 12h);
        // The slots have to move to the new day before their rewards are read.
        model().markSlotsActive();
        EXPECT_EQ(model().dailySlot.getReward(), c.daily) << model().dailySlot.getReward().ToString();
        EXPECT_EQ(model().doubleSlot.getReward(), c.twin) << model().doubleSlot.getReward().ToString();
    }
    EXPECT_EQ(model().streakSlot.getReward(), RewardDef(C::Stars, 100));
    EXPECT_EQ(model().endlessSlot.getReward(), RewardDef(C::Stars, 75));
    EXPECT_EQ(model().eventSlot.getReward(), RewardDef(std::string("ball197")));
    Inventory::Instance().grantItem(Inventory::InventoryItem("ball197", 0));
    // An owned ball is replaced by stars as soon as it is granted, with no rollover in between.
    EXPECT_EQ(model().eventSlot.getReward(), RewardDef(C::Stars, 100));
}

TEST_F(ChallengeModelTest, BadgeTextIsBlueOnBrightModes) {
    // The colour passed in is the mode's own. Plain white would hide white text, so it gets blue,
    // while a strong blue gets white.
    EXPECT_EQ(ChallengeModel::badgeColor({1, 1, 1, 1}), engine::Color(0.271f, 0.365f, 0.737f, 1));
    EXPECT_EQ(ChallengeModel::badgeColor({0.2f, 0.3f, 0.9f, 1}), engine::Color(1, 1, 1, 1));
}

} // namespace
