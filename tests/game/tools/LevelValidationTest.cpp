/*
 * Tests the level checker, which validates a mode's level files and records findings by category
 * and severity. The colour rules are static functions and are tested alone; the other tests drive
 * one shared model that is first given mode templates through setControllers. Validation returns
 * pass or fail and leaves its findings in validationReportItems, which the tests query through
 * filterItemsBy. Findings pile up from call to call, so they are cleared between cases. A filtered
 * result holds one group per severity, so its size() counts severities, not findings.
 */
#include <gtest/gtest.h>

#include "engine/core/Templates.h"
#include "support/EngineTest.h"
#include "tools/validation/LevelValidationModel.h"

namespace {

using Preset = ColorModel::Preset;
using Category = LevelValidationModel::Category;

// An empty string means the colours agree. The start preset is the first argument and is split
// into its members, which the obstacle must take: blue-gold against blue fails on gold, while gold
// against blue-gold passes. A random start is refused even against a random obstacle.
TEST(LevelValidationTest, ColourPresetsAreComparedMemberByMember) {
    EXPECT_EQ(LevelValidationModel::CompareColorPreset(Preset::RandomBlueGold, Preset::Blue),
              "Obstacle Force Color doesn't match to Gold\n\t\t\t start preset  Blue Gold\n\t\t\t obstacle "
              "preset  Blue");
    EXPECT_EQ(LevelValidationModel::CompareColorPreset(Preset::Gold, Preset::RandomBlueGold), "");
    EXPECT_EQ(
        LevelValidationModel::CompareColorPreset(Preset::Random, Preset::Random),
        " Start force color have Random Preset\n\t\t\t start preset  Random\n\t\t\t obstacle preset  Random");
    // A number with no preset behind it gives an empty list, not a crash or a default colour.
    EXPECT_TRUE(LevelValidationModel::GetPresetList(static_cast<Preset>(15)).empty());
    EXPECT_EQ(LevelValidationModel::GetPresetList(Preset::Kill), std::vector<Preset>{Preset::Kill});
    EXPECT_EQ(LevelValidationModel::GetPresetList(Preset::RandomPinkGold),
              (std::vector<Preset>{Preset::Pink, Preset::Gold}));
    EXPECT_FALSE(LevelValidationModel::IsCheckForceColorPossible(AppModel::Mode::Brick2Endless));
    EXPECT_TRUE(LevelValidationModel::IsCheckForceColorPossible(AppModel::Mode::ClassicChallenge));
}

class LevelValidationRunTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The model is a singleton and outlives each test, so earlier findings have to go.
        // Clearing comes before setControllers because that call can record findings itself, and
        // they would be lost the other way round.
        model.clear();
        model.setControllers({engine::Templates::get("modes/classic-mode")});
    }
    // Bound when the fixture is constructed, so Instance() is called before SetUp has run.
    LevelValidationModel& model = LevelValidationModel::Instance();
};

TEST_F(LevelValidationRunTest, FindingsAreCountedAndGroupedBySeverity) {
    model.Warning("x", Category::KillObstacle);
    model.Error("y", Category::KillObstacle);
    model.Record("z", Category::Other);
    EXPECT_EQ(model.countItemsBySeverity("warning"), 1);
    // The record z is in another category and drops out, leaving one warning and one error. On
    // this tie the group recorded first is expected first.
    const auto groups = model.filterItemsBy(Category::KillObstacle, "severity", true);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].size(), 1u);
    EXPECT_EQ(groups[0][0].text, "x");
    EXPECT_TRUE(model.filterItemsBy(Category::KillObstacle, "severity", false).empty());
    // Two errors now outnumber one warning, so the error group moves to the front; inside it y
    // stays ahead of w, in the order recorded.
    model.Error("w", Category::KillObstacle);
    EXPECT_EQ(model.filterItemsBy(Category::KillObstacle, "severity", true)[0][0].text, "y")
        << "the larger group first";
}

