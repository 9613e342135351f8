/*
 * Stacks items along the vertical axis behind the cursor maxPos and lets items without a size
 * borrow a neighbour's position. stackItem sets the rotation, places a sized item, moves the
 * cursor, and then calls alignPendingItems, which must come last because it copies the position
 * the item has by then. For endless play, removePassedItems switches off what the view has left
 * behind.
 */
#include "levels/LevelLayoutDelegate.h"

#include <cmath>
#include <limits>

#include "engine/math/Quat.h"
#include "levels/Collectible.h"
#include "levels/ILevelLayoutGameDelegate.h"
#include "levels/LevelItem.h"
#include "stage/PrismhopCamera.h"

void LevelLayoutDelegateStackVert::init(bool isEditMode) {
    // setStartPosition only stores initPos, so a new start has to be set before this call to move
    // the cursor.
    editorMode = isEditMode;
    startPos = initPos;
    maxPos = initPos;
}

void LevelLayoutDelegate::alignToStartAngles(LevelItem* item) {
    item->transform()->setRotation(engine::Quat::euler(item->startAngles));
}

void LevelLayoutDelegate::alignPendingItems(std::vector<engine::Ref<LevelItem>>& pending, LevelItem* item,
                                            bool alignToNext) {
    // A null item counts as releasing, which empties the list without moving anything.
    alignPendingItems(pending, item, alignToNext, !item || !dynamic_cast<Collectible*>(item));
}

void LevelLayoutDelegate::alignPendingItems(std::vector<engine::Ref<LevelItem>>& pending, LevelItem* item,
                                            bool alignToNext, bool releasesWaiting) {
    if (releasesWaiting) {
        if (item) {
            const engine::Vec3 pos = item->transform()->localPosition();
            for (const auto& waiting : pending)
                if (waiting)
                    waiting->transform()->setLocalPosition(pos);
        }
        // Emptied before the item itself is added below, or an item that both releases and waits
        // would be dropped at once.
        pending.clear();
    }
    if (alignToNext && item)
        pending.emplace_back(item);
}

void LevelLayoutDelegateStackVert::placeNextItem(LevelItem* item, const std::vector<LevelItem*>& activeItems,
                                                 int index, int total) {
    stackItem(item, editorMode, 1.0f);
}

void LevelLayoutDelegateStackVert::stackItem(LevelItem* item, bool captureScale, float direction,
                                             engine::Vec3 offset) {
    if (!item)
        return;
    if (captureScale)
        item->startScale = item->transform()->localScale();
    alignToStartAngles(item);
    bool alignToNext = true;
    if (std::fabs(item->size) > std::numeric_limits<float>::denorm_min()) {
        // With maxPos at -10 and size 4, direction 1 centres the item at -8 and leaves the cursor
        // at -6; direction -1 gives -12 and -14. The offset's y also shifts the cursor, while its
        // x and z move this item alone.
        item->transform()->setLocalPosition(layoutDir * (maxPos + direction * item->size * 0.5f) + offset);
        maxPos += direction * item->size + offset.y;
        alignToNext = false;
    }
    alignPendingItems(alignObstacles, item, alignToNext);
}

bool LevelLayoutDelegateStackVert::readyForNewEndlessItem(PrismhopCamera* cam) {
    return readyWithin(cam ? cam->getVisibleBounds() : engine::Vec2{});
}

int LevelLayoutDelegateStackVert::removePassedItems(engine::Vec2 visible,
                                                    const std::vector<LevelItem*>& items,
                                                    ILevelLayoutGameDelegate* gameDelegate, float direction) {
    const float tolerance = outOfRangeTolerance();
    int count = 0;
    for (LevelItem* item : items) {
        if (!item || item->isStart() || !item->gameObject()->activeSelf())
            continue;
        engine::Vec2 lo, hi;
        item->getEndlessBounds(lo, hi);
        // The whole item must be out: with the view's lowest y at 10 and a tolerance of 3, an
        // upward course drops an item once its top is below 7.
        const bool passed = direction > 0.0f ? hi.y < visible.x - tolerance : lo.y > visible.y + tolerance;
        if (!passed)
            continue;
        // The report goes out while the item is still active; the activeSelf test above keeps it
        // from being reported again later.
        if (gameDelegate)
            gameDelegate->endlessItemDespawned(item);
        item->gameObject()->setActive(false);
        ++count;
    }
    return count;
}
