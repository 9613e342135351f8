#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "items/FireAngle.h"
#include "items/ScreenEdgeSpawner.h"

class Projectile;

// Fires pooled projectiles into the view from just outside one of its edges, with angle, speed,
// gravity and spin drawn from ranges the spawner or the projectile supplies, optionally in bursts.
class ProjectileSpawner : public ScreenEdgeSpawner {
public:
    std::vector<engine::Ref<engine::GameObject>> prefabs;
    engine::Ref<engine::GameObject> currentObject;
    engine::Vec2 gravityRange{1.0f, 1.0f};
    // Interval range between shots, for the mode that drives the spawner.
    engine::Vec2 firingTime{0.0f, 0.0f};

    template <class F> static void fields(F& f) {
        f("prefabs", &ProjectileSpawner::prefabs);
        ScreenEdgeSpawner::fields(f);
        f("gravityRange", &ProjectileSpawner::gravityRange);
        f("firingTime", &ProjectileSpawner::firingTime);
    }

    void awake() override;
    virtual void reset();
    // One instance at the spawner, along its up direction.
    void spawn();
    // Fires from an edge; an empty template means a random one of the spawner's.
    void spawnFromScreen(FireAngle fireAngle, engine::GameObject* obj);
    virtual void spawnFromScreenTop(Projectile* proj);
    virtual void spawnFromScreenBot(Projectile* proj);
    virtual void spawnFromScreenSide(bool fromLeft, Projectile* proj);
    virtual void fireFromPosition(engine::Vec3 firePos, engine::Vec3 targetPos, engine::Vec2 speedRange,
                                  FireAngle fireAngle);

private:
    // One shot of currentObject from an edge with these ranges: flip, angle, then the shot's draws.
    void fireFrom(engine::Vec2 angles, engine::Vec2 target, engine::Vec2 speed, FireAngle edge);
};
