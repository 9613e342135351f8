/*
 * Holds a gravity stretch's switchers and zones and turns them on or off as a group. The gathered
 * lists are filled once and shared by all the switching methods, which despawn or respawn the
 * collectibles but only enable or disable the zones. Placement and range checks are handed to the
 * shared pivot geometry.
 */
#include "levels/LevelItemGravity.h"

#include "engine/core/ComponentRegistry.h"
#include "items/TriggerSwitchGravity.h"
#include "levels/Collectible.h"
#include "levels/LevelItemStart.h"

ENGINE_REGISTER_COMPONENT(LevelItemGravity);

using engine::Vec3;

void LevelItemGravity::initReferences() {
    // Gathering appends to the lists, so a second pass would enter every collectible and zone
    // twice.
    if (refsReady)
        return;
    refsReady = true;
    for (Collectible* c : gameObject()->getComponentsInChildren<Collectible>(false)) {
        c->itemParent = this;
        collectibles.emplace_back(c);
    }
    for (TriggerSwitchGravity* t : gameObject()->getComponentsInChildren<TriggerSwitchGravity>(false)) {
        t->itemParent = this;
        gravityTriggers.emplace_back(t);
    }
}

Vec3 LevelItemGravity::getPositionEnd(Vec3) const {
    return PivotGeometry::bottomEnd(*this);
}

Vec3 LevelItemGravity::setPosition(Vec3 startPos, Vec3) {
    transform()->setPosition(startPos);
    return getPosition();
}

void LevelItemGravity::getEndlessBounds(engine::Vec2& boundMin, engine::Vec2& boundMax) const {
    PivotGeometry::bottomBounds(*this, boundMin, boundMax);
}

void LevelItemGravity::checkVisibleBounds(engine::Camera* camera, engine::Vec2, float tolerance) {
    PivotGeometry::checkCameraDistance(*this, camera, tolerance);
}

void LevelItemGravity::disableSwitcherNear(Vec3 pos, float dist) {
    for (auto& c : collectibles)
        if (c && c->type == Collectible::Type::Prismhop && Vec3::distance(c->getPosition(), pos) <= dist) {
            // Despawning removes the switcher now; clearing autoSpawn is what keeps it away
            // afterwards. A switcher exactly at dist is included.
            c->despawnItem();
            c->autoSpawn = false;
        }
}

void LevelItemGravity::disableSwitchers() {
    // The mode may call this before the item has started, when the lists would still be empty.
    initReferences();
    for (auto& c : collectibles)
        if (c && c->type == Collectible::Type::Prismhop) {
            c->despawnItem();
            c->autoSpawn = false;
        }
    for (auto& t : gravityTriggers)
        if (t)
            t->setEnabled(false);
}

void LevelItemGravity::enableSwitchers() {
    initReferences();
    // This covers every switcher of the item, including those removed earlier by
    // disableSwitcherNear.
    for (auto& c : collectibles)
        if (c && c->type == Collectible::Type::Prismhop) {
            c->autoSpawn = true;
            c->spawnItem(false);
        }
    for (auto& t : gravityTriggers)
        if (t)
            t->setEnabled(true);
}
