/*
 * Runs one group of enemies, switching them and the group's animations on while its vertical band
 * meets the camera's and off otherwise. Enabled groups sit in a shared static list, through which
 * the static methods reach them all to disable enemies below a point or to hold animations. During
 * a hold, coming into range has no effect, so releasing it must apply the in-range state itself.
 */
#include "modes/defender/LevelItemDefender.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/RunScoped.h"
#include "levels/Collectible.h"
#include "levels/LevelItemStart.h"
#include "modes/defender/LevelItemEnemy.h"
#include "obstacles/ISpeedControl.h"

ENGINE_REGISTER_COMPONENT(LevelItemDefender);

// The list is static and would otherwise carry pointers from one run into the next.
ENGINE_RESET_EACH_RUN(LevelItemDefender) {
    LevelItemDefender::DefenderObstacles.clear();
}

namespace {
void removeFirst(std::vector<LevelItemDefender*>& list, LevelItemDefender* item) {
    if (auto it = std::find(list.begin(), list.end(), item); it != list.end())
        list.erase(it);
}
} // namespace

LevelItemDefender::~LevelItemDefender() {
    // Clears every entry for this item, so no dangling pointer stays in the list even if it was
    // not disabled first.
    DefenderObstacles.erase(std::remove(DefenderObstacles.begin(), DefenderObstacles.end(), this),
                            DefenderObstacles.end());
}

void LevelItemDefender::enableInstance() {
    DefenderObstacles.push_back(this);
}

void LevelItemDefender::disableInstance() {
    removeFirst(DefenderObstacles, this);
}

engine::Vec3 LevelItemDefender::getPositionEnd(engine::Vec3) const {
    return PivotGeometry::bottomEnd(*this);
}

engine::Vec3 LevelItemDefender::setPosition(engine::Vec3 start, engine::Vec3) {
    transform()->setPosition(start);
    return getPosition();
}

void LevelItemDefender::getEndlessBounds(engine::Vec2& boundMin, engine::Vec2& boundMax) const {
    PivotGeometry::bottomBounds(*this, boundMin, boundMax);
}

void LevelItemDefender::resetSpeedControls() {
    for (auto& control : speedControls)
        if (control)
            control->reset();
}

void LevelItemDefender::reset() {
    // The base resets first, then this class restores its own parts. Animations stay off until the
    // item next comes into range.
    LevelItem::reset();
    resetSpeedControls();
    setAnimationsActive(false);
    configureTargets();
    refreshStaticPowerups();
    respawnAllEnemies();
}

bool LevelItemDefender::bandVisible(engine::Vec2 camBounds, float tolerance) const {
    const float y = getPosition().y;
    const float low = y - tolerance, high = y + size + tolerance;
    // camBounds holds the camera's lower edge in x and upper edge in y. With y 10, size 4 and
    // tolerance 1 the band is 9 to 15: a view of 0 to 20 covers it, 12 to 30 has its lower edge
    // inside, 0 to 11 its upper edge, and 16 to 30 misses it.
    const bool covers = camBounds.x <= low && camBounds.y >= high;
    const bool lowerInside = camBounds.x >= low && camBounds.x <= high;
    const bool upperInside = camBounds.y >= low && camBounds.y <= high;
    return covers || lowerInside || upperInside;
}

void LevelItemDefender::checkVisibleBounds(engine::Camera*, engine::Vec2 camBounds, float tolerance) {
    // Asked on every test, spatial partitioning or not: the enemies follow the band.
    if (bandVisible(camBounds, tolerance))
        setInRange();
    else
        setOutOfRange();
}

void LevelItemDefender::setInRange() {
    // Leaving range is not blocked by the hold, so enemies switched off meanwhile stay off until
    // it is released.
    if (overrideInRangeAndDisableAnimations)
        return;
    LevelItem::setInRange();
    setAnimationsActive(true);
    for (auto& enemy : allTargets)
        if (enemy)
            enemy->gameObject()->setActive(true);
}

void LevelItemDefender::setOutOfRange() {
    LevelItem::setOutOfRange();
    resetSpeedControls();
    setAnimationsActive(false);
    for (auto& enemy : allTargets)
        if (enemy)
            enemy->gameObject()->setActive(false);
}

void LevelItemDefender::updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) {
    LevelItem::updateFromEntry(entry);
    // Comes after the base call so that the colours follow the state the entry leaves behind.
    configureTargets();
}

void LevelItemDefender::configureTargets() {
    if (overrideEnemyColors)
        updateTargetsColors();
}

void LevelItemDefender::updateTargetsColors() {
    int i = 0;
    for (auto& enemy : allTargets) {
        if (!enemy)
            continue;
        // The index advances only for enemies that exist, so a gap does not shift the cycle: with
        // the second of three missing, the others take 0 and 1.
        enemy->setColorType(ColorModel::getColorCycleFromPreset(endlessForceSwitch, i), true);
        ++i;
    }
}

void LevelItemDefender::refreshStaticPowerups() {
    for (CollectiblePowerup* p : gameObject()->getComponentsInChildren<CollectiblePowerup>(true))
        p->refreshItem();
}

void LevelItemDefender::respawnAllEnemies() {
    // Searches the children, inactive ones included, because enemies out of range have their
    // objects switched off.
    for (LevelItemEnemy* e : gameObject()->getComponentsInChildren<LevelItemEnemy>(true))
        e->reset();
}

void LevelItemDefender::disableEnemies() {
    for (auto& enemy : allTargets)
        if (enemy)
            enemy->disableForContinues();
}

void LevelItemDefender::disableEnemiesBelowPoint(engine::Vec3 point) {
    // Compares the item's own position, not its top: at y 10 and size 8, a point at 12 disables
    // the whole group, while a point at exactly 10 leaves it alone.
    if (point.y > transform()->position().y)
        disableEnemies();
}

void LevelItemDefender::disableAllEnemiesBelowPoint(engine::Vec3 point) {
    // Loops over a copy, so an item joining or leaving the list during these calls cannot
    // invalidate the iteration.
    for (LevelItemDefender* d : std::vector<LevelItemDefender*>(DefenderObstacles))
        d->disableEnemiesBelowPoint(point);
}

void LevelItemDefender::setObstacleAnimationsOverride(bool active) {
    for (auto& enemy : allTargets)
        if (enemy)
            enemy->pauseEnemy(active);
    // The latest request wins: a hold and a release in the same frame leave only the release
    // pending. The enemies themselves are told at once.
    if (mOverrideRoutine)
        stopRoutine(mOverrideRoutine);
    mOverrideRoutine = startRoutine(applyOverrideNextFrame(active));
}

engine::Routine LevelItemDefender::applyOverrideNextFrame(bool active) {
    co_await engine::nextFrame();
    // The flag has to change before setInRange below, which returns early while it is set. That
    // call ignores visibility; the next bounds test switches the group off again if it is outside
    // the view.
    overrideInRangeAndDisableAnimations = active;
    setAnimationsActive(!active);
    if (!active)
        setInRange();
}

void LevelItemDefender::setAllAnimationsOverride(bool active) {
    for (LevelItemDefender* d : std::vector<LevelItemDefender*>(DefenderObstacles))
        d->setObstacleAnimationsOverride(active);
}
