/*
 * Holds the mode data behind GameModeModel to fixed numbers: level counts per tier, flags,
 * colours, and the mapping between an overall level index and a tier with its own index. The
 * expected values sit in local case lists and in kRows, and loops pass them through the model's
 * queries one row at a time. The Secret tier also depends on flags kept in the ProgressModel
 * singleton, so the tests count on starting with no keys or stars set. A change to the mode data
 * needs the same change here.
 */
#include <gtest/gtest.h>

#include "playerdata/GameModeModel.h"
#include "playerdata/ProgressModel.h"
#include "support/EngineTest.h"

namespace {

using Mode = AppModel::Mode;
using Tier = GameModeModel::LevelDifficulty;

class GameModeTableTest : public testsupport::EngineTest {};

TEST_F(GameModeTableTest, LevelCountsComeFromTheProductionTable) {
    // The last argument adds the Bonus tier: 56 + 64 + 52 = 172 without it, and 182 with its 10
    // levels.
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
    // The table gives Tower one Secret level, but getLevelsForGroup answers 0 while the tier is
    // locked. A single Key flag, here on Easy level 3, is enough to turn that into 1.
    EXPECT_EQ(GameModeModel::getLevelsForGroup(Mode::Tower, Tier::Secret), 0);
    ProgressModel::Instance().setLevelFlag(Mode::Tower, Tier::Easy, 3, ProgressModel::Key);
    EXPECT_TRUE(GameModeModel::AreSecretsUnlocked(Mode::Tower));
    EXPECT_EQ(GameModeModel::getLevelsForGroup(Mode::Tower, Tier::Secret), 1);
    // Unlocking is per mode, so the key found in Tower leaves Lava locked.
    EXPECT_FALSE(GameModeModel::AreSecretsUnlocked(Mode::Lava));
}

TEST_F(GameModeTableTest, AnOverallLevelSplitsIntoItsTierAndTheIndexWithin) {
    // The cases sit on both sides of tier borders. In ClassicChallenge, Medium starts at 56, Hard
    // at 56 + 64 = 120 and Bonus at 120 + 52 = 172; in Star the Secret level is 3 * 34 = 102. A
    // mode without rules, None, answers Easy and hands the index back unchanged.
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
        // No case expects -1, so a call that leaves the out-parameter unwritten fails the second
        // check.
        int within = -1;
        EXPECT_EQ(GameModeModel::getTierLevel(c.mode, c.level, within), c.tier) << c.level;
        EXPECT_EQ(within, c.within) << c.level;
    }
}

} // namespace

