/*
 * Builds saves in which a mode is recorded as complete while its levels are not, restarts the
 * engine and checks which levels the load fills in. The evidence is either the statistics'
 * completion record or the mode's achievement, and the progress files hold the gap. The repair
 * runs when the progress model is first used after a restart, so tests touch the model before
 * reading what the repair left in the statistics or the log.
 */
#include <gtest/gtest.h>

#include "GameServicesSupport.h"
#include "engine/core/Log.h"
#include "playerdata/AchieveProgress.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/ProgressModel.h"
#include "playerdata/ProgressRestoration.h"
#include "support/EngineTest.h"

namespace {

using Mode = AppModel::Mode;
using Tier = ProgressModel::Tier;

class ProgressRestorationTest : public testsupport::EngineTest {
protected:
    ProgressModel& progress() { return ProgressModel::Instance(); }
    // Saves what the run holds and starts the program again, which loads (and repairs) progress.
    void restartWithSaves() {
        // The argument asks for a write even with nothing pending, where an unforced save would
        // return false and end this helper before the restart.
        ASSERT_TRUE(progress().save(true));
        ASSERT_TRUE(AchieveStats::Instance().save(true));
        AchieveProgress::Instance().save();
        engine::Application::shutdown();
        engine::Application::init({});
    }
    // Counts against the tier's current number of levels, so a tier that is still locked and has
    // none also gives 0.
    int undone(Mode mode, Tier tier) {
        int n = 0;
        for (int l = 0; l < GameModeModel::getLevelsForGroup(mode, tier); ++l)
            n += progress().getLevelDone(mode, tier, l) ? 0 : 1;
        return n;
    }
};

TEST_F(ProgressRestorationTest, AModeRecordedCompleteGetsEveryLevelOfItsThreeTiersBack) {
    progress();
    for (int l = 0; l < GameModeModel::getLevelsForGroup(Mode::Line, Tier::Easy); ++l)
        progress().setLevelDone(Mode::Line, Tier::Easy, l);
    for (int l = 0; l < 5; ++l)
        progress().setLevelDone(Mode::Line, Tier::Medium, l);
    AchieveStats::Instance().setModeComplete(Mode::Line);
    restartWithSaves();

    // The capture has to exist before the model is touched, because that first use loads, repairs
    // and logs.
    engine::LogCapture log;
    progress();
    for (Tier t : {Tier::Easy, Tier::Medium, Tier::Hard})
        EXPECT_EQ(undone(Mode::Line, t), 0) << static_cast<int>(t);
    EXPECT_TRUE(progress().getLevelOpen(Mode::Line, Tier::Hard, 43));
    // Each damaged tier logs its first missing level only: easy is whole, medium was done for 0 to
    // 4 and so breaks at 5, and hard breaks at 0.
    EXPECT_EQ(testsupport::linesContaining(log, "Lost progress at"), 2);
    EXPECT_EQ(testsupport::linesContaining(log, "Lost progress at Line, Medium-5"), 1);
    EXPECT_EQ(testsupport::linesContaining(log, "Lost progress at Line, Hard-0"), 1);
    EXPECT_EQ(testsupport::linesContaining(log, "Recording progress lost: True"), 1);
    EXPECT_TRUE(AchieveStats::Instance().getDirect("eggface"));
    EXPECT_TRUE(AchieveStats::Instance().getDirect("eggface-checked"));
    EXPECT_TRUE(progress().localSaveNeeded) << "the repair reaches the files with the next save";

    // The next start finds nothing to repair.
    restartWithSaves();
    progress();
    // The flag was saved as true by the previous run, so the check must write its result at each
    // start, also when nothing is lost.
    EXPECT_FALSE(AchieveStats::Instance().getDirect("eggface"));
    EXPECT_EQ(undone(Mode::Line, Tier::Hard), 0);
}

TEST_F(ProgressRestorationTest, TheModeCompleteAchievementAloneRestoresTooButNotForModesOutsideTheTable) {
    progress();
    AchieveProgress::Instance().setComplete("mode_complete_lava", false);
    AchieveProgress::Instance().setComplete("mode_complete_ghost", false); // Ghost has no row
    restartWithSaves();
    EXPECT_EQ(undone(Mode::Lava, Tier::Hard), 0);
    EXPECT_GT(undone(Mode::Ghost, Tier::Easy), 0);
    EXPECT_TRUE(ProgressRestoration::hasAchievementForMode(Mode::Lava));
    EXPECT_FALSE(ProgressRestoration::hasAchievementForMode(Mode::Ghost));
}

TEST_F(ProgressRestorationTest, TheStarModeGetsItsStarsBackWhichOpensItsSecretTier) {
    progress();
    AchieveStats::Instance().setModeComplete(Mode::Star);
    restartWithSaves();
    for (Tier t : {Tier::Easy, Tier::Medium, Tier::Hard})
        for (int l = 0; l < 34; ++l)
            EXPECT_EQ(progress().getLevelFlag(Mode::Star, t, l, ProgressModel::Star), (l & 3) == 3) << l;
    // Levels 3, 7 and so on up to 31 give 8 stars a tier, 24 over three tiers, which is above the
    // 15 that open the secret tier.
    EXPECT_EQ(progress().countStar(Mode::Star), 24);
    EXPECT_TRUE(GameModeModel::AreSecretsUnlocked(Mode::Star));
    EXPECT_EQ(undone(Mode::Star, Tier::Secret), 1) << "the secret tier is not repaired";
}

TEST_F(ProgressRestorationTest, ModesNumberedSixtyFourOrAboveAreNeverRepaired) {
    progress();
    for (Mode m : {Mode::Easter, Mode::Dungeon, Mode::Defender})
        AchieveStats::Instance().setModeComplete(m);
    restartWithSaves();
    EXPECT_GT(undone(Mode::Easter, Tier::Easy), 0);
    EXPECT_GT(undone(Mode::Defender, Tier::Hard), 0);
    // A mode outside the repair is not counted as lost progress either, even though it is recorded
    // complete with levels undone.
    EXPECT_FALSE(AchieveStats::Instance().getDirect("eggface"));
}

} // namespace
