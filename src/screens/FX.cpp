#include "screens/FX.h"

#include <memory>

#include "engine/core/RunScoped.h"
#include "framework/PrefabPool.h"

namespace {

// The pool and the object its idle instances wait under; both made again after a scene change took
// the parent away.
struct EffectsPool {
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

EffectsPool& effects() {
    static engine::RunScoped<EffectsPool> instance;
    return instance.get();
}

} // namespace

void FX::warmupCustom(const engine::GameObject* prefab, int count) {
    if (prefab)
        effects().get().warmup(prefab, count);
}

engine::GameObject* FX::spawnCustom(const engine::GameObject* prefab) {
    if (!prefab)
        return nullptr;
    return effects().get().getInstance(prefab);
}
