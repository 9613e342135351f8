/*
 * Checks the progress model in memory: per-mode records of level flags, best scores and markers,
 * plus a text map of data common to all modes. Tests change the singleton through its setters and
 * read the result back through the model or straight from a mode's record, whose tier lists grow
 * as levels are opened. Several also watch the change flags, since those decide whether a later
 * unforced save writes anything.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/Inventory.h"
#include "playerdata/ProgressModel.h"
#include "services/Analytics.h"
#include "support/EngineTest.h"

namespace {

using Mode = AppModel::Mode;
using Tier = ProgressModel::Tier;

class ProgressModelTest : public testsupport::EngineTest {
protected:
    ProgressModel& model() { return ProgressModel::Instance(); }
};

TEST_F(ProgressModelTest, AFreshInstallHasARecordPerModeWithLevelZeroOfEveryTierOpen) {
    auto& m = model();
    EXPECT_EQ(m.modeData.size(), AppModel::allModes().size());
    // Strictly rising ids mean the records are sorted and that no mode has two of them.
    for (size_t i = 1; i < m.modeData.size(); ++i)
        EXPECT_LT(m.modeData[i - 1].id, m.modeData[i].id);
    for (Tier tier : GameModeModel::ChallengeDifficulties)
        EXPECT_TRUE(m.getLevelOpen(Mode::Tavora, tier, 0));
    EXPECT_FALSE(m.getLevelOpen(Mode::Tavora, Tier::Easy, 1));
    EXPECT_EQ(m.findMode(Mode::Tavora)->easy.size(), 34u);
    EXPECT_EQ(m.findMode(Mode::Star)->secret.size(), 1u) << "the locked secret tier keeps its level 0";
    EXPECT_TRUE(m.findMode(Mode::TavoraEndless)->easy.empty());
    // Retro has one Easy level only with debug features; without rules its level 1 lies past the list.
    EXPECT_TRUE(m.getLevelOpen(Mode::Retro, Tier::Easy, 1));
    EXPECT_FALSE(m.localSaveNeeded) << "creating the records at load is not a change";
    const auto& properties = Analytics::deferredPropertyQueue();
    // The queue is read from its end because other properties may precede these two. The size
    // check comes first, as subtracting 2 from a smaller unsigned size would wrap around.
    ASSERT_GE(properties.size(), 2u);
    EXPECT_EQ(properties[properties.size() - 2].key, "maxExtent") << "reported after the load";
    EXPECT_EQ(properties[properties.size() - 2].val, "0");
    EXPECT_EQ(properties.back().key, "eggface") << "then the lost-progress check";
    EXPECT_EQ(properties.back().val, "False");
}

// The summary the cloud panels show counts in words a player reads: one ball, not "1 balls".
TEST_F(ProgressModelTest, TheSummaryNamesOneBallAndOneStarInTheSingular) {
    Inventory& inventory = Inventory::Instance();
    inventory.deleteAllItems();
    // Earns the gap to exactly one star, so a balance of 0 is given 1.
    inventory.earn(Inventory::Currency::Stars, 1 - inventory.getCurrency(Inventory::Currency::Stars));
    const std::string levels =
        std::to_string(model().countDoneAll(false)) + "/" + std::to_string(model().countLevelsAll(false));
    EXPECT_EQ(model().getSummaryString(), levels + " levels, 0 balls, 1 star");
    inventory.grantItem(Inventory::InventoryItem("ball7", 0));
    EXPECT_EQ(model().getSummaryString(), levels + " levels, 1 ball, 1 star");
    // An item with the mode ball prefix counts as a ball as well, which takes the summary from one
    // to two.
    inventory.grantItem(Inventory::InventoryItem("modeball.star.1", 0));
    inventory.earn(Inventory::Currency::Stars, 1);
    EXPECT_EQ(model().getSummaryString(), levels + " levels, 2 balls, 2 stars");
}

TEST_F(ProgressModelTest, FinishingALevelOpensTheNextOneOfItsTierOnly) {
    auto& m = model();
    // Finishing level 45 sets the open flag of level 46, so the list must reach index 46 and
    // therefore hold 47 entries.
    m.setLevelDone(Mode::Tavora, Tier::Hard, 45);
    EXPECT_TRUE(m.getLevelDone(Mode::Tavora, Tier::Hard, 45));
    EXPECT_TRUE(m.getLevelOpen(Mode::Tavora, Tier::Hard, 46));
    EXPECT_EQ(m.findMode(Mode::Tavora)->hard.size(), 47u) << "grown past the tier's last level";
    EXPECT_FALSE(m.getLevelOpen(Mode::Tavora, Tier::Medium, 1));
    EXPECT_TRUE(m.localSaveNeeded);
    EXPECT_TRUE(m.cloudSaveNeeded);
}

TEST_F(ProgressModelTest, TiersWithoutAListIgnoreWritesAndNegativeLevelsReadOpen) {
    auto& m = model();
    ProgressModel::ModeData& r = *m.findMode(Mode::Tavora);
    // The endless tier has no list to write to, so the setter reports no change and the getter
    // reads every flag as unset.
    EXPECT_FALSE(r.setFlag(Tier::Endless, 0, ProgressModel::Done));
    EXPECT_FALSE(r.getFlag(Tier::Endless, 0, ProgressModel::Open));
    EXPECT_FALSE(r.setFlag(Tier::Easy, -1, ProgressModel::Done));
    // A level below zero counts as open but never as done, so code that asks about the level
    // before the first needs no special case.
    EXPECT_TRUE(r.getOpen(Tier::Easy, -1));
    EXPECT_FALSE(r.getDone(Tier::Easy, -1));
    EXPECT_TRUE(r.setFlag(Tier::Easy, 3, ProgressModel::Star));
    EXPECT_FALSE(r.setFlag(Tier::Easy, 3, ProgressModel::Star)) << "already set";
}

TEST_F(ProgressModelTest, BestScoresAndCountersOnlyRise) {
    auto& m = model();
    EXPECT_TRUE(m.setTopScore(Mode::StarEndless, 12.0f));
    // Both flags are cleared so that the next check shows the effect of the equal score alone: a
    // tie is no rise and must not cause a save.
    m.localSaveNeeded = m.cloudSaveNeeded = false;
    EXPECT_FALSE(m.setTopScore(Mode::StarEndless, 12.0f));
    EXPECT_FALSE(m.localSaveNeeded);
    EXPECT_TRUE(m.setTopScore(Mode::StarEndless, 12.5f));
    EXPECT_TRUE(m.setCookieCount(Mode::Star, 3));
    EXPECT_FALSE(m.setCookieCount(Mode::Star, 2));
    EXPECT_EQ(m.getCookieCount(Mode::Star), 3);
    EXPECT_EQ(m.getTopScore(Mode::Empty), 0.0f);
}

TEST_F(ProgressModelTest, ReadingAnAbsentMarkerLeavesAZeroEntryWithoutMarkingDirty) {
    auto& m = model();
    // The lookup inserts the missing key with 0, which is why the count below is 1; a mere read
    // must still not raise the change flag.
    EXPECT_EQ(m.getLevelMarker(Mode::Dungeon, "key7"), 0);
    EXPECT_EQ(m.findMode(Mode::Dungeon)->markers.count("key7"), 1u);
    EXPECT_FALSE(m.localSaveNeeded);
    EXPECT_FALSE(m.IsTierRewardReceived(Mode::Dungeon, Tier::Easy));
    m.SetTierRewaedReceived(Mode::Dungeon, Tier::Easy);
    EXPECT_TRUE(m.IsTierRewardReceived(Mode::Dungeon, Tier::Easy));
    // The reward is stored as an ordinary marker, its key built from a fixed prefix and the tier's
    // name.
    EXPECT_EQ(m.findMode(Mode::Dungeon)->markers["tierRewardEasy"], 1);
    EXPECT_TRUE(m.localSaveNeeded);
}

TEST_F(ProgressModelTest, CountsAndCompletion) {
    auto& m = model();
    for (int i = 0; i < 20; ++i) { // Ghost: 20 + 20 + 20 levels
        m.setLevelDone(Mode::Ghost, Tier::Easy, i);
        m.setLevelDone(Mode::Ghost, Tier::Medium, i);
    }
    for (int i = 0; i < 19; ++i)
        m.setLevelDone(Mode::Ghost, Tier::Hard, i);
    EXPECT_FALSE(m.isModeComplete(Mode::Ghost));
    // 59 of 60 levels are done, which is 98.33 percent; the fraction is dropped, so an unfinished
    // mode does not show 100.
    EXPECT_EQ(m.findMode(Mode::Ghost)->countProgress(), 98);
    // Done bonus levels make up for an undone level, although bonus levels are not in the total.
    m.setLevelDone(Mode::Ghost, Tier::Bonus, 0);
    EXPECT_TRUE(m.isModeComplete(Mode::Ghost));
    // 20 easy, 20 medium, 19 hard and the one bonus level make 60, which reaches the total of 60
    // although one hard level is still undone.
    EXPECT_EQ(m.countDone(Mode::Ghost), 60);

    // With a total of zero there is nothing to divide by, so the percentage has to come out as 0.
    ProgressModel::ModeData empty;
    empty.id = Mode::Empty;
    EXPECT_EQ(empty.countProgress(), 0) << "no levels in total";
}

TEST_F(ProgressModelTest, TheStarModesSecretTierOpensWithFifteenStars) {
    auto& m = model();
    for (int i = 0; i < 14; ++i)
        m.setLevelFlag(Mode::Star, Tier::Easy, i, ProgressModel::Star);
    // 14 stars are one short, so the secret tier still reports no levels; the next star makes it
    // report one.
    EXPECT_EQ(GameModeModel::getLevelsForGroup(Mode::Star, Tier::Secret), 0);
    m.setLevelFlag(Mode::Star, Tier::Easy, 14, ProgressModel::Star);
    EXPECT_EQ(GameModeModel::getLevelsForGroup(Mode::Star, Tier::Secret), 1);
    // The total follows the unlocking: 102 levels of the other tiers plus the secret one just
    // opened.
    EXPECT_EQ(m.findMode(Mode::Star)->countTotal(), 103);
}

TEST_F(ProgressModelTest, FirstOpenedLevelSkipsFinishedOnesAndFallsBackToTheFirst) {
    auto& m = model();
    Tier tier;
    int level;
    m.setLevelDone(Mode::Autumn, Tier::Easy, 0);
    // The result comes back through the two reference arguments. Finishing level 0 has opened
    // level 1, which is the first level open but not done.
    m.findMode(Mode::Autumn)->GetFirstOpened(tier, level);
    EXPECT_EQ(tier, Tier::Easy);
    EXPECT_EQ(level, 1);

    ProgressModel::ModeData done;
    // Every listed level counts as finished, so the search finds no candidate and settles on the
    // first easy level instead of leaving the outputs unset.
    done.easy = done.med = done.hard = {3, 3};
    done.GetFirstOpened(tier, level);
    EXPECT_EQ(tier, Tier::Easy);
    EXPECT_EQ(level, 0);
}

TEST_F(ProgressModelTest, CommonDataTexts) {
    auto& m = model();
    m.setCommonProgress("slot", std::string("no number"));
    // Text that is not a number counts as 0, so adding 2 stores "2".
    m.incrementCommonProgress("slot", 2);
    EXPECT_EQ(m.getCommonProgress("slot"), "2");
    // One below the largest int plus 5 would overflow, so the sum has to stop at the limit.
    m.setCommonProgress("big", std::numeric_limits<int>::max() - 1);
    m.incrementCommonProgress("big", 5);
    EXPECT_EQ(m.getCommonProgressInt("big", 0), std::numeric_limits<int>::max()) << "held, not wrapped";
    m.setCommonProgress(ProgressModel::CommonDataKeys::PrizeSpinsTaken, 4);
    EXPECT_EQ(m.commonData["PrizeSpinsTaken"], "4");
    EXPECT_EQ(m.getCommonProgressInt("absent", 9), 9);
    // The ids are stored as one text separated by spaces and split again on reading, so an id must
    // not contain a space.
    m.MarkMergedLocal({"a", "b"});
    EXPECT_EQ(m.getCommonProgress(ProgressModel::CommonDataKeys::MergedIds), "a b");
    EXPECT_EQ(m.getLocalMergedIds(), (std::vector<std::string>{"a", "b"}));
    // None of the common data setters above marks the model as changed; a caller who wants the
    // values on disk has to request the save.
    EXPECT_FALSE(m.localSaveNeeded);
}

TEST_F(ProgressModelTest, TimestampsReadInEitherFormOrFallBack) {
    using namespace std::chrono;
    const ProgressModel::DateTime fallback = sys_days{year{2019} / January / 1};
    const ProgressModel::DateTime may = sys_days{year{2020} / May / 1} + hours{10};
    engine::LogCapture log;
    EXPECT_EQ(ProgressModel::parseTimestamp("Fri, 01 May 2020 10:00:00 GMT", fallback), may);
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 0);
    EXPECT_EQ(ProgressModel::parseTimestamp("2020-05-01T10:00:00", fallback), may);
    // The count separates the three outcomes: the first form reads silently, the second reads with
    // a warning, and an empty text falls back without adding another.
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 1);
    EXPECT_EQ(ProgressModel::parseTimestamp("", fallback), fallback);
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 1);
    EXPECT_EQ(ProgressModel::parseTimestamp("Mon, 01 May 2020 10:00:00 GMT", fallback), fallback)
        << "a weekday that does not match the date";
    EXPECT_EQ(ProgressModel::formatTimestamp(may), "Fri, 01 May 2020 10:00:00 GMT");
    model().setCommonProgress(ProgressModel::CommonDataKeys::Timestamp, may);
    // The time is kept as text in whole seconds, and this one has no smaller part, so it returns
    // exactly.
    EXPECT_EQ(model().getProgressTimestamp(), may);
}

TEST_F(ProgressModelTest, InstallationIdIsAVersionFourIdentifier) {
    EXPECT_FALSE(ProgressModel::getInstallationId());
    const std::string id = ProgressModel::createInstallationId();
    // The standard text form has 32 hexadecimal digits and 4 hyphens, with the version digit at
    // index 14. The size is asserted first because the checks below index into the text.
    ASSERT_EQ(id.size(), 36u);
    EXPECT_EQ(id[14], '4');
    EXPECT_EQ(id[8], '-');
    // Creating the id also stores it, so later calls return the same one.
    EXPECT_EQ(ProgressModel::getInstallationId(), id);
}

} // namespace

namespace {

TEST_F(ProgressModelTest, TheDebugCompletionFinishesEveryTierAndRecordsTheMode) {
    auto& m = model();
    m.testCompleteMode(Mode::Star);
    EXPECT_TRUE(m.isModeComplete(Mode::Star));
    // Every fourth level gets a star: index 3 has one, index 2 does not.
    EXPECT_TRUE(m.getLevelFlag(Mode::Star, Tier::Easy, 3, ProgressModel::Star));
    EXPECT_FALSE(m.getLevelFlag(Mode::Star, Tier::Easy, 2, ProgressModel::Star));
    EXPECT_TRUE(AchieveStats::Instance().getModeComplete(Mode::Star));
    EXPECT_FALSE(AchieveStats::Instance().localSaveNeeded) << "saved at once";
}

} // namespace
