#pragma once
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "levels/LevelLayoutDelegateVectorStack.h"

// The gravity mode's course: each item stands on the end of the one before, so the path bends with
// every tilted item. In endless play an untilted gravity or launch item turns 45 or 90 degrees (or
// not at all) from the last heading, never back toward the middle of what has been built. Items come
// and go by a circle around the camera, since the course may run in any direction.
class LevelLayoutDelegateGravity : public LevelLayoutDelegateVectorStack {
public:
    float lastAngle = 0.0f;
    float endlessObstacleBuffer = 5.0f;
    float tiltSkipChance = 0.2f;
    engine::Vec2 tiltRangeEndless{46.0f, 95.0f};
    bool canUseRandomAngles = true;
    float randomAngleStepSizeEndless = 45.0f;
    // The last random heading's outward circle, bounds and limits, for debugging a course.
    engine::Vec3 lastRandomPos, lastRandomNormal, lastRandomBoundMin, lastRandomBoundMax, lastRandomTiltPos;
    float lastRandomRad = 0.0f;
    engine::Vec2 lastRandomTiltLimits;

    struct Turn {
        float angle;
        // Relative to the last heading.
        float lower, upper;
    };
    // The heading after a drawn turn r (signed degrees) from lastHeading, the path's outward heading
    // being outward: the turn is kept within tiltMax of the outward heading and taken in whole steps.
    static Turn clampTurn(float lastHeading, float outward, float r, float tiltMax, float step);

    void placeNextItem(LevelItem* item, const std::vector<LevelItem*>& activeItems, int index,
                       int total) override;
    bool readyForNewEndlessItem(PrismhopCamera* cam) override;
    bool controlEndlessRemove() override { return true; }
    int countEndlessItemsToRemove(PrismhopCamera* cam, const std::vector<LevelItem*>& items,
                                  ILevelLayoutGameDelegate* gameDelegate) override;
    bool shouldSortItemsByHeight() override { return false; }

    void alignItem(LevelItem* item, const std::vector<LevelItem*>& activeItems);
    float getRandomAngleEndless(float lastHeading, const std::vector<LevelItem*>& activeItems);
};
