#include "levels/LevelLayoutDelegate.h"

#include <cmath>
#include <limits>

#include "engine/math/Quat.h"
#include "levels/Collectible.h"
#include "levels/LevelItem.h"
#include "stage/PrismhopCamera.h"

void LevelLayoutDelegateStackVert::init(bool isEditMode) {
    editorMode = isEditMode;
    startPos = initPos;
    maxPos = initPos;
}

void LevelLayoutDelegateStackVert::alignItem(LevelItem* item) {
    item->transform()->setRotation(engine::Quat::euler(item->startAngles));
}

void LevelLayoutDelegateStackVert::updatePendingObstacles(LevelItem* item, bool alignToNext) {
    if (!item || !dynamic_cast<Collectible*>(item)) {
        if (item) {
            const engine::Vec3 pos = item->transform()->localPosition();
            for (const auto& waiting : alignObstacles)
                if (waiting)
                    waiting->transform()->setLocalPosition(pos);
        }
        alignObstacles.clear();
    }
    if (alignToNext && item)
        alignObstacles.emplace_back(item);
}

void LevelLayoutDelegateStackVert::placeNextItem(LevelItem* item, const std::vector<LevelItem*>& activeItems,
                                                 int index, int total) {
    if (!item)
        return;
    if (editorMode)
        item->startScale = item->transform()->localScale();
    alignItem(item);
    bool alignToNext = true;
    if (std::fabs(item->size) > std::numeric_limits<float>::denorm_min()) {
        item->transform()->setLocalPosition(layoutDir * (maxPos + item->size * 0.5f));
        maxPos += item->size;
        alignToNext = false;
    }
    updatePendingObstacles(item, alignToNext);
}

bool LevelLayoutDelegateStackVert::readyForNewEndlessItem(PrismhopCamera* cam) {
    const float top = cam ? cam->getVisibleBounds().y : 0.0f;
    return maxPos <= top + endlessObstacleBuffer;
}
