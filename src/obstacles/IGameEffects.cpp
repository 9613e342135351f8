/*
 * Sends requests for custom effect templates to the active scene effects, or to a fallback pool
 * when there are none. The choice is made anew on each call, so templates warmed up in the
 * fallback pool are not moved over when scene effects appear later.
 */
#include "obstacles/IGameEffects.h"

#include <memory>

#include "engine/core/RunScoped.h"
#include "framework/PrefabPool.h"

namespace {

// Obstacles' own effects outside a scene with effects; made again after a scene change took the
// parent away.
struct CustomEffectsPool {
    engine::Ref<engine::GameObject> parent;
    std::unique_ptr<PrefabPool> pool;

    PrefabPool& get() {
        // A lost parent replaces the pool as well, since the pool was built on that object.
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

void IGameEffects::warmupCustom(const engine::GameObject* prefab, int count) {
    if (!prefab)
        return;
    if (IGameEffects* effects = active.get())
        effects->warmupPooled(prefab, count);
    else
        customEffects().get().warmup(prefab, count);
}

engine::GameObject* IGameEffects::spawnCustom(const engine::GameObject* prefab) {
    if (IGameEffects* effects = active.get())
        return effects->spawnPooled(prefab);
    return prefab ? customEffects().get().getInstance(prefab) : nullptr;
}
