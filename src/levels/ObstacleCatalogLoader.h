#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "levels/CatalogEntry.h"

class ObstacleCatalog;

// Holds catalogue templates as its children, for the tools and test scenes that pick catalogues by
// name; the enabled loader is `instance`.
class ObstacleCatalogLoader : public engine::Behaviour {
public:
    static inline engine::Ref<ObstacleCatalogLoader> instance;

    // Replace the children by one copy of every listed catalogue when the loader wakes.
    bool cleanupOnStart = false;
    // Each entry names a catalogue template.
    std::vector<CatalogEntry> catalogs;

    template <class F> static void fields(F& f) {
        f("cleanupOnStart", &ObstacleCatalogLoader::cleanupOnStart);
        f("catalogs", &ObstacleCatalogLoader::catalogs);
    }

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    // Copies under the loader the template of every entry whose name equals one of the names
    // (case-sensitive), in the order the names are given.
    void loadCatalogs(const std::vector<std::string>& names);
    // The catalogue of each child, in child order; none for a child without one.
    std::vector<ObstacleCatalog*> getCatalogs() const;
};
