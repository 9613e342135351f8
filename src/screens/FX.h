#pragma once
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/math/Vec3.h"
#include "framework/PrefabPool.h"

class Collectible;

// The game scene's effects: explosions, star bursts, the continue implosion and the continue effect
// that holds on the waiting ball, all from one pool.
class FX : public engine::Behaviour {
public:
    enum class StarType : int32_t { Standard = 0 };

    // The effects of the loaded scene; none before one is created.
    static inline engine::Ref<FX> instance;

    engine::Ref<engine::GameObject> explosionPrefab;
    engine::Ref<engine::GameObject> continueEffectPrefab;
    engine::Ref<engine::GameObject> starBurstPrefab;
    engine::Ref<engine::GameObject> levelDonePrefab;
    float implosionTime = 1.0f;

    template <class F> static void fields(F& f) {
        f("explosionPrefab", &FX::explosionPrefab);
        f("continueEffectPrefab", &FX::continueEffectPrefab);
        f("starBurstPrefab", &FX::starBurstPrefab);
        f("levelDonePrefab", &FX::levelDonePrefab);
        f("implosionTime", &FX::implosionTime);
    }

    void awake() override;
    void onDestroy() override;

    // Custom effect templates of obstacles, pooled apart from the scene's effects so that they work in
    // any scene: make sure at least count idle instances exist; take an active one (none without a
    // template).
    static void warmupCustom(const engine::GameObject* prefab, int count);
    static engine::GameObject* spawnCustom(const engine::GameObject* prefab);

    void warmup();
    void spawnBallExplosion(engine::Transform* at, bool large);
    void spawnStars(Collectible* item, StarType type);
    void spawnLevelDone(engine::Transform* at);
    // Ends when the continue implosion has played.
    engine::Routine spawnImplosion(engine::Vec3 point, bool starEffect, bool invert);
    engine::GameObject* spawnContinueEffect(engine::Transform* at);
    void releaseContinueEffect(engine::GameObject* effect);

private:
    // A pooled instance of the template at the point; nothing without a template.
    engine::GameObject* spawnAt(engine::GameObject* prefab, engine::Vec3 point);

    std::unique_ptr<PrefabPool> mPool;
};
