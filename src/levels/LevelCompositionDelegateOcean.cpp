/*
 * Steers endless picks by the layout's height above lastPos, the last tunnel or reset. Placing a
 * tunnel moves that mark, draws the next distance and switches safeRanges from the start limits to
 * the tunnel limits, which the filter then applies to ocean items.
 */
#include "levels/LevelCompositionDelegateOcean.h"

#include "framework/RandomModel.h"
#include "levels/LevelItemOcean.h"
#include "levels/LevelLayoutDelegate.h"

void LevelCompositionDelegateOcean::setEndlessTunnelPrefab(engine::GameObject* prefab, engine::Vec2 spawnDist,
                                                           engine::Vec3 safeDist, engine::Vec3 startDist) {
    tunnelPrefab = prefab;
    distanceToTunnel = spawnDist;
    tunnelSafeRange = safeDist;
    tunnelStartRange = startDist;
}

void LevelCompositionDelegateOcean::init(LevelLayoutDelegate* newLayout, bool) {
    layout = newLayout;
    resetToStart();
}

float LevelCompositionDelegateOcean::layoutHeight() const {
    return layout ? layout->getCurrentPos().y : 0.0f;
}

void LevelCompositionDelegateOcean::resetToStart() {
    lastPos = layoutHeight();
    nextTunnel = RandomModel::Range(distanceToTunnel.x, distanceToTunnel.y);
    safeRanges = tunnelStartRange;
}

engine::GameObject* LevelCompositionDelegateOcean::getEndlessCompositionItem(int, int, int) {
    if (!tunnelPrefab || !layout)
        return nullptr;
    const float y = layoutHeight();
    // With the last mark at 100 and a drawn distance of 45, the tunnel comes at the first call
    // above 145.
    if (y - lastPos <= nextTunnel)
        return nullptr;
    lastPos = y;
    nextTunnel = RandomModel::Range(distanceToTunnel.x, distanceToTunnel.y);
    safeRanges = tunnelSafeRange;
    return tunnelPrefab.get();
}

// With limits 4, 31 and 35, wall items pass at 20, neither kind at 33, and open-water items at 36.
// Items with no such need always pass.
bool LevelCompositionDelegateOcean::checkEndlessItemFilter(LevelItem* item) {
    auto* ocean = item ? item->gameObject()->getComponent<LevelItemOcean>() : nullptr;
    if (!ocean)
        return true;
    const float d = layoutHeight() - lastPos;
    if (ocean->requiresWalls)
        return d > safeRanges.x && d <= safeRanges.y;
    return !ocean->requiresOpenOcean || d > safeRanges.z;
}
