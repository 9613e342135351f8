/*
 * Resolves the names used in level files to prefabs and checks that a level has its start and end.
 * Names are compared without regard to case, first within one catalogue and then across a list of
 * them, where the first catalogue that gives a prefab wins. A level's entries are resolved one at
 * a time, and the resulting prefabs can then be checked together for a start and an end.
 */
#include "levels/ObstacleCatalog.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "levels/LevelItem.h"

ENGINE_REGISTER_COMPONENT(ObstacleCatalog);

bool ObstacleCatalog::namesMatch(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    // Only the letters a to z are folded, independent of locale; other characters must match
    // exactly.
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i]))
            return false;
    return true;
}

// The lists are searched before the special entries, so a gap, collectible or obstacle wins over a
// special entry of the same name.
engine::GameObject* ObstacleCatalog::findPrefab(std::string_view name) const {
    for (const auto* list : {&gaps, &collectibles, &obstacles})
        for (const CatalogEntry& e : *list)
            if (namesMatch(e.name, name))
                return e.prefab;
    const CatalogEntry* specials[] = {
        &entryStart,
        &entryEnd,
        &entryHighScore,
        &entryCollectStar,
        &entrySwitch4,
        &entrySwitch3,
        &entrySwitchBlue,
        &entrySwitchGold,
        &entrySwitchPurple,
        &entrySwitchPink,
        &entrySwitchBlueGold,
        &entrySwitchBluePink,
        &entrySwitchBluePurple,
        &entrySwitchGoldPurple,
        &entrySwitchPinkGold,
        &entrySwitchPinkPurple,
    };
    for (const CatalogEntry* e : specials)
        if (!e->isMissing() && namesMatch(e->name, name))
            return e->prefab;
    return nullptr;
}

std::vector<CatalogEntry> ObstacleCatalog::enumerateCatalogEntries() const {
    std::vector<CatalogEntry> out;
    auto add = [&](const CatalogEntry& e) {
        if (e.isMissing())
            return;
        // An entry is a repeat only if name, prefab and sort order all agree. The same prefab
        // under two names is listed twice, and the first occurrence sets the position.
        for (const CatalogEntry& seen : out)
            if (seen.name == e.name && seen.prefab == e.prefab && seen.sortOrder == e.sortOrder)
                return;
        out.push_back(e);
    };
    for (const auto* list : {&gaps, &collectibles, &obstacles})
        for (const CatalogEntry& e : *list)
            add(e);
    for (const CatalogEntry* e :
         {&entryStart, &entryEnd, &entryHighScore, &entryCollectStar, &entrySwitch4, &entrySwitch3,
          &entrySwitchBlue, &entrySwitchGold, &entrySwitchPurple, &entrySwitchPink})
        add(*e);
    return out;
}

engine::GameObject* ObstacleCatalog::findPrefab(const std::vector<engine::Ref<ObstacleCatalog>>& catalogs,
                                                std::string_view name) {
    for (const auto& catalog : catalogs)
        if (catalog)
            if (engine::GameObject* prefab = catalog->findPrefab(name))
                return prefab;
    return nullptr;
}

engine::GameObject*
ObstacleCatalog::findEntryPrefab(const std::vector<engine::Ref<ObstacleCatalog>>& catalogs,
                                 const LevelLayoutLoader::ObstacleEntry& entry, int index,
                                 const std::string& fileName) {
    // An entry without a name is skipped silently, while a name that cannot be resolved is logged
    // with its index and file.
    if (!entry.name)
        return nullptr;
    engine::GameObject* prefab = findPrefab(catalogs, *entry.name);
    if (!prefab)
        engine::Log::error("Level file " + fileName + ": entry " + std::to_string(index) + " names \"" +
                           *entry.name + "\", which no catalog holds; the entry is skipped");
    return prefab;
}

// Returns an empty string when nothing is missing, otherwise the reason, with a missing start
// reported before a missing end. Null prefabs from skipped entries are passed over.
std::string ObstacleCatalog::missingStartOrEnd(const std::vector<engine::GameObject*>& prefabs,
                                               const std::vector<LevelLayoutLoader::ObstacleEntry>& entries,
                                               bool needsEnd) {
    bool start = false, end = false;
    for (const engine::GameObject* prefab : prefabs)
        if (const LevelItem* item = prefab ? prefab->getComponentInChildren<LevelItem>(true) : nullptr) {
            // The flags add up over the prefabs, so the start and end may stand at any position.
            // The messages still name the first and last entry, where a reader would look.
            start = start || item->isStart();
            end = end || item->isEnd();
        }
    const auto describe = [&](size_t index) {
        const auto& name = index < entries.size() ? entries[index].name : std::nullopt;
        return "entry " + std::to_string(index) + (name ? " (\"" + *name + "\")" : std::string(" (skipped)"));
    };
    if (!start)
        return "no entry places the level's start (" + describe(0) + " is none)";
    if (needsEnd && !end)
        return "no entry places the level's end (" + describe(entries.size() - 1) + " is none)";
    return {};
}
