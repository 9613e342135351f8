/*
 * Chains items along their own up direction, upward or, in the inverted class, downward.
 * placeNextItem may first give an endless enemy group a random overlap; chainItem then rotates the
 * item and picks its treatment by the sign of its size. Both directions share the cursor maxPos,
 * while placeSized, readyWithin and chainSign carry what differs between them.
 */
#include "levels/LevelLayoutDelegateStackVertMultipath.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/math/Quat.h"
#include "framework/AppModel.h"
#include "framework/RandomModel.h"
#include "levels/Collectible.h"
#include "levels/IEndlessOverlapItem.h"
#include "levels/LevelItem.h"
#include "levels/LevelLayoutModel.h"
#include "stage/PrismhopCamera.h"

namespace {
constexpr float kTiny = std::numeric_limits<float>::denorm_min();

// Endless play with a course builder present: only then do enemy groups overlap.
bool endlessCourse() {
    return AppModel::isEndlessMode(AppModel::ActiveMode()) && LevelLayoutModel::Instance;
}
} // namespace

LevelLayoutDelegateStackVertMultipath::SizeKind LevelLayoutDelegateStackVertMultipath::sizeKind(float size) {
    const float a = std::fabs(size);
    // Only sizes next to nothing count as Zero: 0.001 is Positive and -0.001 is Negative.
    if (a < std::max(0.000001f * a, 8.0f * kTiny))
        return SizeKind::Zero;
    return size > kTiny ? SizeKind::Positive : SizeKind::Negative;
}

void LevelLayoutDelegateStackVertMultipath::init(bool isEditMode) {
    editorMode = isEditMode;
    // setStartPosition only stores initPos, so its value reaches the cursor here and must be set
    // before init.
    maxPos = startPos = layoutDir * initPos;
}

void LevelLayoutDelegateStackVertMultipath::resetToStart() {
    maxPos = startPos;
    maxPreviousObstacleOverlap = 0.0f;
    obstaclesSpawned = 0;
}

void LevelLayoutDelegateStackVertMultipath::captureEditPlacement(LevelItem* item) const {
    if (!editorMode)
        return;
    engine::Transform* t = item->transform();
    item->startAngles = t->eulerAngles();
    item->startPos = t->position();
    item->startScale = t->localScale();
}

void LevelLayoutDelegateStackVertMultipath::applyEndlessOverlap(LevelItem* item) {
    if (!dynamic_cast<IEndlessOverlapItem*>(item) ||
        item->gameObject()->getComponentInChildren<Collectible>(true))
        return;
    // placeNextItem has already counted this item, so lerp is -5 for the first item placed and
    // reaches 0 at the sixth. For the third with an allowance of 2, the draw runs from -1 to 2,
    // and the group ends between 2 below the chain and 1 above it.
    const float lerp = -6.0f + 6.0f * std::clamp(static_cast<float>(obstaclesSpawned) / 6.0f, 0.0f, 1.0f);
    const float overlap = maxPreviousObstacleOverlap;
    item->startPos.y = -RandomModel::Range(overlap + lerp, overlap);
}

void LevelLayoutDelegateStackVertMultipath::placeNextItem(LevelItem* item, const std::vector<LevelItem*>&,
                                                          int, int) {
    if (!item)
        return;
    ++obstaclesSpawned;
    const bool endless = endlessCourse();
    if (endless && sizeKind(item->size) == SizeKind::Positive && !dynamic_cast<Collectible*>(item))
        applyEndlessOverlap(item);
    chainItem(item);
    // Stored after chainItem, because applyEndlessOverlap must see the allowance of the group
    // before, not this one's own.
    if (endless)
        if (auto* group = dynamic_cast<IEndlessOverlapItem*>(item))
            maxPreviousObstacleOverlap = group->endlessOverlapAllowance();
}

void LevelLayoutDelegateStackVertMultipath::chainItem(LevelItem* item) {
    alignToStartAngles(item);
    bool alignToNext = false;
    switch (sizeKind(item->size)) {
    case SizeKind::Zero:
        captureEditPlacement(item);
        break;
    case SizeKind::Positive:
        if (dynamic_cast<Collectible*>(item))
            alignToNext = true;
        else
            placeSized(item);
        break;
    case SizeKind::Negative:
        // maxPos stays, so an item of negative size takes no room in the chain.
        item->setPosition(maxPos + chainSign() * item->startPos, engine::Vec3{0.0f, chainSign(), 0.0f});
        break;
    }
    alignPendingItems(alignObstacles, item, alignToNext);
}

void LevelLayoutDelegateStackVertMultipath::placeSized(LevelItem* item) {
    item->transform()->setLocalPosition(maxPos + item->startPos);
    // From (0, 4, 0), an upright item of size 2 with offset (1, 0.5, 0) stands at (1, 4.5, 0) and
    // leaves the cursor at (1, 6.5, 0).
    maxPos = maxPos + item->transform()->up() * item->size + item->startPos;
}

bool LevelLayoutDelegateStackVertMultipath::readyForNewEndlessItem(PrismhopCamera* cam) {
    return readyWithin(cam ? cam->getVisibleBounds() : engine::Vec2{});
}

bool LevelLayoutDelegateStackVertMultipath::readyWithin(engine::Vec2 visible) const {
    return maxPos.y <= visible.y + endlessObstacleBuffer + maxPreviousObstacleOverlap;
}

void LevelLayoutDelegateStackVertMultipathInverted::placeSized(LevelItem* item) {
    // The offset cancels out of the item's own place: from y 3, size 2 and offset 1 put an upright
    // item at 1 and the cursor at 2, so only later items shift.
    maxPos = maxPos + item->startPos - item->transform()->up() * item->size;
    item->transform()->setLocalPosition(maxPos - item->startPos);
}

bool LevelLayoutDelegateStackVertMultipathInverted::readyWithin(engine::Vec2 visible) const {
    return maxPos.y >= visible.x - endlessObstacleBuffer;
}
