#include "items/SpatialPartitionManager.h"

QuadTreeManager* SpatialPartitionManager::treeOf(QuadTreeType type) {
    if (!Singleton)
        return nullptr;
    auto it = Singleton->TypeToQuadTreeMapping.find(type);
    return it == Singleton->TypeToQuadTreeMapping.end() ? nullptr : it->second.get();
}
