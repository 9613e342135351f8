#pragma once
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Templates.h"
#include "levels/LevelLayoutLoader.h"
#include "levels/ModeLevelCatalog.h"
#include "levels/ObstacleCatalog.h"
#include "support/EngineTest.h"

namespace shippedlevels {

using Entry = LevelLayoutLoader::ObstacleEntry;

// A mode's shipped levels, as its template (modes/<folder>-mode) lists them by tier, and the
// catalogues they resolve through (catalogs/<folder>, or the given ones).
struct Content {
    const ModeLevelCatalog* levels = nullptr;
    std::vector<engine::Ref<ObstacleCatalog>> catalogs;
    // Whether both were found; the test has failed, saying which is missing, when not.
    explicit operator bool() const { return levels && !catalogs.empty(); }
};

inline Content content(const std::string& folder, const std::vector<std::string>& catalogNames = {}) {
    Content out;
    engine::GameObject* modeTemplate = engine::Templates::get("modes/" + folder + "-mode");
    EXPECT_NE(modeTemplate, nullptr) << folder;
    out.levels = modeTemplate ? modeTemplate->getComponent<ModeLevelCatalog>() : nullptr;
    EXPECT_NE(out.levels, nullptr) << folder;
    for (const std::string& name : catalogNames.empty() ? std::vector<std::string>{folder} : catalogNames) {
        engine::GameObject* catalog = engine::Templates::get("catalogs/" + name);
        auto* component = catalog ? catalog->getComponent<ObstacleCatalog>() : nullptr;
        EXPECT_NE(component, nullptr) << name;
        if (!component)
            return Content{};
        out.catalogs.emplace_back(component);
    }
    return out;
}

// A shipped level file's entries, checked to read and to run from "start" to "end" over at least
// `least` entries; none when it does not read or is shorter (the test has failed, saying why).
inline std::optional<std::vector<Entry>> startToEnd(const ModeLevelCatalog::Level& file, size_t least) {
    EXPECT_TRUE(file);
    if (!file)
        return std::nullopt;
    auto entries = LevelLayoutLoader::Instance().loadObstacles(file.get());
    EXPECT_TRUE(entries);
    if (!entries)
        return std::nullopt;
    EXPECT_GE(entries->size(), least);
    if (entries->size() < least)
        return std::nullopt;
    EXPECT_EQ(entries->front().name, "start");
    EXPECT_EQ(entries->back().name, "end");
    return entries;
}

// How many levels of a tier a check walks.
struct TierLevels {
    ModeLevelCatalog::LevelDifficulty tier;
    int count;
};

// Reads the first `count` levels of each given tier as the mode plays them (the file its level
// catalogue gives for the mode, tier and level) and hands each level's entries to `each`, under a
// trace naming the tier and level; a file that does not read fails the test.
inline void eachPlayedLevel(const ModeLevelCatalog& levels, AppModel::Mode mode,
                            std::initializer_list<TierLevels> tiers,
                            const std::function<void(const std::vector<Entry>& entries)>& each) {
    for (const TierLevels t : tiers) {
        for (int level = 0; level < t.count; ++level) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(t.tier) << "/" << level);
            const auto entries =
                LevelLayoutLoader::Instance().loadObstacles(levels.getLayout(mode, t.tier, level));
            EXPECT_TRUE(entries);
            if (entries)
                each(*entries);
        }
    }
}

// Resolves each entry of a shipped level file through the catalogues, as the layout does, and hands
// each one that resolves to `each` with its place; one that does not fails the test. Gives the names
// of all the entries in order.
inline std::vector<std::string>
resolveEach(const ModeLevelCatalog::Level& file, const std::vector<Entry>& entries,
            const std::vector<engine::Ref<ObstacleCatalog>>& catalogs,
            const std::function<void(size_t e, engine::GameObject* prefab)>& each) {
    std::vector<std::string> names;
    for (size_t e = 0; e < entries.size(); ++e) {
        names.push_back(entries[e].name.value_or(""));
        engine::GameObject* prefab =
            ObstacleCatalog::findEntryPrefab(catalogs, entries[e], int(e), file->path());
        EXPECT_NE(prefab, nullptr) << entries[e].name.value_or("?");
        if (prefab)
            each(e, prefab);
    }
    return names;
}

// Reads a shipped level file, checks that it runs from "start" to "end" and that every entry resolves
// through the catalogues, and hands each resolved entry between the two ends to `each`. Gives the
// names of those entries in order (empty when the file does not read).
inline std::vector<std::string>
stretches(const ModeLevelCatalog::Level& file, const std::vector<engine::Ref<ObstacleCatalog>>& catalogs,
          const std::function<void(const Entry& entry, engine::GameObject* prefab)>& each) {
    std::vector<std::string> names;
    const auto entries = startToEnd(file, 2);
    if (!entries)
        return names;
    resolveEach(file, *entries, catalogs, [&](size_t e, engine::GameObject* prefab) {
        if (e == 0 || e + 1 == entries->size())
            return;
        names.push_back((*entries)[e].name.value_or(""));
        SCOPED_TRACE(names.back());
        each((*entries)[e], prefab);
    });
    return names;
}

