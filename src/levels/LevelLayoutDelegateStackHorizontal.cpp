/*
 * Decides when a sideways endless course grows at the right and which items it drops at the left,
 * and places the items of the variant whose positions are offsets.
 */
#include "levels/LevelLayoutDelegateStackHorizontal.h"

#include "levels/ILevelLayoutGameDelegate.h"
#include "levels/LevelItem.h"
#include "levels/LevelItemModes.h"
#include "levels/LevelLayoutModel.h"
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
    // With the view's left edge at 10 and the inherited tolerance of 3, an item goes once its
    // right end is below 7.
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
        // The check above passes over inactive items, so a later call does not count this one
        // again. The game delegate hears of the item while it is still active.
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
    // For an offset of (1, 2, 0) and an exit height of 3, the item stands at the cursor plus (1,
    // 2, 0), while the cursor moves by the item's length plus (1, 5, 0).
    engine::Vec3 advance = offset;
    // An endless piece whose path leaves it higher or lower than it came in starts the next one
    // there; a level file gives that rise in its offsets instead.
    if (LevelLayoutModel::Instance && LevelLayoutModel::Instance->isEndless)
        if (const auto* piece = dynamic_cast<const LevelItemEaster*>(item))
            advance.y += piece->exitHeight;
    updatePendingObstacles(item, !placeAlong(item, offset, advance));
}