TEST_F(LevelValidationRunTest, TheShippedClassicLevelsPassAndBrokenFilesFail) {
    ASSERT_TRUE(model.ValidateAll(ValidationMode::Standard, std::vector{AppModel::Mode::ClassicChallenge}));
    EXPECT_EQ(model.countItemsBySeverity("error"), 0);
    const auto records = model.filterItemsBy(Category::Other, "severity", true);
    ASSERT_EQ(records.size(), 1u);
    // The file count is part of the text, so adding or removing a classic level means updating 172
    // here.
    EXPECT_EQ(records[0][0].text, "Mode ClassicChallenge: 172 level files checked");

    struct Case {
        const char* text;
        Category category;
    };
    // Where a nameless entry stands decides its category: {"size": 3} in last place counts as a
    // missing end, but in the middle as an unknown obstacle. Keys are case-sensitive, so with
    // "Name" no entry has a name at all and the file falls under Other, like the empty list.
    for (
        const Case& c : {
            Case{R"([{"name": "start"}, {"name": "no-such-ring"}, {"name": "end"}])",
                 Category::NoObstacleEntry},
            // The start forces blue; the first obstacle takes only pink and gold.
            Case{
                R"([{"name": "start", "forceColor": 1}, {"name": "square", "forceColor": 13}, {"name": "end"}])",
                Category::ForceStartColor},
            Case{R"([{"name": "start"}, )", Category::Other},
            // Files the game would have played as an empty level, or as one without a way to begin
            // or to be won.
            Case{"[]", Category::Other},
            Case{R"([{"Name": "start"}, {"Name": "end"}])", Category::Other},
            Case{R"([{"name": "ring-4"}, {"name": "end"}])", Category::MissingLevelEntry},
            Case{R"([{"name": "start"}, {"name": "ring-4"}])", Category::MissingLevelEntry},
            Case{R"([{"name": "start"}, {"name": "ring-4"}, {"size": 3}])", Category::MissingLevelEntry},
            Case{R"([{"name": "start"}, {"size": 3}, {"name": "end"}])", Category::NoObstacleEntry},
        }) {
        // Empties just the findings; the controllers given in SetUp are still needed by
        // validateOne.
        model.validationReportItems.clear();
        const engine::TextAsset level(c.text);
        EXPECT_FALSE(model.validateOne(&level, AppModel::Mode::ClassicChallenge)) << c.text;
        // One group means at least one finding in the expected category, which shows that the
        // level failed for the intended reason.
        EXPECT_EQ(model.filterItemsBy(c.category, "severity", true).size(), 1u) << c.text;
    }
    const engine::TextAsset good(
        R"([{"name": "start", "forceColor": 2}, {"name": "square", "forceColor": 13}, {"name": "end"}])");
    // The square still has forceColor 13 as in the failing colour case; the start went from 1 to
    // 2. Findings of the last broken level are still in the list, so the result must rest on this
    // level alone.
    EXPECT_TRUE(model.validateOne(&good, AppModel::Mode::ClassicChallenge));
}

