#include "levels/LevelLayoutDelegateGrid.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "levels/LevelItem.h"

namespace {
float snap(float v, float spacing) {
    // A zero spacing would divide by zero; such an axis is left as it is.
    if (spacing == 0.0f)
        return v;
    return std::nearbyint(v / spacing) * spacing;
}
} // namespace

engine::Vec3 LevelLayoutDelegateGrid::getGridPosition(engine::Vec3 startPos) const {
    return {snap(startPos.x, gridSize.x), snap(startPos.y, gridSize.y), snap(startPos.z, gridSize.z)};
}

void LevelLayoutDelegateGrid::placeNextItem(LevelItem* item, const std::vector<LevelItem*>&, int, int) {
    if (!editorMode || !item)
        return;
    item->startAngles = item->transform()->eulerAngles();
    item->startPos = getGridPosition(item->transform()->position());
    item->startScale = item->transform()->localScale();
}
