/*
 * Keeps catalogue templates as children of the loader: awake() can rebuild them all,
 * loadCatalogs() adds copies by name, and getCatalogs() reads the components back from those
 * children.
 */
#include "levels/ObstacleCatalogLoader.h"

#include "engine/core/ComponentRegistry.h"
#include "levels/ObstacleCatalog.h"

ENGINE_REGISTER_COMPONENT(ObstacleCatalogLoader);

void ObstacleCatalogLoader::awake() {
    if (!cleanupOnStart)
        return;
    // The child list is copied first, since destroying children changes the list the loop would
    // walk.
    const std::vector<engine::Transform*> old = transform()->children();
    for (engine::Transform* child : old)
        engine::destroyImmediate(child->gameObject());
    for (const CatalogEntry& e : catalogs)
        if (e.prefab)
            engine::instantiate(e.prefab.get(), transform());
}

void ObstacleCatalogLoader::onEnable() {
    instance = this;
}

void ObstacleCatalogLoader::onDisable() {
    // A loader enabled later may have taken over instance, so only the current holder clears it.
    if (instance.get() == this)
        instance = nullptr;
}

void ObstacleCatalogLoader::loadCatalogs(const std::vector<std::string>& names) {
    for (const std::string& name : names)
        for (const CatalogEntry& e : catalogs)
            if (e.name == name && e.prefab)
                engine::instantiate(e.prefab.get(), transform());
}

std::vector<ObstacleCatalog*> ObstacleCatalogLoader::getCatalogs() const {
    std::vector<ObstacleCatalog*> out;
    for (engine::Transform* child : transform()->children())
        out.push_back(child->gameObject()->getComponent<ObstacleCatalog>());
    return out;
}
