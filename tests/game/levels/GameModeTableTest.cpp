#include <gtest/gtest.h>

#include "levels/GameModeModel.h"
#include "playerdata/ProgressModel.h"
#include "support/EngineTest.h"

namespace {

using Mode = AppModel::Mode;
using Tier = GameModeModel::LevelDifficulty;

class GameModeTableTest : public testsupport::EngineTest {};

TEST_F(GameModeTableTest, LevelCountsComeFromTheProductionTable) {
    EXPECT_EQ(GameModeModel::countLevels(Mode::ClassicChallenge, false, true), 182);
    EXPECT_EQ(GameModeModel::countLevels(Mode::ClassicChallenge, false, false), 172);
    EXPECT_EQ(GameModeModel::getLevelsForGroup(Mode::Tavora, Tier::Hard), 46);
    EXPECT_EQ(GameModeModel::getLevelsForGroup(Mode::Tavora, Tier::Endless), 0);
    EXPECT_EQ(GameModeModel::countLevels(Mode::Flux, true, true), 0) << "a debug mode without debug features";
    EXPECT_EQ(GameModeModel::countLevels(Mode::BrickEndless, true, true), 0) << "no rules";
    EXPECT_TRUE(GameModeModel::isProduction(Mode::DefenderEndless));
    EXPECT_FALSE(GameModeModel::isProduction(Mode::Flux));
}

TEST_F(GameModeTableTest, KeyModesOpenTheirSecretTierWithOneKey) {
    EXPECT_EQ(GameModeModel::getLevelsForGroup(Mode::Tower, Tier::Secret), 0);
    ProgressModel::Instance().setLevelFlag(Mode::Tower, Tier::Easy, 3, ProgressModel::Key);
    EXPECT_TRUE(GameModeModel::AreSecretsUnlocked(Mode::Tower));
    EXPECT_EQ(GameModeModel::getLevelsForGroup(Mode::Tower, Tier::Secret), 1);
    EXPECT_FALSE(GameModeModel::AreSecretsUnlocked(Mode::Lava));
}

TEST_F(GameModeTableTest, AnOverallLevelSplitsIntoItsTierAndTheIndexWithin) {
    struct Case {
        Mode mode;
        int level;
        Tier tier;
        int within;
    };
    // ClassicChallenge: 56 Easy, 64 Medium, 52 Hard, no Secret, 10 Bonus; Star: 34 each and one Secret.
    const Case cases[] = {
        {Mode::ClassicChallenge, 0, Tier::Easy, 0},
        {Mode::ClassicChallenge, 55, Tier::Easy, 55},
        {Mode::ClassicChallenge, 56, Tier::Medium, 0},
        {Mode::ClassicChallenge, 120, Tier::Hard, 0},
        {Mode::ClassicChallenge, 171, Tier::Hard, 51},
        {Mode::ClassicChallenge, 172, Tier::Bonus, 0},
        {Mode::Star, 102, Tier::Secret, 0},
        {Mode::None, 17, Tier::Easy, 17},
    };
    for (const auto& c : cases) {
        int within = -1;
        EXPECT_EQ(GameModeModel::getTierLevel(c.mode, c.level, within), c.tier) << c.level;
        EXPECT_EQ(within, c.within) << c.level;
    }
}

} // namespace
