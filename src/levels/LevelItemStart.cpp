/*
 * Holds the geometry shared by items that grow from a pivot at their start, and the start, end,
 * bottom-pivot and left-pivot items built on it. Placing an item moves its pivot to the given
 * start, and its end lies `size` further along its own up or right direction. The pivot items
 * narrow their switcher's colours when they start and bring back a disabled switcher when they are
 * disabled. The left-pivot item also gathers its collectibles once and runs its animations only
 * while in range.
 */
#include "levels/LevelItemStart.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "levels/Collectible.h"
#include "obstacles/ColorObstacle.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(LevelItemStart);
ENGINE_REGISTER_COMPONENT(LevelItemStartBottomPivot);
ENGINE_REGISTER_COMPONENT(LevelItemStartLeftPivot);
ENGINE_REGISTER_COMPONENT(LevelItemEnd);
ENGINE_REGISTER_COMPONENT(LevelItemBottomPivot);
ENGINE_REGISTER_COMPONENT(LevelItemEndBottomPivot);
ENGINE_REGISTER_COMPONENT(LevelItemLeftPivot);
ENGINE_REGISTER_COMPONENT(LevelItemEndHorizontal);

using engine::Vec2;
using engine::Vec3;

// ---- geometry ----

Vec3 PivotGeometry::bottomEnd(const LevelItem& item) {
    // Follows the item's rotation: an upright item at (2, 3) with size 5 ends at (2, 8), and one
    // turned a quarter to the left ends at (-3, 3).
    return item.getPosition() + item.transform()->up() * item.size;
}

Vec3 PivotGeometry::leftEnd(const LevelItem& item) {
    return item.getPosition() + item.transform()->right() * item.size;
}

void PivotGeometry::bottomBounds(const LevelItem& item, Vec2& boundMin, Vec2& boundMax) {
    const Vec3 s = item.getPosition(), e = bottomEnd(item);
    const Vec3 m = (s + e) * 0.5f;
    const Vec2 ext{std::fabs(e.x - s.x), std::fabs(e.y - s.y)};
    boundMin = {m.x - ext.x, m.y - ext.y};
    boundMax = {m.x + ext.x, m.y + ext.y};
}

void PivotGeometry::leftBounds(const LevelItem& item, Vec2& boundMin, Vec2& boundMax) {
    const Vec3 s = item.getPosition(), e = leftEnd(item);
    boundMin = {s.x, s.y};
    boundMax = {e.x, e.y};
}

void PivotGeometry::checkCameraDistance(LevelItem& item, engine::Camera* camera, float tolerance) {
    // Without a camera the item keeps the range state it had.
    if (!camera)
        return;
    const Vec3 c = camera->transform()->position(), p = item.getPosition();
    const float dx = c.x - p.x, dy = c.y - p.y;
    PrismhopCamera* rig = PrismhopCamera::instance.get();
    const float radius = rig ? rig->getVisibleRadius() : 0.0f;
    // The pivot is at one end, so the far end can lie a full `size` away in whatever direction the
    // item points; adding it keeps the item in range while that end is still visible. With radius
    // 8, size 5 and tolerance 1 the reach is 14.
    const float reach = radius + item.size + tolerance;
    // Comparing squares spares the root: offsets of 6 and 8 give 100 against 14 * 14 = 196, which
    // is in range.
    if (dx * dx + dy * dy <= reach * reach)
        item.setInRange();
    else
        item.setOutOfRange();
}

std::vector<ColorModel::Preset> PivotGeometry::switcherColors(ColorModel::Preset forced) {
    using P = ColorModel::Preset;
    // Turns a forced setting into the list of colours a switcher may take: a concrete colour gives
    // a list of one, a random pair its two members, and a value not named here all four.
    switch (forced) {
    case P::Blue:
    case P::Gold:
    case P::Pink:
    case P::Purple:
        return {forced};
    case P::Random3:
        return {P::Gold, P::Pink, P::Purple};
    case P::RandomBlueGold:
        return {P::Blue, P::Gold};
    case P::RandomBluePink:
        return {P::Blue, P::Pink};
    case P::RandomBluePurple:
        return {P::Blue, P::Purple};
    case P::RandomGoldPurple:
        return {P::Gold, P::Purple};
    case P::RandomPinkGold:
        return {P::Pink, P::Gold};
    case P::RandomPinkPurple:
        return {P::Pink, P::Purple};
    default:
        return {P::Blue, P::Gold, P::Pink, P::Purple};
    }
}

namespace {

Vec3 placeAt(LevelItem& item, Vec3 start) {
    item.transform()->setPosition(start);
    // Read back from the item rather than returned from the argument, so the caller gets the
    // position the item itself reports.
    return item.getPosition();
}

void overrideSwitcherSettings(LevelItem& item, bool useEndlessSwitchColor) {
    // Without the flag the switcher keeps the colours it was set up with.
    if (useEndlessSwitchColor && item.collectSwitch)
        item.collectSwitch->colorTypes = PivotGeometry::switcherColors(item.endlessForceSwitch);
}

void restoreSwitcher(LevelItem& item) {
    // Only a switcher marked as disabled is brought back; one that is inactive without the mark is
    // left alone.
    if (!item.switcherDisabled)
        return;
    item.switcherDisabled = false;
    if (item.collectSwitch)
        item.collectSwitch->gameObject()->setActive(true);
}

} // namespace

