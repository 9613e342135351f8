#include "levels/LevelLayoutDelegateStackHorizontal.h"

#include "levels/ILevelLayoutGameDelegate.h"
#include "levels/LevelItem.h"
#include "stage/PrismhopCamera.h"

bool LevelLayoutDelegateStackHorizontal::readyForNewEndlessItem(PrismhopCamera* cam) {
    const float right = cam ? cam->getVisibleBoundsHorizontal().y : 0.0f;
    return maxPos.x <= right + obstacleCameraBuffer;
}

int LevelLayoutDelegateStackHorizontal::countEndlessItemsToRemove(PrismhopCamera* cam,
                                                                  const std::vector<LevelItem*>& items,
                                                                  ILevelLayoutGameDelegate* gameDelegate) {
    if (!cam)
        return 0;
    const float left = cam->getVisibleBoundsHorizontal().x - outOfRangeTolerance();
    int count = 0;
    for (LevelItem* item : items) {
        if (!item || item->isStart() || !item->gameObject()->activeSelf())
            continue;
        engine::Vec2 lo, hi;
        item->getEndlessBounds(lo, hi);
        if (hi.x >= left)
            continue;
        if (gameDelegate)
            gameDelegate->endlessItemDespawned(item);
        item->gameObject()->setActive(false);
        ++count;
    }
    return count;
}

void LevelLayoutDelegateStackHorizontalMultipath::placeNextItem(LevelItem* item,
                                                                const std::vector<LevelItem*>&, int, int) {
    if (!item)
        return;
    alignItem(item);
    const engine::Vec3 offset = item->startPos;
    updatePendingObstacles(item, !placeAlong(item, offset, offset));
}
