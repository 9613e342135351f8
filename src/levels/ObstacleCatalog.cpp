#include "levels/ObstacleCatalog.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(ObstacleCatalog);

bool ObstacleCatalog::namesMatch(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i]))
            return false;
    return true;
}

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
