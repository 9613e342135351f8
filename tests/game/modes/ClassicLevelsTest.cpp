/*
 * Checks the classic mode's level files and obstacle catalogue as data, without playing a run.
 * SetUp fetches the level lists and catalogues, and the tests load the files' entries, look their
 * names up as prefabs and examine those prefabs. colorsOf links the checks: its result says which
 * colours can pass an obstacle, and an empty result marks an entry that is no coloured obstacle.
 * The last test goes further and lets the catalogue's obstacles run for some frames while the log
 * is captured.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "game/modes/ShippedLevels.h"
#include "levels/Collectible.h"
#include "levels/LevelItem.h"
#include "levels/LevelLayoutLoader.h"
#include "levels/ModeLevelCatalog.h"
#include "levels/ObstacleCatalog.h"
#include "obstacles/ColorObstacle.h"
#include "obstacles/ObstacleAnimColorCycle.h"
#include "support/EngineTest.h"

namespace {

using Preset = ColorModel::Preset;
using Tier = GameModeModelTypes::LevelDifficulty;

// The play colours a ball may carry past an item.
using Colors = std::set<Preset>;

// Every colour an obstacle shows at some time: its parts' own colours and those its colour cycles
// paint them.
Colors colorsOf(engine::GameObject* prefab) {
    // A set, so a colour shared by several parts counts once. A prefab with neither coloured parts
    // nor colour cycles gives an empty set, which the callers take as the sign to skip it.
    Colors out;
    for (ColorObstacle* part : prefab->getComponentsInChildren<ColorObstacle>(true))
        out.insert(part->colorType);
    for (ObstacleAnimColorCycle* cycle : prefab->getComponentsInChildren<ObstacleAnimColorCycle>(true))
        out.insert(cycle->colors.begin(), cycle->colors.end());
    return out;
}

class ClassicLevelsTest : public testsupport::EngineTest {
protected:
    // A failed ASSERT in SetUp makes GoogleTest skip the test body, so the tests may use levels
    // and catalogs without checking them again.
    void SetUp() override {
        EngineTest::SetUp();
        mode = engine::Templates::get("modes/classic-mode");
        ASSERT_NE(mode, nullptr);
        const shippedlevels::Content content = shippedlevels::content("classic");
        ASSERT_TRUE(content);
        // The local content ends with SetUp while this plain pointer stays in use, so the level
        // lists must be owned elsewhere and outlive the test.
        levels = content.levels;
        catalogs = content.catalogs;
    }

    engine::GameObject* mode = nullptr;
    const ModeLevelCatalog* levels = nullptr;
    // Name lookups search the whole list, while the checks of the mode's own catalogue read the
    // front one, so the order matters.
    std::vector<engine::Ref<ObstacleCatalog>> catalogs;
};

// The counts are exact and change with the shipped set. They count slots, including one whose file
// is null; the next test checks that the slots of the four filled tiers hold a file.
TEST_F(ClassicLevelsTest, EveryTierHoldsAFileForEachLevelOfTheModeTable) {
    EXPECT_EQ(levels->easyLevels.size(), 56u);
    EXPECT_EQ(levels->medLevels.size(), 64u);
    EXPECT_EQ(levels->hardLevels.size(), 52u);
    EXPECT_EQ(levels->secretLevels.size(), 0u);
    EXPECT_EQ(levels->bonusLevels.size(), 10u);
}

// Walks a level from start to end with the set of colours the ball may have at that point. An
// obstacle passes if it shows every colour in the set, as the ball may arrive with whichever of
// them. After a switcher to gold, pink or purple, for instance, an obstacle showing just blue and
// gold fails twice, for pink and for purple.
TEST_F(ClassicLevelsTest, EveryShippedLevelLoadsResolvesAndIsPassable) {
    const ObstacleCatalog& catalog = *catalogs.front();
    for (const auto* tier :
         {&levels->easyLevels, &levels->medLevels, &levels->hardLevels, &levels->bonusLevels}) {
        for (size_t i = 0; i < tier->size(); ++i) {
            const auto& file = (*tier)[i];
            ASSERT_TRUE(file) << "level " << i << " has no file";
            SCOPED_TRACE(file->path());
            const auto entries = shippedlevels::startToEnd(file, 3);
            ASSERT_TRUE(entries);
            // Declared inside the loop, so a level starts with the four play colours whatever the
            // last switcher of the level before left.
            Colors ball = {Preset::Blue, Preset::Gold, Preset::Pink, Preset::Purple};
            // The callback changes ball by reference, so the walk depends on the entries being
            // visited in file order.
            shippedlevels::resolveEach(file, *entries, catalogs, [&](size_t e, engine::GameObject* prefab) {
                const auto& entry = (*entries)[e];
                // An ASSERT that fails in here returns from the callback, not from the test.
                ASSERT_TRUE(entry.name) << "entry " << e;
                auto* item = prefab->getComponent<LevelItem>();
                ASSERT_NE(item, nullptr) << *entry.name;
                if (auto* c = dynamic_cast<Collectible*>(item)) {
                    // A switcher replaces the set instead of adding to it, since the ball loses
                    // its old colour. Other collectibles, such as stars, leave the set as it is.
                    if (c->type == Collectible::Type::Prismhop)
                        ball = Colors(c->colorTypes.begin(), c->colorTypes.end());
                    return;
                }
                const Colors shown = colorsOf(prefab);
                if (shown.empty())
                    return; // start, end and gaps have no coloured parts
                for (Preset c : ball)
                    EXPECT_TRUE(shown.count(c)) << *entry.name << " (entry " << e
                                                << ") shows no part of colour " << static_cast<int>(c);
            });
        }
    }
    (void)catalog;
}

// For a tier, first is the average number of coloured obstacles per level and second the average
// difficulty per coloured obstacle. Two levels with 10 and 14 obstacles whose difficulties add up
// to 48 give 12 and 2. The comparisons are strict, so two equal tiers fail.
TEST_F(ClassicLevelsTest, LevelsGrowLongerAndHarderThroughTheTiers) {
    auto stats = [&](const std::vector<ModeLevelCatalog::Level>& tier) {
        double obstacles = 0, difficulty = 0;
        int counted = 0;
        for (const auto& file : tier) {
            const auto entries = LevelLayoutLoader::Instance().loadObstacles(file.get());
            for (const auto& e : *entries) {
                engine::GameObject* prefab = ObstacleCatalog::findPrefab(catalogs, *e.name);
                // Entries without a prefab or without colours would lengthen a level without
                // making it harder, so they count in neither average.
                if (!prefab || colorsOf(prefab).empty())
                    continue;
                obstacles += 1;
                // An entry without a difficulty adds 0 but is still counted, which pulls the
                // tier's average down.
                difficulty += e.difficulty.value_or(0);
                ++counted;
            }
        }
        // With no obstacle counted the divisor becomes 1, so the difficulty is 0 and not the
        // result of 0 / 0.
        return std::pair<double, double>{obstacles / double(tier.size()), difficulty / std::max(1, counted)};
    };
    const auto easy = stats(levels->easyLevels), medium = stats(levels->medLevels),
               hard = stats(levels->hardLevels);
    EXPECT_LT(easy.first, medium.first);
    EXPECT_LT(medium.first, hard.first);
    EXPECT_LT(easy.second, medium.second);
    EXPECT_LT(medium.second, hard.second);
}

TEST_F(ClassicLevelsTest, TheCatalogueHoldsEverySpecialEntry) {
    const ObstacleCatalog& c = *catalogs.front();
    for (engine::GameObject* p :
         {c.findPrefabStart(), c.findPrefabEnd(), c.findPrefabHighScore(), c.findPrefabCollectStar(),
          c.findPrefabSwitch4(), c.findPrefabSwitch3(), c.findPrefabSwitchBlueGold(),
          c.findPrefabSwitchBluePink(), c.findPrefabSwitchBluePurple(), c.findPrefabSwitchGoldPurple(),
          c.findPrefabSwitchPinkGold(), c.findPrefabSwitchPinkPurple(), c.findPrefabSwitchBlue(),
          c.findPrefabSwitchGold(), c.findPrefabSwitchPurple(), c.findPrefabSwitchPink()}) {
        ASSERT_NE(p, nullptr);
        EXPECT_NE(p->getComponent<LevelItem>(), nullptr) << p->name();
    }
    for (const char* gap : {"gap-small", "gap", "gap-big"})
        EXPECT_NE(c.findPrefab(gap), nullptr) << gap;
    auto* switch3 = c.findPrefabSwitch3()->getComponent<Collectible>();
    // Vectors are compared in order, so the switcher must list gold, pink and purple in just this
    // sequence.
    EXPECT_EQ(switch3->colorTypes, (std::vector<Preset>{Preset::Gold, Preset::Pink, Preset::Purple}));
    EXPECT_EQ(c.findPrefabCollectStar()->getComponent<Collectible>()->type, Collectible::Type::Star);
    EXPECT_TRUE(c.findPrefabStart()->getComponent<LevelItem>()->isStart());
    EXPECT_TRUE(c.findPrefabEnd()->getComponent<LevelItem>()->isEnd());
}

// Every obstacle of the catalogue but the endless variants is met in some level, the harder ones only from
// the later tiers, and each one runs without a complaint.
TEST_F(ClassicLevelsTest, EveryCatalogueObstacleIsPlayedAndTheNewerKindsComeLater) {
    // From an entry's name to the tiers that use it. Reading with operator[] adds an empty set for
    // an unknown name, so an obstacle that no level uses shows up as empty below.
    std::map<std::string, std::set<std::string>> tiersOf;
    const std::pair<const char*, const std::vector<ModeLevelCatalog::Level>*> tiers[] = {
        {"easy", &levels->easyLevels},
        {"medium", &levels->medLevels},
        {"hard", &levels->hardLevels},
        {"bonus", &levels->bonusLevels}};
    for (const auto& [tier, files] : tiers)
        for (const auto& file : *files) {
            const auto entries = LevelLayoutLoader::Instance().loadObstacles(file.get());
            for (const auto& e : *entries)
                tiersOf[*e.name].insert(tier);
        }
    // The coloured variants of the ring and the square are for endless play only.
    for (const CatalogEntry& entry : catalogs.front()->obstacles) {
        // find gives 0 when the name begins with the text, so just the names starting with ring-4-
        // and the exact name square-3 are excused.
        if (entry.name.find("ring-4-") != 0 && entry.name != "square-3") {
            EXPECT_FALSE(tiersOf[entry.name].empty()) << entry.name << ": no level plays it";
        }
    }
    // A name that no level uses passes here too, because its set is empty; that it is played at
    // all is the business of the loop above.
    for (const char* later : {"flip-bar", "fade-square", "path-circle", "spline-rail", "switch-ring",
                              "follow-circle", "trigger-gate", "burst-physical", "grid-star"})
        EXPECT_FALSE(tiersOf[later].count("easy")) << later << " is not for the first tier";
    for (const char* hard : {"switch-ring", "follow-circle", "trigger-gate", "burst-physical", "grid-star"})
        EXPECT_FALSE(tiersOf[hard].count("medium")) << hard << " waits for the hard tier";

    // Starts after the files were read, so the messages judged below come from the obstacles
    // running.
    engine::LogCapture log;
    for (const CatalogEntry& entry : catalogs.front()->obstacles) {
        SCOPED_TRACE(entry.name);
        ASSERT_TRUE(entry.prefab);
        engine::GameObject* obstacle = engine::instantiate(entry.prefab.get());
        ASSERT_NE(obstacle, nullptr);
        frames(30);
        // Removed before the next one is made, so that obstacles run one at a time and cannot
        // disturb each other.
        engine::destroyImmediate(obstacle);
    }
    for (const auto& e : log.entries())
        EXPECT_TRUE(e.level == engine::LogLevel::Info || e.level == engine::LogLevel::Debug) << e.message;
}

} // namespace