// Shielded bricks break only under a spike ball or a blast, and a spike ball comes only from a random
// drop: every shipped brick level holds a sure breaker, and a level that leaves a shield to luck is
// reported.
TEST_F(LevelValidationRunTest, EveryBrickLevelIsClearedWithoutALuckyDrop) {
    model.setControllers(
        {engine::Templates::get("modes/brick-mode"), engine::Templates::get("modes/brick2-mode")});
    EXPECT_TRUE(model.ValidateAll(ValidationMode::Standard,
                                  std::vector{AppModel::Mode::Brick, AppModel::Mode::Brick2}));
    // ADD_FAILURE does not end the test, so one run names every level that was reported.
    for (const auto& group : model.filterItemsBy(Category::LuckyDrop, "severity", true))
        for (const auto& item : group)
            ADD_FAILURE() << item.text;

    struct Case {
        const char* text;
        bool clears;
    };
    // Rows decide for drop 25: carried at y 4.3 it reaches the shield at y 4.3 and the level
    // clears, but at y 4.75 it is 0.45 too high and does not count. In the last case the carrier
    // of 26 shares the shield's x of 0 instead of its row, and the bomb brick has a drop of its
    // own.
    const Case cases[] = {
        // The shield's only breaker would be a spike: luck.
        {R"([{"name": "start"}, {"name": "brick-shield", "pos": {"x": 0, "y": 4.3, "z": 0}},
             {"name": "brick-1", "pos": {"x": 1, "y": 4.3, "z": 0}, "forcePowerup": true,
              "powerupArray": {"x": 12, "y": 0, "z": 0, "w": 0}}])",
         false},
        // A horizontal laser in another row misses it.
        {R"([{"name": "start"}, {"name": "brick-shield", "pos": {"x": 0, "y": 4.3, "z": 0}},
             {"name": "brick-1", "pos": {"x": 0, "y": 4.75, "z": 0}, "forcePowerup": true,
              "powerupArray": {"x": 25, "y": 0, "z": 0, "w": 0}}])",
         false},
        // A laser carried by another shielded brick waits for a breaker of its own.
        {R"([{"name": "start"}, {"name": "brick-shield", "pos": {"x": 0, "y": 4.3, "z": 0}},
             {"name": "brick-shield", "pos": {"x": 1, "y": 4.3, "z": 0}, "forcePowerup": true,
              "powerupArray": {"x": 25, "y": 0, "z": 0, "w": 0}}])",
         false},
        // A bomb brick without its blast.
        {R"([{"name": "start"}, {"name": "brick-bomb", "pos": {"x": 0, "y": 4.3, "z": 0}}])", false},
        {R"([{"name": "start"}, {"name": "brick-shield", "pos": {"x": 0, "y": 4.3, "z": 0}},
             {"name": "brick-1", "pos": {"x": 1, "y": 4.3, "z": 0}, "forcePowerup": true,
              "powerupArray": {"x": 25, "y": 0, "z": 0, "w": 0}}])",
         true},
        {R"([{"name": "start"}, {"name": "brick-shield", "pos": {"x": 0, "y": 4.3, "z": 0}},
             {"name": "brick-1", "pos": {"x": 0, "y": 5.2, "z": 0}, "forcePowerup": true,
              "powerupArray": {"x": 26, "y": 0, "z": 0, "w": 0}},
             {"name": "brick-bomb", "pos": {"x": 1, "y": 4.3, "z": 0}, "forcePowerup": true,
              "powerupArray": {"x": 23, "y": 0, "z": 0, "w": 0}}])",
         true},
    };
    for (const Case& c : cases) {
        model.validationReportItems.clear();
        const engine::TextAsset level(c.text);
        EXPECT_EQ(model.validateOne(&level, AppModel::Mode::Brick), c.clears) << c.text;
        // Ties the failure to the lucky-drop rule; a level failing for some other cause would
        // leave this empty and be caught.
        EXPECT_EQ(model.filterItemsBy(Category::LuckyDrop, "severity", true).empty(), c.clears) << c.text;
    }
    // The last brick wins a brick level, so it needs no end; but the ball begins at its start.
    model.validationReportItems.clear();
    const engine::TextAsset noStart(R"([{"name": "brick-1", "pos": {"x": 0, "y": 4.3, "z": 0}}])");
    // An ordinary brick needs no special breaker, so the missing start is what fails this level.
    EXPECT_FALSE(model.validateOne(&noStart, AppModel::Mode::Brick));
    EXPECT_EQ(model.filterItemsBy(Category::MissingLevelEntry, "severity", true).size(), 1u);
}

TEST_F(LevelValidationRunTest, AModeWithoutItsPartsAndAPassThatDoesNotExistFail) {
    EXPECT_FALSE(model.ValidateAll(ValidationMode::FixLayers)) << "no such pass, so no success";
    // Drops whatever the refused pass left, so the warning count below covers validateMode alone.
    model.validationReportItems.clear();
    EXPECT_TRUE(model.validateMode(AppModel::Mode::Dungeon)) << "a mode not built yet is a warning";
    EXPECT_EQ(model.countItemsBySeverity("warning"), 1);
    model.setControllers(
        {engine::Templates::get("modes/classic-mode"), engine::Templates::get("modes/base-mode")});
    // Nothing is validated after the controllers are set, so setControllers itself has to report
    // the clash.
    EXPECT_EQ(model.filterItemsBy(Category::MultipleControllers, "severity", true).size(), 1u);
}

} // namespace
