#pragma once
#include "engine/core/GameObject.h"
#include "items/ScreenEdgeSpawner.h"

// Drops one template's pooled instances at its own position with a fixed start velocity, when an
// animation or jump zone fires it. It can also fire from the view's edges with its own ranges.
class PhysicalObstacleSpawner : public ScreenEdgeSpawner {
public:
    engine::Ref<engine::GameObject> prefab;

    template <class F> static void fields(F& f) {
        f("prefab", &PhysicalObstacleSpawner::prefab);
        ScreenEdgeSpawner::fields(f);
    }

    void awake() override;
    void reset();
    void spawn();
    void spawnFromScreenTop();
    void spawnFromScreenBot();
    void spawnFromScreenSide(bool fromLeft);
    void fireFromPosition(engine::Vec3 firePos, engine::Vec3 targetPos, engine::Vec2 speedRange);
};
