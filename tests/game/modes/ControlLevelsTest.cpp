/*
 * Checks the control mode's levels as data, without playing them. SetUp() fetches the mode's level
 * lists and its obstacle catalog from the templates; the test then loads the files of all three
 * tiers and finds the prefab behind each entry. Anyone adding a level has to keep to the counts
 * and rules set here.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Templates.h"
#include "levels/Collectible.h"
#include "levels/LevelLayoutLoader.h"
#include "levels/ModeLevelCatalog.h"
#include "levels/ObstacleCatalog.h"
#include "modes/control/GameModeControllerControl.h"
#include "modes/control/LevelItemControl.h"
#include "support/EngineTest.h"

namespace {

// The shipped content of the control mode.
class ControlLevelsTest : public testsupport::EngineTest {
protected:
    // A failed ASSERT here keeps the test body from running, so the body may use levels and the
    // catalog without null checks.
    void SetUp() override {
        EngineTest::SetUp();
        engine::GameObject* mode = engine::Templates::get("modes/control-mode");
        ASSERT_NE(mode, nullptr);
        ASSERT_NE(mode->getComponent<GameModeControllerControl>(), nullptr);
        levels = mode->getComponent<ModeLevelCatalog>();
        ASSERT_NE(levels, nullptr);
        engine::GameObject* catalog = engine::Templates::get("catalogs/control");
        ASSERT_NE(catalog, nullptr);
        catalogs.emplace_back(catalog->getComponent<ObstacleCatalog>());
        ASSERT_TRUE(catalogs.front());
    }
    std::vector<const std::vector<ModeLevelCatalog::Level>*> tiers() const {
        return {&levels->easyLevels, &levels->medLevels, &levels->hardLevels};
    }

    ModeLevelCatalog* levels = nullptr;
    std::vector<engine::Ref<ObstacleCatalog>> catalogs;
};

// Every entry resolves; every obstacle is clockwork with a safe switcher of its own on top, and a start
// frame a level gives reads as a number.
TEST_F(ControlLevelsTest, EveryShippedLevelResolvesToClockworkThatCarriesASafeSwitcher) {
    // In the order of tiers(): easy, medium, hard. Adding or removing a level means changing its
    // tier's number.
    const size_t counts[] = {38, 38, 46};
    size_t t = 0;
    for (const auto* tier : tiers()) {
        EXPECT_EQ(tier->size(), counts[t++]);
        // Levels are compared by their entry names in order, so two that differ only in parameters
        // count as copies.
        std::set<std::vector<std::string>> sequences;
        for (const auto& file : *tier) {
            ASSERT_TRUE(file);
            SCOPED_TRACE(file->path());
            const auto entries = LevelLayoutLoader::Instance().loadObstacles(file.get());
            ASSERT_TRUE(entries);
            // The start, the end and at least two obstacles between them.
            ASSERT_GE(entries->size(), 4u);
            EXPECT_EQ(entries->front().name, "start");
            EXPECT_EQ(entries->back().name, "end");
            std::vector<std::string> names;
            for (size_t e = 0; e < entries->size(); ++e) {
                const auto& entry = (*entries)[e];
                names.push_back(entry.name.value_or(""));
                engine::GameObject* prefab =
                    ObstacleCatalog::findEntryPrefab(catalogs, entry, int(e), file->path());
                ASSERT_NE(prefab, nullptr) << entry.name.value_or("?");
                // The start and the end must resolve to a prefab too, but are exempt from the
                // obstacle rules below.
                if (e == 0 || e + 1 == entries->size())
                    continue;
                auto* item = prefab->getComponent<LevelItemControl>();
                ASSERT_NE(item, nullptr) << *entry.name;
                int switchers = 0;
                for (Collectible* c : prefab->getComponentsInChildren<Collectible>(true))
                    if (c->type == Collectible::Type::Prismhop) {
                        ++switchers;
                        EXPECT_TRUE(c->isSafe) << *entry.name;
                    }
                EXPECT_EQ(switchers, 1) << *entry.name;
                if (entry.customParams && entry.customParams->count("startFrame")) {
                    // std::stoi throws on text that does not begin with a number, which also fails
                    // the test. A frame of 0 is refused, so a level without an offset leaves the
                    // key out.
                    EXPECT_GT(std::stoi(entry.customParams->at("startFrame")), 0);
                }
            }
            sequences.insert(names);
        }
        EXPECT_EQ(sequences.size(), tier->size()) << "no level of a tier is a copy of another";
    }
}

} // namespace
