#include "items/SpatialPartitionManager.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "framework/GameplayEvents.h"
#include "obstacles/ColorObstacle.h"

ENGINE_REGISTER_COMPONENT(SpatialPartitionManager);

[[maybe_unused]] static const bool obstaclesAsk =
    (ColorObstacle::partitioningOn = &SpatialPartitionManager::partitioningOn, true);

void SpatialPartitionManager::awake() {
    UpdatedModeParamaters = {AppModel::Mode::ClassicEndless, true, false};
    ModeParamatersToDefaultToOldSystem = {AppModel::Mode::ClassicEndless, false, true};
    if (Singleton && Singleton.get() != this) {
        engine::destroy(this);
        return;
    }
    Singleton = this;
    // The scene's own tree managers are duplicates once the first ones kept theirs across a scene
    // load: a type maps to its live manager, the listed one only while none has woken.
    for (const auto& manager : QuadTreeManagers)
        if (manager) {
            QuadTreeManager* live = QuadTreeManager::liveOf(manager->quadTreeType);
            TypeToQuadTreeMapping[manager->quadTreeType] = live ? live : manager.get();
        }
    // The mode was picked before the scene that holds the manager loaded.
    OnModeChange(AppModel::ActiveMode());
}

void SpatialPartitionManager::onEnable() {
    GameplayEvents::OnModeChange.add<&SpatialPartitionManager::OnModeChange>(this);
}

void SpatialPartitionManager::onDisable() {
    GameplayEvents::OnModeChange.remove<&SpatialPartitionManager::OnModeChange>(this);
}

void SpatialPartitionManager::onDestroy() {
    if (Singleton.get() == this)
        Singleton = nullptr;
}

void SpatialPartitionManager::OnModeChange(AppModel::Mode mode) {
    isSpatialPartitioningOn = false;
    const auto& entries = QuadTreeConfig.ModeParamaters;
    auto it = std::find_if(entries.begin(), entries.end(),
                           [mode](const ::ModeParamaters& m) { return m.Mode == mode; });
    if (it != entries.end()) {
        ModeParamaters = *it;
        isSpatialPartitioningOn = true;
    } else {
        ModeParamaters = ModeParamatersToDefaultToOldSystem;
    }
    ModeParamaters.Mode = mode;
}

QuadTreeManager* SpatialPartitionManager::treeOf(QuadTreeType type) {
    if (!Singleton)
        return nullptr;
    auto it = Singleton->TypeToQuadTreeMapping.find(type);
    if (it == Singleton->TypeToQuadTreeMapping.end())
        return nullptr;
    // A listed manager that went as a duplicate leaves its type to the live one.
    return it->second ? it->second.get() : QuadTreeManager::liveOf(type);
}
