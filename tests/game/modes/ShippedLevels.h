#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Templates.h"
#include "levels/LevelLayoutLoader.h"
#include "levels/ModeLevelCatalog.h"
#include "levels/ObstacleCatalog.h"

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

// Reads a shipped level file, checks that it runs from "start" to "end" and that every entry resolves
// through the catalogues, and hands each resolved entry between the two ends to `each`. Gives the
// names of those entries in order (empty when the file does not read).
inline std::vector<std::string>
stretches(const ModeLevelCatalog::Level& file, const std::vector<engine::Ref<ObstacleCatalog>>& catalogs,
          const std::function<void(const Entry& entry, engine::GameObject* prefab)>& each) {
    std::vector<std::string> names;
    EXPECT_TRUE(file);
    if (!file)
        return names;
    const auto entries = LevelLayoutLoader::Instance().loadObstacles(file.get());
    EXPECT_TRUE(entries);
    if (!entries || entries->empty())
        return names;
    EXPECT_EQ(entries->front().name, "start");
    EXPECT_EQ(entries->back().name, "end");
    for (size_t e = 0; e < entries->size(); ++e) {
        const auto& entry = (*entries)[e];
        engine::GameObject* prefab = ObstacleCatalog::findEntryPrefab(catalogs, entry, int(e), file->path());
        EXPECT_NE(prefab, nullptr) << entry.name.value_or("?");
        if (!prefab || e == 0 || e + 1 == entries->size())
            continue;
        names.push_back(entry.name.value_or(""));
        SCOPED_TRACE(names.back());
        each(entry, prefab);
    }
    return names;
}

} // namespace shippedlevels
