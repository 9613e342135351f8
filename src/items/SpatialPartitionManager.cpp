#include "items/SpatialPartitionManager.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(SpatialPartitionManager);

void SpatialPartitionManager::awake() {
    if (Singleton && Singleton.get() != this) {
        engine::destroy(this);
        return;
    }
    Singleton = this;
    for (const auto& manager : QuadTreeManagers)
        if (manager)
            TypeToQuadTreeMapping[manager->quadTreeType] = manager;
}

void SpatialPartitionManager::onDestroy() {
    if (Singleton.get() == this)
        Singleton = nullptr;
}

QuadTreeManager* SpatialPartitionManager::treeOf(QuadTreeType type) {
    if (!Singleton)
        return nullptr;
    auto it = Singleton->TypeToQuadTreeMapping.find(type);
    return it == Singleton->TypeToQuadTreeMapping.end() ? nullptr : it->second.get();
}
