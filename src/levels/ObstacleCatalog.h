#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "levels/CatalogEntry.h"
#include "levels/LevelLayoutLoader.h"

// A catalogue of level-item templates: named gaps, collectibles and obstacles plus the special
// entries that play itself asks for (start, end, high-score line, star, switchers of every colour
// combination). Catalogue templates are data documents carrying this component.
class ObstacleCatalog : public engine::Behaviour {
public:
    // Editor label.
    std::string title;
    CatalogEntry entryStart;
    CatalogEntry entryEnd;
    CatalogEntry entryHighScore;
    CatalogEntry entryCollectStar;
    CatalogEntry entrySwitch4;
    CatalogEntry entrySwitch3;
    CatalogEntry entrySwitchBlueGold;
    CatalogEntry entrySwitchBluePink;
    CatalogEntry entrySwitchBluePurple;
    CatalogEntry entrySwitchGoldPurple;
    CatalogEntry entrySwitchPinkGold;
    CatalogEntry entrySwitchPinkPurple;
    CatalogEntry entrySwitchBlue;
    CatalogEntry entrySwitchGold;
    CatalogEntry entrySwitchPurple;
    CatalogEntry entrySwitchPink;
    // Endless play finds its gaps by the names "gap-small", "gap" and "gap-big".
    std::vector<CatalogEntry> gaps;
    std::vector<CatalogEntry> collectibles;
    // The endless candidates come from here.
    std::vector<CatalogEntry> obstacles;

    template <class F> static void fields(F& f) {
        f("title", &ObstacleCatalog::title);
        f("entryStart", &ObstacleCatalog::entryStart);
        f("entryEnd", &ObstacleCatalog::entryEnd);
        f("entryHighScore", &ObstacleCatalog::entryHighScore);
        f("entryCollectStar", &ObstacleCatalog::entryCollectStar);
        f("entrySwitch4", &ObstacleCatalog::entrySwitch4);
        f("entrySwitch3", &ObstacleCatalog::entrySwitch3);
        f("entrySwitchBlueGold", &ObstacleCatalog::entrySwitchBlueGold);
        f("entrySwitchBluePink", &ObstacleCatalog::entrySwitchBluePink);
        f("entrySwitchBluePurple", &ObstacleCatalog::entrySwitchBluePurple);
        f("entrySwitchGoldPurple", &ObstacleCatalog::entrySwitchGoldPurple);
        f("entrySwitchPinkGold", &ObstacleCatalog::entrySwitchPinkGold);
        f("entrySwitchPinkPurple", &ObstacleCatalog::entrySwitchPinkPurple);
        f("entrySwitchBlue", &ObstacleCatalog::entrySwitchBlue);
        f("entrySwitchGold", &ObstacleCatalog::entrySwitchGold);
        f("entrySwitchPurple", &ObstacleCatalog::entrySwitchPurple);
        f("entrySwitchPink", &ObstacleCatalog::entrySwitchPink);
        f("gaps", &ObstacleCatalog::gaps);
        f("collectibles", &ObstacleCatalog::collectibles);
        f("obstacles", &ObstacleCatalog::obstacles);
    }

    // The template of the first entry whose name matches ignoring letter case: gaps, collectibles and
    // obstacles first, then the special entries (the two-colour switchers last). The first match
    // answers, even when it has no template.
    engine::GameObject* findPrefab(std::string_view name) const;

    engine::GameObject* findPrefabStart() const { return entryStart.prefab; }
    engine::GameObject* findPrefabEnd() const { return entryEnd.prefab; }
    engine::GameObject* findPrefabHighScore() const { return entryHighScore.prefab; }
    engine::GameObject* findPrefabCollectStar() const { return entryCollectStar.prefab; }
    engine::GameObject* findPrefabSwitch4() const { return entrySwitch4.prefab; }
    engine::GameObject* findPrefabSwitch3() const { return entrySwitch3.prefab; }
    engine::GameObject* findPrefabSwitchBlueGold() const { return entrySwitchBlueGold.prefab; }
    engine::GameObject* findPrefabSwitchBluePink() const { return entrySwitchBluePink.prefab; }
    engine::GameObject* findPrefabSwitchBluePurple() const { return entrySwitchBluePurple.prefab; }
    engine::GameObject* findPrefabSwitchGoldPurple() const { return entrySwitchGoldPurple.prefab; }
    engine::GameObject* findPrefabSwitchPinkGold() const { return entrySwitchPinkGold.prefab; }
    engine::GameObject* findPrefabSwitchPinkPurple() const { return entrySwitchPinkPurple.prefab; }
    engine::GameObject* findPrefabSwitchBlue() const { return entrySwitchBlue.prefab; }
    engine::GameObject* findPrefabSwitchGold() const { return entrySwitchGold.prefab; }
    engine::GameObject* findPrefabSwitchPurple() const { return entrySwitchPurple.prefab; }
    engine::GameObject* findPrefabSwitchPink() const { return entrySwitchPink.prefab; }

    int countGaps() const { return static_cast<int>(gaps.size()); }
    int countCollectibles() const { return static_cast<int>(collectibles.size()); }
    int countObstacles() const { return static_cast<int>(obstacles.size()); }

    // For the editor tools: gaps, collectibles, obstacles, then the special entries without the
    // two-colour switchers; missing entries dropped, an entry repeated kept once.
    std::vector<CatalogEntry> enumerateCatalogEntries() const;

    // Several catalogues are searched in order, passing over missing ones; the first that answers with
    // a template wins, so a later catalogue adds names but never overrides an earlier one's.
    static engine::GameObject* findPrefab(const std::vector<engine::Ref<ObstacleCatalog>>& catalogs,
                                          std::string_view name);
    // The template a level-file entry names. None for an entry without a name (the loader reported
    // it when it was malformed); none, logged with the file and the entry's index, for a name that
    // no catalogue holds. The caller skips the entry and keeps counting.
    static engine::GameObject* findEntryPrefab(const std::vector<engine::Ref<ObstacleCatalog>>& catalogs,
                                               const LevelLayoutLoader::ObstacleEntry& entry, int index,
                                               const std::string& fileName);

    // Why a level cannot be played whose entries place these templates (one per entry, null where the
    // entry places nothing): no entry places the start, or, in a mode whose levels finish at an end
    // item, none places the end. Empty when it can be played; otherwise names the entry that should
    // have been the start (the first) or the end (the last).
    static std::string missingStartOrEnd(const std::vector<engine::GameObject*>& prefabs,
                                         const std::vector<LevelLayoutLoader::ObstacleEntry>& entries,
                                         bool needsEnd);

    // Ordinal comparison ignoring ASCII letter case.
    static bool namesMatch(std::string_view a, std::string_view b);
};
