#pragma once
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/math/Vec3.h"

class Collectible;

// The game scene's effects as the level and the run ask for them; screens' FX plays them. Custom
// effect templates of obstacles and collectibles go through the scene's pool while effects exist, else
// through a pool of their own, so that obstacles work in any scene.
class IGameEffects {
public:
    enum class StarCollectType : int32_t { Standard = 0, BWNormal = 1, BWInverted = 2 };

    // The effects of the loaded scene; none before one is created.
    static inline engine::Ref<IGameEffects> active;

    // Tops the template up to count idle instances.
    static void warmupCustom(const engine::GameObject* prefab, int count);
    // An active instance of the template (a coloured ball for no template while effects exist, else
    // none).
    static engine::GameObject* spawnCustom(const engine::GameObject* prefab);

    virtual ~IGameEffects() = default;
    virtual void warmup() = 0;
    virtual void spawnStars(Collectible* item, StarCollectType collectType) = 0;
    virtual void spawnBallExplosion(engine::Transform* parent, bool large) = 0;
    virtual void spawnLevelDone(engine::Transform* parent) = 0;
    // Ends when the continue implosion has played.
    virtual engine::Routine spawnImplosion(engine::Vec3 toPos, bool starEffect, bool invert) = 0;
    virtual engine::GameObject* spawnContinueEffect(engine::Transform* parent) = 0;
    virtual void releaseContinueEffect(engine::GameObject* obj) = 0;
    // The small puff of a star taken away unclaimed.
    virtual void spawnStarPoof(engine::Vec3 position) {}

protected:
    // The scene's pool behind the custom templates.
    virtual void warmupPooled(const engine::GameObject* prefab, int count) = 0;
    virtual engine::GameObject* spawnPooled(const engine::GameObject* prefab) = 0;
};
