/*
 * Places an ocean stretch by its pivot and keeps its collectibles at hand for removing switchers.
 * Placement, end point and range are worked out by the shared pivot geometry, with the endless
 * bounds widened afterwards. The collectible list is gathered once, by the start or by the first
 * switcher removal, whichever comes first.
 */
#include "levels/LevelItemOcean.h"

#include "engine/core/ComponentRegistry.h"
#include "levels/Collectible.h"
#include "levels/LevelItemGravity.h"
#include "levels/LevelItemStart.h"

ENGINE_REGISTER_COMPONENT(LevelItemOcean);

using engine::Vec3;

void LevelItemOcean::initReferences() {
    if (refsReady)
        return;
    // Set once for the item's life, so collectibles added later are not picked up.
    refsReady = true;
    for (Collectible* c : gameObject()->getComponentsInChildren<Collectible>(false)) {
        c->itemParent = this;
        collectibles.emplace_back(c);
    }
}

Vec3 LevelItemOcean::getPositionEnd(Vec3) const {
    return PivotGeometry::bottomEnd(*this);
}

Vec3 LevelItemOcean::setPosition(Vec3 startPos, Vec3) {
    transform()->setPosition(startPos);
    return getPosition();
}

void LevelItemOcean::getEndlessBounds(engine::Vec2& boundMin, engine::Vec2& boundMax) const {
    PivotGeometry::bottomBounds(*this, boundMin, boundMax);
    // With a buffer of 2, a box from -3 to 3 on an axis becomes -5 to 5.
    boundMin = {boundMin.x - cullingBuffer, boundMin.y - cullingBuffer};
    boundMax = {boundMax.x + cullingBuffer, boundMax.y + cullingBuffer};
}

void LevelItemOcean::checkVisibleBounds(engine::Camera* camera, engine::Vec2, float tolerance) {
    PivotGeometry::checkCameraDistance(*this, camera, tolerance);
}

void LevelItemOcean::disableSwitcherNear(Vec3 pos, float dist) {
    initReferences();
    for (auto& c : collectibles)
        if (c && c->type == Collectible::Type::Prismhop && Vec3::distance(c->getPosition(), pos) <= dist) {
            c->despawnItem();
            // Keeps the despawned switcher from coming back by itself.
            c->autoSpawn = false;
        }
}

void LevelItemOcean::copyGravityParams() {
    if (const auto* gravity = getComponent<LevelItemGravity>())
        copyFrom(*gravity);
}
