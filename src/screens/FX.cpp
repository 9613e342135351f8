#include "screens/FX.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/RunScoped.h"
#include "items/Collectible.h"

ENGINE_REGISTER_COMPONENT(FX);

namespace {

// The custom effects' pool and the object its idle instances wait under; both made again after a
// scene change took the parent away.
struct CustomEffectsPool {
    engine::Ref<engine::GameObject> parent;
    std::unique_ptr<PrefabPool> pool;

    PrefabPool& get() {
        if (!parent || !pool) {
            parent = engine::GameObject::create("FX Pool");
            pool = std::make_unique<PrefabPool>(parent.get());
        }
        return *pool;
    }
};

CustomEffectsPool& customEffects() {
    static engine::RunScoped<CustomEffectsPool> instance;
    return instance.get();
}

} // namespace

void FX::warmupCustom(const engine::GameObject* prefab, int count) {
    if (prefab)
        customEffects().get().warmup(prefab, count);
}

engine::GameObject* FX::spawnCustom(const engine::GameObject* prefab) {
    if (!prefab)
        return nullptr;
    return customEffects().get().getInstance(prefab);
}

void FX::awake() {
    instance = this;
    mPool = std::make_unique<PrefabPool>(gameObject());
}

void FX::onDestroy() {
    if (instance.get() == this)
        instance = nullptr;
}

void FX::warmup() {
    if (explosionPrefab)
        mPool->warmup(explosionPrefab.get(), 2);
    if (continueEffectPrefab)
        mPool->warmup(continueEffectPrefab.get(), 1);
}

engine::GameObject* FX::spawnAt(engine::GameObject* prefab, engine::Vec3 point) {
    if (!prefab)
        return nullptr;
    engine::GameObject* made = mPool->getInstance(prefab);
    made->transform()->setPosition(point);
    return made;
}

void FX::spawnBallExplosion(engine::Transform* at, bool large) {
    if (!at)
        return;
    if (engine::GameObject* boom = spawnAt(explosionPrefab.get(), at->position())) {
        const float s = large ? 1.0f : 0.5f;
        boom->transform()->setLocalScale({s, s, s});
    }
}

void FX::spawnStars(Collectible* item, StarType type) {
    if (item)
        spawnAt(starBurstPrefab.get(), item->getCollectPosition());
}

void FX::spawnLevelDone(engine::Transform* at) {
    if (at)
        spawnAt(levelDonePrefab.get(), at->position());
}

engine::Routine FX::spawnImplosion(engine::Vec3 point, bool starEffect, bool invert) {
    co_await engine::wait(implosionTime);
}

engine::GameObject* FX::spawnContinueEffect(engine::Transform* at) {
    if (!continueEffectPrefab || !at)
        return nullptr;
    engine::GameObject* effect = mPool->getInstance(continueEffectPrefab.get());
    effect->transform()->setParent(at, false);
    effect->transform()->setLocalPosition({});
    return effect;
}

void FX::releaseContinueEffect(engine::GameObject* effect) {
    if (!effect)
        return;
    effect->transform()->setParent(transform(), false);
    effect->setActive(false);
}
