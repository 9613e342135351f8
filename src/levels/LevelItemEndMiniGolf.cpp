/*
 * Adds the finish of a mini-golf course to the launch item: star aspirations are turned off after
 * each base set-up step, and the hole and end-line colliders can be switched off separately until
 * reset restores both.
 */
#include "levels/LevelItemEndMiniGolf.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Collider2D.h"
#include "levels/Collectible.h"
#include "levels/LevelItemStart.h"
#include "obstacles/ColorObstacle.h"

ENGINE_REGISTER_COMPONENT(LevelItemEndMiniGolf);

void LevelItemEndMiniGolf::startInstance() {
    LevelItemLaunch::startInstance();
    LevelItemEnd::disableStarChildrenAspirations(*this);
}

void LevelItemEndMiniGolf::updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) {
    LevelItemLaunch::updateFromEntry(entry);
    LevelItemEnd::disableStarChildrenAspirations(*this);
}

void LevelItemEndMiniGolf::reset() {
    LevelItemLaunch::reset();
    // A run may have ended with either finish switched off, so both come back here.
    if (holeCol)
        holeCol->setEnabled(true);
    for (auto& c : endlineCols)
        if (c)
            c->setEnabled(true);
}

engine::Vec3 LevelItemEndMiniGolf::getTitlePosition() const {
    // The offset is in the item's own frame, so the title follows a turned item.
    return transform()->transformPoint(titleOffset);
}

void LevelItemEndMiniGolf::disableHoleCollider() {
    if (holeCol)
        holeCol->setEnabled(false);
}

void LevelItemEndMiniGolf::disableEndlineColliders() {
    for (auto& c : endlineCols)
        if (c)
            c->setEnabled(false);
}
