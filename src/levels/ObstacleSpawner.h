#pragma once
#include <memory>
#include <vector>

#include "framework/ColorModel.h"
#include "framework/ManagedUpdateController.h"
#include "framework/PrefabPool.h"
#include "items/LiveSet.h"
#include "levels/LevelItem.h"

namespace Tavora {

// Releases a pooled moving obstacle every spawnSpeed seconds of level time, painted in spawnColor
// (a fresh play colour each time for Random). It keeps out of the level item lists and ranges.
class ObstacleSpawner : public LevelItem, public IManagedUpdate {
public:
    using ActiveSpawners = LiveSet<ObstacleSpawner>;

    engine::Ref<engine::GameObject> prefab;
    float spawnSpeed = 1.0f;
    std::unique_ptr<PrefabPool> prefabPool;
    float timeToSpawn = 0.0f;
    ColorModel::Preset spawnColor = ColorModel::Preset::Random;
    // A released obstacle this far from the spawner has crossed the screen: back to the pool, so a
    // spawner on a fixed screen keeps a bounded pool however long the run lasts.
    float despawnDistance = 14.0f;

    template <class F> static void fields(F& f) {
        LevelItem::fields(f);
        f("prefab", &ObstacleSpawner::prefab);
        f("spawnSpeed", &ObstacleSpawner::spawnSpeed);
        f("spawnColor", &ObstacleSpawner::spawnColor);
        f("despawnDistance", &ObstacleSpawner::despawnDistance);
    }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void ManagedFixedUpdate() override {}
    void ManagedUpdate() override;
    // Hides what is still parented here and the obstacles already released, and restarts the
    // interval.
    void reset() override;
    void resetTimer() { timeToSpawn = spawnSpeed; }
    void spawn();
    int releasedCount() const;
    int poolCount() const { return prefabPool && prefab ? prefabPool->getCount(prefab.get()) : 0; }

private:
    std::vector<engine::Ref<engine::GameObject>> mReleased;
};

} // namespace Tavora
