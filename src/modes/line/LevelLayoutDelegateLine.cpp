/*
 * Lays track pieces end to end and decides when endless play adds or drops items. The shared state
 * is maxPos, the open end of the path, and lastAngle, the heading there; placing a track reads
 * both and then moves them on to that track's end. Items must therefore be placed in path order
 * after init. The endless checks compare positions with a circle around the camera: its visible
 * radius plus a buffer.
 */
#include "modes/line/LevelLayoutDelegateLine.h"

#include <cmath>

#include "engine/math/Quat.h"
#include "levels/ILevelItemLineDelegate.h"
#include "levels/ILevelLayoutGameDelegate.h"
#include "levels/LevelItem.h"
#include "levels/LevelItemStart.h"
#include "modes/line/LineTrack.h"
#include "stage/PrismhopCamera.h"

using engine::Vec3;

namespace {

// Depth is left out, so the camera's z offset from the track doesn't count as distance.
float planarDistance(Vec3 a, Vec3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

Vec3 cameraPosition(PrismhopCamera* cam) {
    return cam ? cam->transform()->position() : Vec3{};
}

float reach(PrismhopCamera* cam, float buffer) {
    return (cam ? cam->getVisibleRadius() : 0.0f) + buffer;
}

} // namespace

// initPos is read only here, so setStartPosition has to come first to have an effect. The defaults
// give (0, 1, 0) * -3 = (0, -3, 0).
void LevelLayoutDelegateLine::init(bool isEditMode) {
    editorMode = isEditMode;
    maxPos = layoutDir * initPos;
    startPos = maxPos;
    lastAngle = 0.0f;
}

void LevelLayoutDelegateLine::alignItem(LevelItem* item, const std::vector<LevelItem*>&, int, int) {
    auto* track = dynamic_cast<ILevelItemLineDelegate*>(item);
    if (track || item->isEnd()) {
        const float a = LineTrack::roundHalfEven(lastAngle);
        item->transform()->setRotation(engine::Quat::euler({0.0f, 0.0f, a}));
        // The direction is read after the rotation is set because it is a world direction and
        // includes that turn. With lastAngle 44.6 the piece turns to 45, and if it bends 30
        // degrees left the next heading is 75, so the rounding doesn't build up along the path.
        if (track)
            lastAngle = LineTrack::angleFromUp(track->getLineDirAtPercent(1.0f));
        return;
    }
    item->transform()->setRotation(engine::Quat::euler(item->startAngles));
}

void LevelLayoutDelegateLine::placeNextItem(LevelItem* item, const std::vector<LevelItem*>& activeItems,
                                            int index, int total) {
    if (!item)
        return;
    if (editorMode)
        item->startScale = item->transform()->localScale();
    // Rotation comes before position: turning a track moves its far end, which is read below as
    // the next maxPos.
    alignItem(item, activeItems, index, total);
    if (auto* track = dynamic_cast<ILevelItemLineDelegate*>(item)) {
        item->transform()->setLocalPosition(maxPos);
        maxPos = track->getLineAtPercent(1.0f);
        return;
    }
    // An end item that is no track closes the path and leaves maxPos where it was.
    if (item->isEnd()) {
        item->transform()->setLocalPosition(maxPos);
        return;
    }
    // In the editor the item's current transform is the source, so it is recorded before startPos
    // is written back below.
    if (editorMode) {
        item->startAngles = item->transform()->eulerAngles();
        item->startPos = item->transform()->position();
        item->startScale = item->transform()->localScale();
    }
    item->transform()->setLocalPosition(item->startPos);
}

bool LevelLayoutDelegateLine::readyForNewEndlessItem(PrismhopCamera* cam) {
    return planarDistance(cameraPosition(cam), maxPos) <= reach(cam, endlessObstacleBuffer);
}

// Counts the leading items that can go, stopping at the first with either end inside the circle.
// Null and already inactive items count too, since the result is a length from the head of the
// list: null, inactive, out of range, in range gives 3 with one despawn reported.
int LevelLayoutDelegateLine::countEndlessItemsToRemove(PrismhopCamera* cam,
                                                       const std::vector<LevelItem*>& items,
                                                       ILevelLayoutGameDelegate* gameDelegate) {
    if (items.empty())
        return 0;
    const float r = reach(cam, endlessObstacleBuffer);
    const Vec3 c = cameraPosition(cam);
    const Vec3 none{};
    int k = 0;
    for (; k < static_cast<int>(items.size()); ++k) {
        LevelItem* item = items[static_cast<size_t>(k)];
        if (!item)
            continue;
        if (planarDistance(item->getPositionStart(none), c) < r ||
            planarDistance(item->getPositionEnd(none), c) < r)
            break;
        // The layout model keeps a removed start item at the head of its list: it was reported when
        // it went and is not reported again at every later step.
        if (!item->gameObject()->activeSelf())
            continue;
        item->gameObject()->setActive(false);
        if (gameDelegate)
            gameDelegate->endlessItemDespawned(item);
    }
    return k;
}
