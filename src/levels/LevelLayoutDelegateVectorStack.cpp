/*
 * Places items one after another from a cursor point. placeNextItem rotates the item, lets
 * placeAlong set it down and move maxPos, and then passes it to the pending step, where an item of
 * no size is left to wait for a later one's position.
 */
#include "levels/LevelLayoutDelegateVectorStack.h"

#include <cmath>
#include <limits>

#include "levels/Collectible.h"
#include "levels/LevelItem.h"

void LevelLayoutDelegateVectorStack::init(bool isEditMode) {
    editorMode = isEditMode;
    maxPos = layoutDir * initPos;
    startPos = maxPos;
}

void LevelLayoutDelegateVectorStack::alignItem(LevelItem* item) {
    alignToStartAngles(item);
}

bool LevelLayoutDelegateVectorStack::releasesWaiting(LevelItem* item) {
    return !dynamic_cast<Collectible*>(item);
}

engine::Vec3 LevelLayoutDelegateVectorStack::worldDirection(LevelItem* item) const {
    return item->transform()->transformVector(layoutDir);
}

void LevelLayoutDelegateVectorStack::placeNextItem(LevelItem* item, const std::vector<LevelItem*>&, int,
                                                   int) {
    if (!item)
        return;
    alignItem(item);
    updatePendingObstacles(item, !placeAlong(item, {}, {}));
}

bool LevelLayoutDelegateVectorStack::placeAlong(LevelItem* item, engine::Vec3 pivotOffset,
                                                engine::Vec3 advanceOffset) {
    if (std::fabs(item->size) <= std::numeric_limits<float>::epsilon())
        return false;
    item->transform()->setLocalPosition(maxPos + pivotOffset);
    // The direction carries the item's rotation and scale, so alignItem has to run first. An
    // upright item of size 3 with a y scale of 2 moves the cursor up by 6.
    maxPos += worldDirection(item) * item->size + advanceOffset;
    return true;
}

void LevelLayoutDelegateVectorStack::updatePendingObstacles(LevelItem* item, bool alignToNext) {
    if (item)
        alignPendingItems(alignObstacles, item, alignToNext, releasesWaiting(item));
}
