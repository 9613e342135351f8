/*
 * Places the items of two sea courses, one climbing and one descending, with collectibles in the
 * middle of the stretch they use up. A sized item takes its place and moves maxPos past itself; an
 * item of no size moves nothing and is handed on as pending.
 */
#include "levels/LevelLayoutDelegateOcean.h"

#include <cmath>
#include <limits>

#include "levels/Collectible.h"
#include "levels/LevelItem.h"
#include "stage/PrismhopCamera.h"

namespace {

bool isCollectible(LevelItem* item) {
    return dynamic_cast<Collectible*>(item) != nullptr;
}

bool sized(const LevelItem* item) {
    return std::fabs(item->size) > std::numeric_limits<float>::epsilon();
}

} // namespace

void LevelLayoutDelegateOcean::placeNextItem(LevelItem* item, const std::vector<LevelItem*>& activeItems,
                                             int index, int total) {
    if (!item)
        return;
    if (!isCollectible(item)) {
        LevelLayoutDelegateVectorStack::placeNextItem(item, activeItems, index, total);
        return;
    }
    alignItem(item);
    bool placed = false;
    if (sized(item)) {
        // The plain layoutDir is used, so a collectible's own tilt does not turn the path. From y
        // 4, a collectible of size 2 sits at 5 and leaves the cursor at 6.
        item->transform()->setLocalPosition(maxPos + layoutDir * (item->size * 0.5f));
        maxPos += layoutDir * item->size;
        placed = true;
    }
    updatePendingObstacles(item, !placed);
}

bool LevelLayoutDelegateOcean::readyForNewEndlessItem(PrismhopCamera* cam) {
    const float top = cam ? cam->getVisibleBounds().y : 0.0f;
    return maxPos.y <= top + endlessObstacleBuffer;
}

bool LevelLayoutDelegateOcean::usesBottomPivot(LevelItem* forItem) {
    return !isCollectible(forItem);
}

void LevelLayoutDelegateOceanInvert::placeNextItem(LevelItem* item, const std::vector<LevelItem*>&, int,
                                                   int) {
    if (!item)
        return;
    if (editorMode)
        item->startScale = item->transform()->localScale();
    alignToStartAngles(item);
    bool placed = false;
    if (sized(item)) {
        // An obstacle pivots at its bottom, so it drops by its full size to hang under the cursor:
        // from 7, size 2 puts an obstacle at 5 and a collectible at 6, and the cursor goes to 5
        // for both.
        const float h = isCollectible(item) ? item->size * 0.5f : item->size;
        item->transform()->setLocalPosition({0.0f, maxPos - h, 0.0f});
        maxPos -= item->size;
        placed = true;
    }
    alignPendingItems(alignObstacles, item, !placed);
}

bool LevelLayoutDelegateOceanInvert::usesBottomPivot(LevelItem* forItem) {
    return !isCollectible(forItem);
}
