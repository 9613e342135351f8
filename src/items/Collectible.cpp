/*
 * Hides consumed level items, brings them back, and lets another object stand in for one. awake
 * enters an item in sActive unless isOverriding is set, and respawnAll walks that list. While
 * overrideItem is set, the count and the effect come from it if it holds a Collectible.
 */
#include "items/Collectible.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(Collectible);

void Collectible::awake() {
    if (!isOverriding)
        sActive.emplace_back(this);
}

void Collectible::onDestroy() {
    std::erase_if(sActive, [this](const engine::Ref<Collectible>& c) { return !c || c.get() == this; });
}

void Collectible::respawnAll() {
    // Empty references go first, because the loop below uses each entry unchecked.
    std::erase_if(sActive, [](const engine::Ref<Collectible>& c) { return !c; });
    for (const auto& c : sActive) {
        if (!c->consumed)
            continue;
        c->consumed = false;
        c->gameObject()->setActive(true);
    }
}

int Collectible::getCollectCount() const {
    if (overrideItem)
        if (auto* other = overrideItem->getComponentInChildren<Collectible>(true))
            return other->collectCount;
    return collectCount;
}

void Collectible::consumeItem() {
    consumed = true;
    // Dropping the override here means that a respawned item answers with its own count and effect
    // again.
    if (overrideItem) {
        overrideItem->setActive(false);
        overrideItem = nullptr;
    }
    gameObject()->setActive(false);
}

bool Collectible::setOverrideItem(engine::GameObject* newItem, bool forced, float overrideItemAlpha) {
    if (!newItem)
        return false;
    if (overrideItem && !forced) {
        newItem->setActive(false);
        return false;
    }
    newItem->transform()->setParent(transform()->parent(), false);
    newItem->transform()->setLocalPosition(transform()->localPosition());
    newItem->transform()->setLocalRotation({});
    newItem->setActive(true);
    overrideItem = newItem;
    return true;
}

engine::GameObject* Collectible::getCollectFx() const {
    if (overrideItem)
        if (auto* other = overrideItem->getComponent<Collectible>())
            return other->collectFx.get();
    return collectFx.get();
}
