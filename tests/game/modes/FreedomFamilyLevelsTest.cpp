/*
 * Checks the level files and prefabs of the freedom and halloween modes without starting a run.
 * Each test is run once per mode, with the mode's name and level count as its parameter. The tests
 * walk the tiers, read each file into its entries and look at the names or at the components of
 * the prefabs they resolve to. The last test looks at the controller and its catalog instead.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Templates.h"
#include "game/modes/ShippedLevels.h"
#include "items/Projectile.h"
#include "items/ProjectileSpawner.h"
#include "levels/Collectible.h"
#include "levels/LevelItem.h"
#include "levels/LevelLayoutLoader.h"
#include "levels/ModeLevelCatalog.h"
#include "levels/ObstacleCatalog.h"
#include "modes/freedom/GameModeControllerFreedom.h"
#include "modes/freedom/GameModeControllerHalloween.h"
#include "support/EngineTest.h"

namespace {

struct FamilyMode {
    const char* name;
    // The same count holds for each of the three tiers, so 34 means 102 levels in the mode and 54
    // means 162.
    size_t levelsPerTier;
};

// The shipped content of each mode of the freedom family.
class FreedomFamilyLevelsTest
    : public shippedlevels::ModeContentTest<FamilyMode, GameModeControllerFreedomFamily> {};

TEST_P(FreedomFamilyLevelsTest, EveryTierHoldsItsLevelsAndEachLevelIsItsOwnSequence) {
    const size_t n = GetParam().levelsPerTier;
    expectTiersOfOwnLevels({n, n, n});
}

// Every entry resolves; every obstacle carries a switcher that comes back after a while, and the first
// two (the first is hidden at the start) are safe, so that a continue point can be reached.
TEST_P(FreedomFamilyLevelsTest, EveryShippedLevelResolvesAndEachObstacleCarriesARespawningSwitcher) {
    for (const auto* tier : tiers()) {
        for (const auto& file : *tier) {
            SCOPED_TRACE(file->path());
            const auto entries = shippedlevels::startToEnd(file, 5);
            // Stops at a file that gives no entries, because the list is dereferenced right after
            // this.
            ASSERT_TRUE(entries);
            // Starts at 0 for each file and counts obstacles alone, since start, end and loose
            // collectibles return early. The first two are therefore the first two obstacles of
            // every level, whatever stands between them.
            int obstacles = 0;
            shippedlevels::resolveEach(file, *entries, catalogs, [&](size_t e, engine::GameObject* prefab) {
                const auto& entry = (*entries)[e];
                auto* item = prefab->getComponent<LevelItem>();
                ASSERT_NE(item, nullptr);
                if (item->isStart() || item->isEnd() || dynamic_cast<Collectible*>(item))
                    return;
                // An obstacle can hold other collectibles too, so the search goes by type. If
                // several match, the last one found is examined.
                Collectible* own = nullptr;
                for (Collectible* c : prefab->getComponentsInChildren<Collectible>(true))
                    if (c->type == Collectible::Type::Prismhop)
                        own = c;
                ASSERT_NE(own, nullptr) << *entry.name << " has no switcher";
                EXPECT_TRUE(own->respawnAfterCollect) << *entry.name;
                EXPECT_GT(own->timeToRespawn, 0.0f);
                if (obstacles < 2) {
                    EXPECT_TRUE(own->isSafe) << *entry.name << " (obstacle " << obstacles << ")";
                }
                ++obstacles;
            });
        }
    }
}

TEST_P(FreedomFamilyLevelsTest, LevelsGrowLongerAndMoreOfTheirSwitchersAreUnsafeThroughTheTiers) {
    std::vector<double> lengths, risky;
    for (const auto* tier : tiers()) {
        double items = 0, unsafe = 0;
        for (const auto& file : *tier) {
            const auto entries = LevelLayoutLoader::Instance().loadObstacles(file.get());
            ASSERT_TRUE(entries);
            for (const auto& e : *entries) {
                const std::string name = e.name.value_or("");
                // Each comparison adds 0 or 1. A level of start, one plain obstacle, one "-risky"
                // obstacle, a star and end counts as two items, one of them unsafe, which is a
                // share of 0.5.
                items += name != "star" && name != "start" && name != "end";
                unsafe += name.find("-risky") != std::string::npos;
            }
        }
        // The length is a mean per level, while the risky share is taken over all obstacles of the
        // tier, so longer levels weigh more in it.
        lengths.push_back(items / static_cast<double>(tier->size()));
        risky.push_back(unsafe / items);
    }
    EXPECT_LT(lengths[0], lengths[1]);
    EXPECT_LT(lengths[1], lengths[2]);
    // Zero divided by the item count is exactly 0, so comparing doubles for equality works here.
    // One risky name in the first tier is enough to fail it.
    EXPECT_EQ(risky[0], 0.0);
    EXPECT_LT(risky[1], risky[2]);
}

TEST_P(FreedomFamilyLevelsTest, TheModeCarriesItsSoundsMusicAndItsOwnExtras) {
    EXPECT_TRUE(controller->audioModel);
    EXPECT_TRUE(controller->getModeMusic()) << "the mode's own track";
    EXPECT_EQ(controller->layoutStyle, LevelLayoutStyle::StackVerticalNoGap);
    const ObstacleCatalog& c = *catalogs.front();
    for (engine::GameObject* p : {c.findPrefabStart(), c.findPrefabEnd(), c.findPrefabHighScore(),
                                  c.findPrefabCollectStar(), c.findPrefabSwitch4(), c.findPrefabSwitch3()})
        ASSERT_NE(p, nullptr);
    // One test body serves both modes through the family's base pointer. The cast that does not
    // fit the running mode gives null, and its extras are skipped.
    if (auto* freedom = dynamic_cast<GameModeControllerFreedom*>(controller)) {
        ASSERT_FALSE(freedom->endlessStarSchedule.empty());
        for (const auto& row : freedom->endlessStarSchedule) {
            EXPECT_GT(row.starModulus, 0);
            ASSERT_TRUE(row.prefab);
            EXPECT_FALSE(row.prefab->getComponentsInChildren<Collectible>(true).empty());
        }
    }
    if (auto* halloween = dynamic_cast<GameModeControllerHalloween*>(controller)) {
        EXPECT_TRUE(halloween->useBackgroundObjectSpawner);
        ASSERT_TRUE(halloween->backgroundObjectSpawner);
        ASSERT_FALSE(halloween->backgroundObjectSpawner->prefabs.empty());
        for (const auto& p : halloween->backgroundObjectSpawner->prefabs)
            EXPECT_NE(p->getComponentInChildren<BackgroundProjectile>(true), nullptr) << p->name();
    }
}

// The name becomes the ending of each test's name, so it has to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Modes, FreedomFamilyLevelsTest,
                         ::testing::Values(FamilyMode{"freedom", 34}, FamilyMode{"halloween", 54}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