// The easy, medium and hard tiers of a mode's shipped levels hold these counts, every entry resolves,
// nine levels in ten at least are their own, and a tier's levels are longer on average than the
// tier's before.
inline void expectGrowingTiers(const Content& content, const std::array<size_t, 3>& counts) {
    const ModeLevelCatalog* levels = content.levels;
    size_t t = 0;
    double previous = 0;
    for (const auto* tier : {&levels->easyLevels, &levels->medLevels, &levels->hardLevels}) {
        EXPECT_EQ(tier->size(), counts[t++]);
        std::set<std::vector<std::string>> sequences;
        double items = 0;
        for (const auto& file : *tier) {
            SCOPED_TRACE(file ? file->path() : "");
            const auto names = stretches(file, content.catalogs, [](const auto&, engine::GameObject*) {});
            items += static_cast<double>(names.size());
            sequences.insert(names);
        }
        EXPECT_GT(sequences.size(), tier->size() * 9 / 10);
        EXPECT_GT(items / static_cast<double>(tier->size()), previous) << "levels grow through the tiers";
        previous = items / static_cast<double>(tier->size());
    }
}

// Every obstacle the mode's catalogues hold is met in some shipped level, and each tier asks more than
// the one before: more of those obstacles a level on average, and no fewer kinds of them.
inline void expectEveryObstacleMetAndTiersAskMore(const Content& content) {
    std::set<std::string> held;
    for (const auto& catalog : content.catalogs)
        for (const CatalogEntry& entry : catalog->obstacles)
            held.insert(entry.name);
    const ModeLevelCatalog* levels = content.levels;
    std::set<std::string> met;
    double previousMean = 0;
    size_t previousKinds = 0;
    for (const auto* tier : {&levels->easyLevels, &levels->medLevels, &levels->hardLevels}) {
        if (tier->empty())
            continue;
        std::set<std::string> kinds;
        double obstacles = 0;
        for (const auto& file : *tier) {
            SCOPED_TRACE(file ? file->path() : "");
            for (const std::string& name :
                 stretches(file, content.catalogs, [](const auto&, engine::GameObject*) {}))
                if (held.count(name)) {
                    kinds.insert(name);
                    obstacles += 1;
                }
        }
        const double mean = obstacles / static_cast<double>(tier->size());
        EXPECT_GT(mean, previousMean) << "a tier's levels hold more obstacles than the tier's before";
        EXPECT_GE(kinds.size(), previousKinds) << "a tier meets no fewer kinds than the tier before";
        previousMean = mean;
        previousKinds = kinds.size();
        met.insert(kinds.begin(), kinds.end());
    }
    for (const std::string& name : held)
        EXPECT_TRUE(met.count(name)) << name << ": the catalogue holds it, no level plays it";
}

// Every secret obstacle the mode's catalogues hold (one made for the secret level alone, which endless
// play never draws) is walked through by a secret level: one none plays is content no player meets.
inline void expectEverySecretObstacleMet(const Content& content) {
    std::set<std::string> met;
    for (const auto& file : content.levels->secretLevels) {
        SCOPED_TRACE(file ? file->path() : "");
        for (const std::string& name :
             stretches(file, content.catalogs, [](const auto&, engine::GameObject*) {}))
            met.insert(name);
    }
    EXPECT_FALSE(met.empty()) << "the mode has a secret level";
    for (const auto& catalog : content.catalogs)
        for (const CatalogEntry& entry : catalog->obstacles)
            if (entry.name.ends_with("-secret")) {
                EXPECT_TRUE(met.count(entry.name)) << entry.name << ": no secret level walks through it";
            }
}

// A test over several modes' shipped content, one mode a parameter (its `name` is the folder): the
// mode's template, its controller as the family's base, and its levels and catalogues.
template <class Mode, class Controller>
class ModeContentTest : public testsupport::EngineTest, public ::testing::WithParamInterface<Mode> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const std::string name = this->GetParam().name;
        mode = engine::Templates::get("modes/" + name + "-mode");
        ASSERT_NE(mode, nullptr);
        controller = mode->template getComponent<Controller>();
        ASSERT_NE(controller, nullptr);
        const Content found = content(name);
        ASSERT_TRUE(found);
        levels = found.levels;
        catalogs = found.catalogs;
    }
    std::vector<const std::vector<ModeLevelCatalog::Level>*> tiers() const {
        return {&levels->easyLevels, &levels->medLevels, &levels->hardLevels};
    }
    // The easy, medium and hard tiers hold these counts of levels, none a copy of another in its tier.
    void expectTiersOfOwnLevels(const std::array<size_t, 3>& counts) {
        size_t t = 0;
        for (const auto* tier : tiers()) {
            EXPECT_EQ(tier->size(), counts[t++]);
            std::set<std::vector<std::string>> sequences;
            for (const auto& file : *tier) {
                ASSERT_TRUE(file);
                SCOPED_TRACE(file->path());
                sequences.insert(stretches(file, catalogs, [](const auto&, engine::GameObject*) {}));
            }
            EXPECT_EQ(sequences.size(), tier->size()) << "no level of a tier is a copy of another";
        }
    }

    engine::GameObject* mode = nullptr;
    Controller* controller = nullptr;
    const ModeLevelCatalog* levels = nullptr;
    std::vector<engine::Ref<ObstacleCatalog>> catalogs;
};

} // namespace shippedlevels
