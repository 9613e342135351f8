/*
 * Tilts launch items and decides when the endless course needs another one. alignItem runs before
 * the inherited placement moves the cursor, so an angle drawn here turns the rest of the path.
 */
#include "levels/LevelLayoutDelegateLaunch.h"

#include <cmath>
#include <limits>

#include "engine/math/Quat.h"
#include "framework/RandomModel.h"
#include "levels/Collectible.h"
#include "levels/LevelItemLaunch.h"
#include "stage/PrismhopCamera.h"

void LevelLayoutDelegateLaunch::alignItem(LevelItem* item) {
    engine::Vec3 angles = item->startAngles;
    if (!editorMode && dynamic_cast<LevelItemLaunch*>(item)) {
        // A skipped item uses up one count even when its entry has its own tilt: with skipTilt 2,
        // the first two launch items keep their file angles.
        if (skipTilt > 0)
            --skipTilt;
        else if (std::fabs(angles.z) < std::numeric_limits<float>::epsilon())
            angles.z = RandomModel::Range(tiltRange.x, tiltRange.y);
    }
    // The start angles stay as the file gave them: every build draws a new tilt.
    item->transform()->setRotation(engine::Quat::euler(angles));
}

bool LevelLayoutDelegateLaunch::releasesWaiting(LevelItem* item) {
    auto* c = dynamic_cast<Collectible*>(item);
    return !c || c->type == Collectible::Type::LaunchNode;
}

bool LevelLayoutDelegateLaunch::readyForNewEndlessItem(PrismhopCamera* cam) {
    const float top = cam ? cam->getVisibleBounds().y : 0.0f;
    return maxPos.y <= top + endlessObstacleBuffer;
}
