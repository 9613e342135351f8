/*
 * Adds to the plain and pivot level items the few extra steps their modes need on reset, on
 * loading a layout entry and on coming into or leaving view. The reset and range overrides run an
 * inherited version first and then put their own state on top, so the extra step has the last
 * word. The mirrored items correct their collectibles at both reset and entry into range, while
 * the constant-motion item drives its animations from a vertical view test of its own.
 */
#include "levels/LevelItemModes.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/Tools.h"
#include "levels/Collectible.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(LevelItemTower);
ENGINE_REGISTER_COMPONENT(LevelItemUpDown);
ENGINE_REGISTER_COMPONENT(LevelItemEaster);
ENGINE_REGISTER_COMPONENT(LevelItemIce);
ENGINE_REGISTER_COMPONENT(LevelItemAutumn);
ENGINE_REGISTER_COMPONENT(LevelItemEscape);
ENGINE_REGISTER_COMPONENT(LevelItemGhost);
ENGINE_REGISTER_COMPONENT(LevelItemVerticalConstantMotion);
ENGINE_REGISTER_COMPONENT(LevelItemLucky);

// ---- tower ----

void LevelItemTower::reset() {
    LevelItem::reset();
    setLights();
}

void LevelItemTower::updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) {
    if (!entry)
        return;
    LevelItem::updateFromEntry(entry);
    if (!entry->customParams)
        return;
    // Only 1 means on; a missing or unreadable value keeps the current setting.
    lightsEnabled = Tools::getInt("lightsEnabled", *entry->customParams, lightsEnabled ? 1 : 0) == 1;
    // Applied at once, so the lights follow the new setting without waiting for a reset.
    setLights();
}

engine::Vec3 LevelItemTower::getBallStartPosition() const {
    // The start moves, turns and scales with the item: the default of -3.75 on x, in an unrotated
    // and unscaled item at (10, 20), gives (6.25, 20).
    return transform()->transformPoint(ballStartPosition);
}

void LevelItemTower::setLights() {
    for (auto& light : lights)
        if (light)
            light->setActive(lightsEnabled);
}

// ---- up-down ----

void LevelItemUpDown::reset() {
    LevelItemLeftPivot::reset();
    correctCollectibleScale();
}

void LevelItemUpDown::setInRange() {
    LevelItemLeftPivot::setInRange();
    correctCollectibleScale();
}

void LevelItemUpDown::correctCollectibleScale() {
    // Copying the item's y scale onto a child cancels a mirror: at -1 the child comes out at -1 *
    // -1 = 1, upright. This holds for item scales of 1 and -1; other values would be multiplied in
    // twice.
    const float itemY = transform()->localScale().y;
    for (Collectible* c : gameObject()->getComponentsInChildren<Collectible>(false)) {
        engine::Transform* t = c->transform();
        engine::Transform* parent = t->parent();
        if (parent && parent->gameObject()->getComponent<Collectible>()) {
            // The parent collectible takes the correction itself, so a second flip here would turn
            // this one over again.
            t->setLocalScale(engine::Vec3::one());
        } else {
            const engine::Vec3 s = t->localScale();
            t->setLocalScale({s.x, itemY, s.z});
        }
    }
}

// ---- platformer run ----

void LevelItemEaster::reset() {
    LevelItemLeftPivot::reset();
    correctCollectibleScale();
}

void LevelItemEaster::setInRange() {
    LevelItemLeftPivot::setInRange();
    correctCollectibleScale();
}

// Unlike the up-down item, collectibles nested in collectibles get the item's scale too.
void LevelItemEaster::correctCollectibleScale() {
    const float itemY = transform()->localScale().y;
    for (Collectible* c : gameObject()->getComponentsInChildren<Collectible>(false)) {
        const engine::Vec3 s = c->transform()->localScale();
        c->transform()->setLocalScale({s.x, itemY, s.z});
    }
}

// ---- escape ----

void LevelItemEscape::reset() {
    LevelItem::reset();
    resetAnimations();
}

// ---- constant motion ----

void LevelItemVerticalConstantMotion::reset() {
    LevelItem::reset();
    resetAnimations();
    setAnimationsActive(false);
}

void LevelItemVerticalConstantMotion::setInRange() {
    LevelItem::setInRange();
    setAnimationsActive(true);
}

void LevelItemVerticalConstantMotion::setOutOfRange() {
    LevelItem::setOutOfRange();
    resetAnimations();
    setAnimationsActive(false);
}

bool LevelItemVerticalConstantMotion::bandsTouch(engine::Vec2 view, float y, float itemSize,
                                                 float tolerance) {
    // The band is the item's half height plus the tolerance around y. With y 10, size 4 and
    // tolerance 1 it runs from 7 to 13: a view of 0 to 8 touches it by its upper edge, and a view
    // of 8 to 12, wholly inside, by both edges.
    const float h = itemSize * 0.5f + tolerance;
    const float low = y - h, high = y + h;
    // A view larger than the band has neither edge inside it, so this case needs its own test.
    const bool covers = view.x <= low && view.y >= high;
    const bool lowerInside = view.x >= low && view.x <= high;
    const bool upperInside = view.y >= low && view.y <= high;
    return covers || lowerInside || upperInside;
}

void LevelItemVerticalConstantMotion::checkVisibleBounds(engine::Camera*, engine::Vec2 camBounds,
                                                         float tolerance) {
    // The passed bounds serve only while there is no game camera.
    const engine::Vec2 view =
        PrismhopCamera::instance ? PrismhopCamera::instance->getVisibleBounds() : camBounds;
    if (bandsTouch(view, getPosition().y, size, tolerance))
        setInRange();
    else
        setOutOfRange();
}
