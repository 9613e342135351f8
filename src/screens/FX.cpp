#include "screens/FX.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(FX);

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

void FX::spawnBallExplosion(engine::Transform* at, bool large) {
    if (!explosionPrefab || !at)
        return;
    engine::GameObject* boom = mPool->getInstance(explosionPrefab.get());
    boom->transform()->setPosition(at->position());
    const float s = large ? 1.0f : 0.5f;
    boom->transform()->setLocalScale({s, s, s});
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
