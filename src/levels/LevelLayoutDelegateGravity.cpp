/*
 * Lays a course that can bend in the plane, and decides by distance from the camera when it grows
 * and what it drops. placeNextItem first lets alignItem settle the rotation, then places the item
 * along the path. In endless play alignItem may ask getRandomAngleEndless for a heading, which
 * weighs the course built so far against maxPos and leaves the limits to clampTurn. lastAngle
 * carries the heading from one turning item to the next.
 */
#include "levels/LevelLayoutDelegateGravity.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math/Quat.h"
#include "framework/AppModel.h"
#include "framework/RandomModel.h"
#include "levels/ILevelLayoutGameDelegate.h"
#include "levels/LevelItem.h"
#include "levels/LevelItemGravity.h"
#include "levels/LevelItemLaunch.h"
#include "playerdata/GameModeModel.h"
#include "stage/PrismhopCamera.h"

using engine::Vec3;

namespace {

constexpr float kEpsilon = std::numeric_limits<float>::epsilon();
constexpr float kDegrees = 57.29578f;

bool turnsTheCourse(LevelItem* item) {
    return dynamic_cast<LevelItemGravity*>(item) || dynamic_cast<LevelItemLaunch*>(item);
}

float planarDistance(Vec3 a, Vec3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

// The range leans toward the outward side. With lastHeading 0, outward 90, tiltMax 95 and step 45,
// the limits are -5 and 95: a draw of 60 becomes one step, 45 degrees, while -60 is cut to -5 and
// gives no turn.
LevelLayoutDelegateGravity::Turn LevelLayoutDelegateGravity::clampTurn(float lastHeading, float outward,
                                                                       float r, float tiltMax, float step) {
    float diff = outward - lastHeading;
    // Brings the difference into -180 to 180, so 270 becomes -90 and the shorter way round decides
    // the side.
    float b = std::clamp(diff - 360.0f * std::floor(diff / 360.0f), 0.0f, 360.0f);
    if (b > 180.0f)
        b -= 360.0f;
    float upper = tiltMax, lower = -upper;
    if (b < -kEpsilon)
        upper += b;
    else if (b > kEpsilon)
        lower = b - tiltMax;
    // std::clamp needs ordered bounds, and a small tiltMax can cross them: with tiltMax 80 and b
    // at 180, lower is 100 and upper 80.
    r = std::clamp(r, lower, std::max(lower, upper));
    const float steps = step > kEpsilon ? std::trunc(r / step) : 0.0f;
    return {lastHeading + step * steps, lower, upper};
}

float LevelLayoutDelegateGravity::getRandomAngleEndless(float lastHeading,
                                                        const std::vector<LevelItem*>& items) {
    if (!canUseRandomAngles)
        return 0.0f;
    if (RandomModel::Value() < tiltSkipChance)
        return lastHeading;
    float outward = lastHeading;
    if (items.size() > 1) {
        // The item at index 0 is left out of the bounds, hence the size test above. The box holds
        // the start of item 1 and the end of each item from there on.
        Vec3 lo = items[1]->getPositionStart(layoutDir), hi = lo;
        auto grow = [&](Vec3 p) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        };
        for (size_t i = 1; i < items.size(); ++i)
            grow(items[i]->getPositionEnd(layoutDir));
        const Vec3 c = (lo + hi) * 0.5f;
        Vec3 v = maxPos - c;
        v = v.magnitude() > 0.00001f ? v.normalized() : Vec3{};
        // Headings count from straight up and grow to the left: an end right of the centre gives
        // -90, one directly above gives 0. The clamp keeps rounding from pushing the value outside
        // what acos accepts.
        outward = std::acos(std::clamp(v.y, -1.0f, 1.0f)) * kDegrees;
        if (v.x > 0.0f)
            outward = -outward;
        lastRandomPos = c;
        lastRandomRad = Vec3::distance(c, hi);
        lastRandomNormal = v;
        lastRandomBoundMin = lo;
        lastRandomBoundMax = hi;
    }
    const bool left = RandomModel::Bool();
    // Range gives only the size of the turn and the coin toss its side. At the default limits of
    // 46 and 95 a draw holds at least one 45 degree step until clampTurn narrows it.
    float r = RandomModel::Range(tiltRangeEndless.x, tiltRangeEndless.y);
    if (!left)
        r = -r;
    const Turn t = clampTurn(lastHeading, outward, r, tiltRangeEndless.y, randomAngleStepSizeEndless);
    lastRandomTiltLimits = {t.lower + lastHeading, t.upper + lastHeading};
    return t.angle;
}

void LevelLayoutDelegateGravity::alignItem(LevelItem* item, const std::vector<LevelItem*>& activeItems) {
    // A working copy: a random heading reaches the transform's rotation, while the item's own
    // startAngles stay as they were.
    Vec3 angles = item->startAngles;
    const auto at = std::find(activeItems.begin(), activeItems.end(), item);
    // The first two items set the heading from their own angle and are never turned at random. The
    // list may not hold the item yet, so its size is tested as well as the item's index.
    const bool first = activeItems.size() < 2 || (at != activeItems.end() && at - activeItems.begin() < 2);
    if (first) {
        lastAngle = angles.z;
    } else if (!editorMode && turnsTheCourse(item)) {
        // A designed tilt wins over a random one and becomes the new heading. An angle of zero
        // counts as not set, so in endless play it is open to a random turn.
        if (std::fabs(angles.z) >= kEpsilon) {
            lastAngle = angles.z;
        } else {
            angles.z = GameModeModel::isEndless(AppModel::ActiveMode())
                           ? getRandomAngleEndless(lastAngle, activeItems)
                           : 0.0f;
            lastAngle = angles.z;
            lastRandomTiltPos = maxPos;
        }
    }
    angles.z = std::nearbyint(angles.z);
    item->transform()->setRotation(engine::Quat::euler(angles));
}

void LevelLayoutDelegateGravity::placeNextItem(LevelItem* item, const std::vector<LevelItem*>& activeItems,
                                               int, int) {
    if (!item)
        return;
    alignItem(item, activeItems);
    // An item that placeAlong does not place is handed on as one that waits.
    updatePendingObstacles(item, !placeAlong(item, {}, {}));
}

bool LevelLayoutDelegateGravity::readyForNewEndlessItem(PrismhopCamera* cam) {
    if (!cam)
        return false;
    return planarDistance(cam->transform()->position(), maxPos) <=
           cam->getVisibleRadius() + endlessObstacleBuffer;
}

// Walks from the oldest item and stops at the first with either end inside the circle. If that is
// item 3, items 1 and 2 are switched off and the answer is 2; index 0 is neither touched nor
// counted. Items already inactive still count but are not reported again.
int LevelLayoutDelegateGravity::countEndlessItemsToRemove(PrismhopCamera* cam,
                                                          const std::vector<LevelItem*>& items,
                                                          ILevelLayoutGameDelegate* gameDelegate) {
    if (!cam || items.size() < 2)
        return 0;
    const float r = cam->getVisibleRadius() + endlessObstacleBuffer;
    const Vec3 c = cam->transform()->position();
    for (size_t k = 1; k < items.size(); ++k) {
        LevelItem* item = items[k];
        if (planarDistance(item->getPositionStart(layoutDir), c) < r ||
            planarDistance(item->getPositionEnd(layoutDir), c) < r)
            return static_cast<int>(k) - 1;
        if (item->gameObject()->activeSelf()) {
            item->gameObject()->setActive(false);
            if (gameDelegate)
                gameDelegate->endlessItemDespawned(item);
        }
    }
    return static_cast<int>(items.size()) - 1;
}
