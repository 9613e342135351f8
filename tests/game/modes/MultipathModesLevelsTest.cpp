/*
 * Checks level data as shipped, without playing it, once for each row of the parameter table at
 * the end. SetUp finds the mode's prefab by name, makes sure it holds a controller, and keeps the
 * mode's level and catalog lists. The one test then reads the three tiers in order of difficulty
 * and resolves every entry to its prefab. It gathers the obstacle names of each level and the
 * tier's obstacle count, and compares these within the tier and with the tier before.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Templates.h"
#include "game/modes/ShippedLevels.h"
#include "levels/Collectible.h"
#include "levels/LevelItemBlackWhite.h"
#include "levels/LevelLayoutLoader.h"
#include "levels/ModeLevelCatalog.h"
#include "levels/ObstacleCatalog.h"
#include "play/GameModeController.h"
#include "support/EngineTest.h"

namespace {

struct ShippedMode {
    const char* name;
    size_t easy, medium, hard;
    // Every obstacle is a two-colour item that takes part in the parity recolouring.
    bool blackWhite;
};

// The shipped content of the modes on the multipath stack.
class MultipathModesLevelsTest : public testsupport::EngineTest,
                                 public ::testing::WithParamInterface<ShippedMode> {
protected:
    // A fatal failure here keeps the test body from running, so the body may use mode and levels
    // without checking them for null.
    void SetUp() override {
        EngineTest::SetUp();
        const std::string name = GetParam().name;
        mode = engine::Templates::get("modes/" + name + "-mode");
        ASSERT_NE(mode, nullptr);
        ASSERT_NE(mode->getComponent<GameModeController>(), nullptr);
        const shippedlevels::Content content = shippedlevels::content(name);
        ASSERT_TRUE(content);
        levels = content.levels;
        catalogs = content.catalogs;
    }

    engine::GameObject* mode = nullptr;
    const ModeLevelCatalog* levels = nullptr;
    std::vector<engine::Ref<ObstacleCatalog>> catalogs;
};

// Every tier holds the table's count of levels, each its own sequence, growing through the tiers;
// every entry resolves, and every obstacle carries its own switcher on top, since the stack leaves
// no room for one between items.
TEST_P(MultipathModesLevelsTest, EveryShippedLevelResolvesAndEveryObstacleCarriesItsSwitcher) {
    const std::vector<std::pair<const std::vector<ModeLevelCatalog::Level>*, size_t>> tiers = {
        {&levels->easyLevels, GetParam().easy},
        {&levels->medLevels, GetParam().medium},
        {&levels->hardLevels, GetParam().hard}};
    // Starting at zero makes the easy tier prove something too: its levels must average more than
    // no obstacles.
    double previous = 0.0;
    for (const auto& [tier, count] : tiers) {
        EXPECT_EQ(tier->size(), count);
        std::set<std::vector<std::string>> sequences;
        double items = 0.0;
        for (const auto& file : *tier) {
            ASSERT_TRUE(file);
            SCOPED_TRACE(file->path());
            const auto names = shippedlevels::stretches(
                file, catalogs, [&](const shippedlevels::Entry& entry, engine::GameObject* prefab) {
                    auto* item = prefab->getComponent<LevelItem>();
                    ASSERT_NE(item, nullptr);
                    // The start and end items leave the callback here, so they need no switcher
                    // and do not count toward the growth of the tiers.
                    if (item->isStart() || item->isEnd())
                        return;
                    EXPECT_GT(item->size, 0.0f);
                    bool ownSwitch = false;
                    // One Prismhop collectible anywhere among the prefab's children is enough; the
                    // item itself need not be its direct parent.
                    for (Collectible* c : prefab->getComponentsInChildren<Collectible>(true))
                        ownSwitch |= c->type == Collectible::Type::Prismhop;
                    EXPECT_TRUE(ownSwitch) << *entry.name;
                    if (GetParam().blackWhite) {
                        auto* bw = dynamic_cast<LevelItemBlackWhite*>(item);
                        ASSERT_NE(bw, nullptr) << *entry.name;
                        EXPECT_TRUE(bw->flipColorsBySpawnLocation);
                    }
                    items += 1.0;
                });
            EXPECT_GE(names.size(), 2u);
            // The set merges equal sequences, so its size matches the tier's just when no two
            // levels list the same names in the same order.
            sequences.insert(names);
        }
        EXPECT_EQ(sequences.size(), tier->size()) << "no level of a tier is a copy of another";
        // The average per level is compared, not the sum, since the tiers differ in size: 38, 46
        // and 58 levels would grow in sum even with equal lengths. The rise must be strict, and a
        // tier with no levels gives 0/0, which fails as well.
        EXPECT_GT(items / static_cast<double>(tier->size()), previous) << "levels grow through the tiers";
        previous = items / static_cast<double>(tier->size());
    }
}

// A change to the number of shipped levels in a tier needs its row changed here, as the counts are
// compared exactly.
INSTANTIATE_TEST_SUITE_P(Modes, MultipathModesLevelsTest,
                         ::testing::Values(ShippedMode{"blackwhite", 38, 46, 58, true},
                                           ShippedMode{"litebrite", 28, 28, 36, false},
                                           ShippedMode{"holiday", 24, 24, 34, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
