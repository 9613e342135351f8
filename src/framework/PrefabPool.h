#pragma once
#include <map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

// Reusable instances of object templates, for everything spawned during play: made once, handed
// out again once their user deactivates them, never destroyed. One pool serves any number of
// templates; idle and new instances wait under the pool's parent.
class PrefabPool {
public:
    explicit PrefabPool(engine::GameObject* poolParent) : parent(poolParent) {}

    // Makes sure the template has at least poolSize instances, the new ones idle.
    void warmup(const engine::GameObject* prefab, int poolSize);
    // The earliest-made instance not active in the hierarchy, made active; a new one when all are in
    // use. None for no template.
    engine::GameObject* getInstance(const engine::GameObject* prefab);
    // The same instance still inactive, for a caller that places it before its components wake.
    engine::GameObject* takeInstance(const engine::GameObject* prefab);
    // Deactivates every instance of the template and puts it back under the pool's parent.
    void deactivateAll(const engine::GameObject* prefab);
    void deactivateAll();
    int getCount(const engine::GameObject* prefab) const;
    int getActiveCount(const engine::GameObject* prefab) const;

private:
    using Instances = std::vector<engine::Ref<engine::GameObject>>;
    // Keyed by the template's instance id, which is never reused.
    Instances* listOf(const engine::GameObject* prefab);
    const Instances* listOf(const engine::GameObject* prefab) const;
    engine::GameObject* make(const engine::GameObject* prefab, Instances& list);
    void returnToPool(engine::GameObject* instance);

    std::map<int, Instances> poolDic;
    engine::Ref<engine::GameObject> parent;
};
