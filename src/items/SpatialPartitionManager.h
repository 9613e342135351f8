#pragma once
#include <map>
#include <vector>

#include "engine/core/GameObject.h"
#include "framework/AppModel.h"
#include "items/QuadTreeManager.h"

// How a partition is kept; declared for the scene data, the quadtree is the one in use.
enum class SpatialPartitionType : int32_t { SpatialHash = 0, QuadTree = 1 };

// The partition settings of one mode.
struct ModeParamaters {
    AppModel::Mode Mode = AppModel::Mode::ClassicEndless;
    bool bInjectBoundsOffset = false;
    // The mode keeps the items' own range handling.
    bool bDefaultToOriginalSettings = false;

    template <class F> static void fields(F& f) {
        f("Mode", &ModeParamaters::Mode);
        f("bInjectBoundsOffset", &ModeParamaters::bInjectBoundsOffset);
        f("bDefaultToOriginalSettings", &ModeParamaters::bDefaultToOriginalSettings);
    }
};

// The modes that use the partition.
struct QuadTreeConfig {
    std::vector<::ModeParamaters> ModeParamaters;
    bool bDefaultInjectBoundsOffset = false;

    template <class F> static void fields(F& f) {
        f("ModeParamaters", &QuadTreeConfig::ModeParamaters);
        f("bDefaultInjectBoundsOffset", &QuadTreeConfig::bDefaultInjectBoundsOffset);
    }
};

// The per-mode switch of the quadtree partitioning that keeps only the obstacles nearest the ball
// switched on; while it is off, level items and their parts cull themselves.
class SpatialPartitionManager : public engine::Behaviour {
public:
    // The scene's manager; none in scenes without partitioning.
    static inline engine::Ref<SpatialPartitionManager> Singleton;
    // The current mode is partitioned.
    bool isSpatialPartitioningOn = false;
    // The tree managers it maps, set on the scene object.
    std::vector<engine::Ref<QuadTreeManager>> QuadTreeManagers;
    // How level items and coloured parts find their tree; filled at wake-up.
    std::map<QuadTreeType, engine::Ref<QuadTreeManager>> TypeToQuadTreeMapping;
    ::QuadTreeConfig QuadTreeConfig;
    // The settings of the current mode.
    ::ModeParamaters ModeParamaters;
    ::ModeParamaters UpdatedModeParamaters;
    // The settings of every mode without an entry: the items' own culling.
    ::ModeParamaters ModeParamatersToDefaultToOldSystem;

    template <class F> static void fields(F& f) {
        f("QuadTreeManagers", &SpatialPartitionManager::QuadTreeManagers);
        f("QuadTreeConfig", &SpatialPartitionManager::QuadTreeConfig);
    }

    // The first live manager becomes the singleton and maps its trees; a later one removes itself.
    // The application's frame rate is left alone.
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // Picks the mode's entry of the configuration, or the old system's settings without one.
    void OnModeChange(AppModel::Mode mode);

    // The partitioning runs for the current mode.
    static bool partitioningOn() { return Singleton && Singleton->isSpatialPartitioningOn; }
    // The tree of that type; none without a manager or a tree of that type.
    static QuadTreeManager* treeOf(QuadTreeType type);
};