// ---- start items ----

void LevelItemStart::updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) {
    LevelItem::updateFromEntry(entry);
    // An entry without channels leaves the current ones in place.
    if (entry && entry->levelChannels)
        levelChannels = *entry->levelChannels;
}

void LevelItemStart::colorCorrection() {
    for (ColorObstacle* part : gameObject()->getComponentsInChildren<ColorObstacle>(false))
        part->updateColor();
}

Vec3 LevelItemStartBottomPivot::setPosition(Vec3 start, Vec3) {
    return placeAt(*this, start);
}

Vec3 LevelItemStartLeftPivot::setPosition(Vec3 start, Vec3) {
    return placeAt(*this, start);
}

// ---- end items ----

void LevelItemEnd::disableStarChildrenAspirations(LevelItem& item) {
    // Static and taking a plain LevelItem, so the end items with other base classes can share it.
    for (Collectible* c : item.gameObject()->getComponentsInChildren<Collectible>(false))
        c->allowBonusUpgrade = false;
}

void LevelItemEnd::startInstance() {
    disableStarChildrenAspirations(*this);
}

void LevelItemEnd::updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) {
    LevelItem::updateFromEntry(entry);
    // Repeated after the entry is applied, so the stars end with the upgrade off whatever the load
    // did to them.
    disableStarChildrenAspirations(*this);
}

void LevelItemEndBottomPivot::startInstance() {
    LevelItemBottomPivot::startInstance();
    LevelItemEnd::disableStarChildrenAspirations(*this);
}

void LevelItemEndBottomPivot::updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) {
    LevelItem::updateFromEntry(entry);
    LevelItemEnd::disableStarChildrenAspirations(*this);
}

void LevelItemEndHorizontal::startInstance() {
    LevelItemLeftPivot::startInstance();
    LevelItemEnd::disableStarChildrenAspirations(*this);
}

void LevelItemEndHorizontal::updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) {
    LevelItem::updateFromEntry(entry);
    LevelItemEnd::disableStarChildrenAspirations(*this);
}

// ---- bottom pivot ----

void LevelItemBottomPivot::startInstance() {
    // The colours are derived from endlessForceSwitch at this moment; a later change to it does
    // not reach the switcher from here.
    overrideSwitcherSettings(*this, useEndlessSwitchColor);
}

void LevelItemBottomPivot::disableInstance() {
    restoreSwitcher(*this);
}

Vec3 LevelItemBottomPivot::setPosition(Vec3 start, Vec3) {
    return placeAt(*this, start);
}

// ---- left pivot ----

void LevelItemLeftPivot::startInstance() {
    overrideSwitcherSettings(*this, useEndlessSwitchColor);
    initReferences();
}

void LevelItemLeftPivot::disableInstance() {
    restoreSwitcher(*this);
}

void LevelItemLeftPivot::initReferences() {
    if (refsReady)
        return;
    // Set before the walk and never cleared in this code, so the children are gathered a single
    // time and the list holds no duplicates.
    refsReady = true;
    for (Collectible* c : gameObject()->getComponentsInChildren<Collectible>(false)) {
        collectibles.emplace_back(c);
        c->itemParent = this;
    }
}

void LevelItemLeftPivot::disableSwitcherNear(Vec3 pos, float dist) {
    // The request may come before the item has started, when the list would still be empty.
    initReferences();
    for (auto& c : collectibles)
        if (c && c->type == Collectible::Type::Prismhop &&
            (c->getPosition() - pos).sqrMagnitude() <= dist * dist) {
            c->despawnItem();
            // Keeps the removed switcher from spawning by itself again.
            c->autoSpawn = false;
        }
}

void LevelItemLeftPivot::reset() {
    LevelItem::reset();
    resetAnimations();
    // Animations wait at their beginning after a reset until the next range check finds the item
    // in view.
    setAnimationsActive(false);
}

void LevelItemLeftPivot::setInRange() {
    LevelItem::setInRange();
    setAnimationsActive(true);
}

void LevelItemLeftPivot::setOutOfRange() {
    LevelItem::setOutOfRange();
    // Rewinding on the way out makes the animations begin from their start when the item next
    // comes into view.
    resetAnimations();
    setAnimationsActive(false);
}

void LevelItemLeftPivot::checkVisibleBounds(engine::Camera* camera, Vec2 camBounds, float tolerance) {
    Vec2 band = camBounds;
    // The game camera's horizontal band replaces the passed one whenever that camera exists; x is
    // its left edge and y its right.
    if (PrismhopCamera::instance)
        band = PrismhopCamera::instance->getVisibleBoundsHorizontal();
    const float x = getPosition().x;
    // The item extends to the right of its pivot, so size is added on that side only. At x 10 with
    // size 5 and tolerance 1 the span is 9 to 16: a band of 0 to 9.5 touches it with its right
    // edge, and a band of 0 to 20 covers it with neither edge inside.
    const float low = x - tolerance, high = x + size + tolerance;
    const bool covers = band.x <= low && band.y >= high;
    const bool leftInside = band.x >= low && band.x <= high;
    const bool rightInside = band.y >= low && band.y <= high;
    if (covers || leftInside || rightInside)
        setInRange();
    else
        setOutOfRange();
}

Vec3 LevelItemLeftPivot::setPosition(Vec3 start, Vec3) {
    return placeAt(*this, start);
}
