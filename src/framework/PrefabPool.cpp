#include "framework/PrefabPool.h"

#include <algorithm>

#include "framework/Extensions.h"

namespace {

// Instances that went with their scene are forgotten; the pool never destroys any itself.
void dropGone(std::vector<engine::Ref<engine::GameObject>>& list) {
    std::erase_if(list, [](const engine::Ref<engine::GameObject>& r) { return !r; });
}

} // namespace

PrefabPool::Instances* PrefabPool::listOf(const engine::GameObject* prefab) {
    if (!prefab)
        return nullptr;
    auto it = poolDic.find(prefab->instanceId());
    return it == poolDic.end() ? nullptr : &it->second;
}

const PrefabPool::Instances* PrefabPool::listOf(const engine::GameObject* prefab) const {
    return const_cast<PrefabPool*>(this)->listOf(prefab);
}

engine::GameObject* PrefabPool::make(const engine::GameObject* prefab, Instances& list) {
    // Made inactive under the parent, so that it wakes only when it is handed out; the template's
    // own local values become local to the parent.
    engine::GameObject* copy = engine::instantiate(prefab, parent ? parent->transform() : nullptr, false);
    if (copy)
        list.emplace_back(copy);
    return copy;
}

void PrefabPool::warmup(const engine::GameObject* prefab, int poolSize) {
    if (!prefab || poolSize <= 0)
        return;
    Instances& list = poolDic[prefab->instanceId()];
    dropGone(list);
    list.reserve(static_cast<size_t>(poolSize));
    while (static_cast<int>(list.size()) < poolSize)
        if (!make(prefab, list))
            return;
}

engine::GameObject* PrefabPool::takeInstance(const engine::GameObject* prefab) {
    if (!prefab)
        return nullptr;
    if (!listOf(prefab))
        warmup(prefab, 1);
    Instances& list = *listOf(prefab);
    dropGone(list);
    for (auto& instance : list)
        if (!instance->activeInHierarchy()) {
            // An instance that is off only through its parent is switched off itself, so that the
            // caller's activation is the one that wakes it.
            Extensions::Deactivate(instance.get());
            return instance.get();
        }
    return make(prefab, list);
}

engine::GameObject* PrefabPool::getInstance(const engine::GameObject* prefab) {
    return Extensions::Activate(takeInstance(prefab));
}

void PrefabPool::returnToPool(engine::GameObject* instance) {
    Extensions::Deactivate(instance);
    if (parent && instance->transform()->parent() != parent->transform())
        instance->transform()->setParent(parent->transform(), false);
}

void PrefabPool::deactivateAll(const engine::GameObject* prefab) {
    if (Instances* list = listOf(prefab))
        for (auto& instance : *list)
            if (instance)
                returnToPool(instance.get());
}

void PrefabPool::deactivateAll() {
    for (auto& [id, list] : poolDic)
        for (auto& instance : list)
            if (instance)
                returnToPool(instance.get());
}

int PrefabPool::getCount(const engine::GameObject* prefab) const {
    const Instances* list = listOf(prefab);
    return list ? static_cast<int>(std::count_if(list->begin(), list->end(), [](auto& r) { return bool(r); }))
                : 0;
}

int PrefabPool::getActiveCount(const engine::GameObject* prefab) const {
    const Instances* list = listOf(prefab);
    if (!list)
        return 0;
    return static_cast<int>(
        std::count_if(list->begin(), list->end(), [](auto& r) { return r && r->activeInHierarchy(); }));
}
