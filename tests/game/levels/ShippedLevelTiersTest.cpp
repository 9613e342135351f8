#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Templates.h"
#include "levels/LevelLayoutLoader.h"
#include "levels/ModeLevelCatalog.h"
#include "support/EngineTest.h"

namespace {

using Entries = std::vector<LevelLayoutLoader::ObstacleEntry>;

struct Tier {
    const char* name;
    std::vector<ModeLevelCatalog::Level> ModeLevelCatalog::*levels;
};
const Tier kTiers[] = {{"easy", &ModeLevelCatalog::easyLevels},
                       {"medium", &ModeLevelCatalog::medLevels},
                       {"hard", &ModeLevelCatalog::hardLevels}};

// Every mode template of the shipped assets that lists levels by tier.
std::vector<std::string> modesWithLevels() {
    std::vector<std::string> names;
    for (const auto& file :
         std::filesystem::directory_iterator(engine::Assets::fullPath("templates/modes"))) {
        const std::string stem = file.path().stem().string();
        engine::GameObject* mode = engine::Templates::get("modes/" + stem);
        if (mode && mode->getComponent<ModeLevelCatalog>())
            names.push_back(stem);
    }
    std::sort(names.begin(), names.end());
    return names;
}

class ShippedLevelTiersTest : public testsupport::EngineTest {
protected:
    // The entries of each level of one tier of a mode, in catalogue order.
    std::vector<Entries> tierEntries(const std::string& mode, const Tier& tier) {
        std::vector<Entries> levels;
        auto* catalog = engine::Templates::get("modes/" + mode)->getComponent<ModeLevelCatalog>();
        for (const auto& file : catalog->*tier.levels) {
            auto entries = LevelLayoutLoader::Instance().loadObstacles(file.get());
            EXPECT_TRUE(entries) << mode << " " << tier.name << " level " << levels.size();
            levels.push_back(entries.value_or(Entries{}));
        }
        return levels;
    }
};

// A level equal to an earlier one of its tier (the same items with the same parameters) is a level
// the player has already played: none is let through.
TEST_F(ShippedLevelTiersTest, NoLevelOfATierIsACopyOfAnother) {
    const auto modes = modesWithLevels();
    ASSERT_GT(modes.size(), 30u);
    for (const auto& mode : modes) {
        for (const auto& tier : kTiers) {
            const auto levels = tierEntries(mode, tier);
            for (size_t i = 0; i < levels.size(); ++i)
                for (size_t j = 0; j < i; ++j)
                    EXPECT_NE(levels[i], levels[j])
                        << mode << " " << tier.name << " level " << i << " is a copy of level " << j;
        }
    }
}

// What a tier asks, on average over its levels.
struct TierLoad {
    double entries = 0.0;
    double templates = 0.0;
    double speed = 0.0;
    size_t levels = 0;
};

TierLoad loadOf(const std::vector<Entries>& levels) {
    TierLoad load;
    for (const auto& entries : levels) {
        std::set<std::string> names;
        double speed = 0.0;
        for (const auto& e : entries) {
            names.insert(e.name.value_or(""));
            speed += e.speed.value_or(1.0f);
        }
        load.entries += static_cast<double>(entries.size());
        load.templates += static_cast<double>(names.size());
        load.speed += entries.empty() ? 1.0 : speed / static_cast<double>(entries.size());
    }
    load.levels = levels.size();
    if (load.levels > 0) {
        load.entries /= static_cast<double>(load.levels);
        load.templates /= static_cast<double>(load.levels);
        load.speed /= static_cast<double>(load.levels);
    }
    return load;
}

// Each tier of a mode asks more than the one before (more items a level), the hard tier uses at least
// the easy tier's variety of templates at no slower a speed, and no hard level is as light as the
// easy tier's middle one.
TEST_F(ShippedLevelTiersTest, EachTierAsksMoreThanTheOneBefore) {
    for (const auto& mode : modesWithLevels()) {
        std::vector<std::vector<Entries>> tiers;
        std::vector<TierLoad> loads;
        for (const auto& tier : kTiers) {
            tiers.push_back(tierEntries(mode, tier));
            loads.push_back(loadOf(tiers.back()));
        }
        std::ostringstream table;
        table << mode << ":";
        for (size_t t = 0; t < loads.size(); ++t)
            table << " " << kTiers[t].name << " " << loads[t].levels << " levels, " << loads[t].entries
                  << " entries, " << loads[t].templates << " templates, speed " << loads[t].speed << ";";
        SCOPED_TRACE(table.str());
        const TierLoad* previous = nullptr;
        for (const auto& load : loads) {
            if (load.levels == 0)
                continue;
            if (previous) {
                EXPECT_GT(load.entries, previous->entries) << "a tier no busier than the one before";
            }
            previous = &load;
        }
        const auto& easy = tiers.front();
        const auto& hard = tiers.back();
        if (easy.empty() || hard.empty())
            continue;
        EXPECT_GE(loads.back().templates, loads.front().templates) << "the hard tier shows less variety";
        EXPECT_GE(loads.back().speed, loads.front().speed) << "the hard tier is slower";
        std::vector<size_t> sizes;
        for (const auto& entries : easy)
            sizes.push_back(entries.size());
        std::nth_element(sizes.begin(), sizes.begin() + sizes.size() / 2, sizes.end());
        const size_t median = sizes[sizes.size() / 2];
        for (size_t i = 0; i < hard.size(); ++i)
            EXPECT_GT(hard[i].size(), median) << "hard level " << i << " is no busier than the easy median";
    }
}

} // namespace