namespace {

// One row per mode of both tables (and a few modes without rules): its counts, the answers built
// from them, and its colours.
struct ModeRow {
    Mode mode;
    // The secret column holds the count from the table, whether or not the tier is unlocked.
    int easy, medium, hard, secret, bonus;
    bool endless, production, completable, showScore;
    // Number of tiers that hold levels, with a locked Secret tier counted too: Star has three
    // tiers of 34 and one Secret level, which makes 4. Endless modes have none.
    int groups;
    float r, g, b; // background
    bool darkText;
};

constexpr float F1 = 1.0f, F96 = 0.96f, F82 = 0.82f;

// Rows are filled by position, so a field added to ModeRow or moved within it shifts the values of
// each row. Neighbouring columns share a type, and the compiler would accept many such mix-ups.
const ModeRow kRows[] = {
    {Mode::ClassicChallenge, 56, 64, 52, 0, 10, false, true, true, true, 4, 0.07f, 0.08f, 0.07f, false},
    {Mode::ClassicEndless, 0, 0, 0, 0, 0, true, true, true, true, 0, 0.07f, 0.08f, 0.07f, false},
    {Mode::Tavora, 34, 38, 46, 0, 0, false, true, true, true, 3, 0.62f, 0.09f, 0.09f, false},
    {Mode::Star, 34, 34, 34, 1, 0, false, true, true, true, 4, 0.32f, 0.13f, 0.71f, false},
    {Mode::Tower, 24, 32, 44, 1, 0, false, true, true, true, 4, 0.36f, 0.07f, 0.46f, false},
    {Mode::Brick, 24, 36, 40, 0, 0, false, true, true, true, 3, 0.56f, 0.07f, 0.22f, false},
    {Mode::Brick2Endless, 0, 0, 0, 0, 0, true, false, false, false, 0, F1, F96, F82, true},
    {Mode::BlackWhite, 38, 46, 58, 0, 0, false, true, true, true, 3, 0.99f, 0.76f, 0.15f, false},
    {Mode::ControlEndless, 0, 0, 0, 0, 0, true, true, true, true, 0, 1.0f, 0.47f, 0.0f, false},
    {Mode::Defender, 20, 20, 20, 0, 0, false, true, true, true, 3, 0.0f, 0.66f, 1.0f, false},
    {Mode::DefenderEndless, 0, 0, 0, 0, 0, true, true, false, true, 0, 0.0f, 0.66f, 1.0f, false},
    {Mode::Valentines, 16, 16, 18, 1, 0, false, true, true, true, 4, 0.58f, 0.09f, 0.52f, false},
    // Debug modes: no rules without debug features, the fallback colour.
    {Mode::Flux, 0, 0, 0, 0, 0, false, false, false, true, 0, 0.07f, 0.08f, 0.07f, false},
    {Mode::Retro, 0, 0, 0, 0, 0, false, false, false, true, 0, F1, F96, F82, true},
    {Mode::GhostEndless, 0, 0, 0, 0, 0, true, false, false, true, 0, F1, F96, F82, true},
    {Mode::BrickEndless, 0, 0, 0, 0, 0, true, false, false, false, 0, F1, F96, F82, true},
    {Mode::None, 0, 0, 0, 0, 0, false, false, false, true, 0, F1, F96, F82, true},
};

TEST_F(GameModeTableTest, EveryModeAnswersFromItsRow) {
    auto& model = GameModeModel::Instance();
    for (const ModeRow& row : kRows) {
        SCOPED_TRACE(AppModel::ModeEnumName(row.mode));
        EXPECT_EQ(GameModeModel::getLevelsForGroup(row.mode, Tier::Easy), row.easy);
        EXPECT_EQ(GameModeModel::getLevelsForGroup(row.mode, Tier::Medium), row.medium);
        EXPECT_EQ(GameModeModel::getLevelsForGroup(row.mode, Tier::Hard), row.hard);
        // No key or star is set in this test, so even modes with a Secret level answer 0 here. The
        // sum below still includes that level, because countLevels is told to count it: Tower
        // gives 24 + 32 + 44 + 1 = 101.
        EXPECT_EQ(GameModeModel::getLevelsForGroup(row.mode, Tier::Secret), 0) << "locked";
        EXPECT_EQ(GameModeModel::getLevelsForGroup(row.mode, Tier::Bonus), row.bonus);
        EXPECT_EQ(GameModeModel::countLevels(row.mode, true, true),
                  row.easy + row.medium + row.hard + row.secret + row.bonus);
        EXPECT_EQ(GameModeModel::isEndless(row.mode), row.endless);
        EXPECT_EQ(GameModeModel::isProduction(row.mode), row.production);
        EXPECT_EQ(GameModeModel::isCompletable(row.mode), row.completable && row.production);
        EXPECT_EQ(GameModeModel::ShowScore(row.mode), row.showScore);
        EXPECT_EQ(GameModeModel::countGroups(row.mode), row.groups);
        const engine::Color bg = model.getBgColor(row.mode);
        EXPECT_NEAR(bg.r, row.r, 1e-6f);
        EXPECT_NEAR(bg.g, row.g, 1e-6f);
        EXPECT_NEAR(bg.b, row.b, 1e-6f);
        EXPECT_EQ(model.getFgColor(row.mode).r, row.darkText ? 0.0f : 1.0f);
    }
}

TEST_F(GameModeTableTest, LevelIndicesMapToTiersAndBack) {
    // The mapping counts a locked Secret tier: Tower has 24 + 32 + 44 = 100 levels before it, so
    // 100 is Secret 0. Index 101 lies past Tower's last level and comes out as Bonus 0, although
    // Tower has no Bonus levels.
    struct Case {
        Mode mode;
        int level;
        Tier tier;
        int tierLevel;
        const char* group;
    };
    const Case cases[] = {
        {Mode::ClassicChallenge, 0, Tier::Easy, 0, "EASY"},
        {Mode::ClassicChallenge, 55, Tier::Easy, 55, "EASY"},
        {Mode::ClassicChallenge, 56, Tier::Medium, 0, "MEDIUM"},
        {Mode::ClassicChallenge, 171, Tier::Hard, 51, "HARD"},
        {Mode::ClassicChallenge, 172, Tier::Bonus, 0, "BONUS"},
        {Mode::Tower, 100, Tier::Secret, 0, "SECRET"},
        {Mode::Tower, 101, Tier::Bonus, 0, "BONUS"},
        {Mode::BrickEndless, 7, Tier::Easy, 7, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(AppModel::ModeEnumName(c.mode) + " " + std::to_string(c.level));
        int tierLevel = -1;
        EXPECT_EQ(GameModeModel::getTierLevel(c.mode, c.level, tierLevel), c.tier);
        EXPECT_EQ(tierLevel, c.tierLevel);
        EXPECT_EQ(GameModeModel::getDifficultyForLevel(c.mode, c.level), c.tier);
        EXPECT_EQ(GameModeModel::getGroupForLevel(c.mode, c.level), c.group);
        // The way back from tier and index to the overall level is checked only for modes with
        // rules. BrickEndless has none: it still answers Easy 7 above, but with an empty group
        // name.
        if (GameModeModel::Settings().getRules(c.mode)) {
            EXPECT_EQ(GameModeModel::getDisplayLevel(c.mode, c.tier, c.tierLevel), c.level);
        }
    }
    // The third argument is a position within the tier, and 34 is just past the last Easy level of
    // Tavora. What remains is Medium and Hard, 38 + 46 = 84.
    EXPECT_EQ(GameModeModel::getLevelsAfter(Mode::Tavora, Tier::Easy, 34), 84);
    EXPECT_EQ(GameModeModel::getLevelsAfter(Mode::Tavora, Tier::Hard, 46), 0);
    EXPECT_EQ(GameModeModel::getLevelsAfter(Mode::ClassicChallenge, Tier::Hard, 52), 10);
    // 56 and 120 are the first Medium and the first Hard level, and both start open. The level
    // after such a first one does not, nor does any index tried in a mode without rules.
    EXPECT_TRUE(GameModeModel::startsOpen(Mode::ClassicChallenge, 56));
    EXPECT_TRUE(GameModeModel::startsOpen(Mode::ClassicChallenge, 120));
    EXPECT_FALSE(GameModeModel::startsOpen(Mode::ClassicChallenge, 57));
    EXPECT_FALSE(GameModeModel::startsOpen(Mode::BrickEndless, 0));
}

TEST_F(GameModeTableTest, TheStarModeRevealsItsSecretTierOnceAfterFifteenStars) {
    EXPECT_FALSE(GameModeModel::ShouldRevealSecret(Mode::Star));
    // Fifteen different Easy levels get their star, since the flag is kept per level and setting
    // one level fifteen times would count once.
    for (int level = 0; level < 15; ++level)
        ProgressModel::Instance().setLevelFlag(Mode::Star, Tier::Easy, level, ProgressModel::Star);
    EXPECT_EQ(GameModeModel::getLevelsForGroup(Mode::Star, Tier::Secret), 1);
    EXPECT_TRUE(GameModeModel::ShouldRevealSecret(Mode::Star));
    // Marking ends the announcement, not the unlocking: ShouldRevealSecret turns false because
    // HasRevealedSecret is now true.
    GameModeModel::MarkRevealedSecret(Mode::Star);
    EXPECT_TRUE(GameModeModel::HasRevealedSecret(Mode::Star));
    EXPECT_FALSE(GameModeModel::ShouldRevealSecret(Mode::Star));
}

TEST_F(GameModeTableTest, ShadesAndValidationListFollowTheTables) {
    auto& model = GameModeModel::Instance();
    const engine::Color lite = model.getShadedBgColor(Mode::LiteBrite);
    EXPECT_NEAR(lite.r, 0.11f, 1e-6f);
    const engine::Color star = model.getShadedBgColor(Mode::Star);
    // The shade of Star is half its background: 0.32, 0.13 and 0.71 become 0.16, 0.065 and 0.355.
    EXPECT_NEAR(star.r, 0.16f, 1e-6f);
    EXPECT_NEAR(star.g, 0.065f, 1e-6f);
    EXPECT_NEAR(star.b, 0.355f, 1e-6f);
    const auto modes = GameModeModel::Settings().getModesForValidation();
    // This must stop the test on failure, because entries 34 and 35 are read below and a shorter
    // list would be read past its end.
    ASSERT_EQ(modes.size(), 36u) << "the 34 production level modes, then Flux and Paper";
    EXPECT_EQ(modes.front(), Mode::ClassicChallenge);
    EXPECT_EQ(modes[34], Mode::Flux);
    EXPECT_EQ(modes[35], Mode::Paper);
    EXPECT_EQ(GameModeModel::Settings().GetUpdateNumber(), 93);
    EXPECT_EQ(GameModeModel::Settings().GetNewMode(), Mode::Halloween);
}

} // namespace
