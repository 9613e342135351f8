#pragma once
#include "engine/math/Vec2.h"
#include "levels/LevelLayoutDelegateVectorStack.h"

// The aimed modes' course: each launch item stands on the end of the one before, tilted at random
// when its level entry gives it no tilt, so that the path winds upward.
class LevelLayoutDelegateLaunch : public LevelLayoutDelegateVectorStack {
public:
    float endlessObstacleBuffer = 5.0f;
    engine::Vec2 tiltRange{-30.0f, 30.0f};
    // Launch items still to be placed with their own tilt; a restart gives back skipTiltMax.
    int skipTilt = 0;
    int skipTiltMax = 0;

    void setSkipTilt(int newSkipTilt) { skipTilt = skipTiltMax = newSkipTilt; }
    void setTiltRange(engine::Vec2 newRange) { tiltRange = newRange; }

    void resetToStart() override {
        LevelLayoutDelegateVectorStack::resetToStart();
        skipTilt = skipTiltMax;
    }
    bool readyForNewEndlessItem(PrismhopCamera* cam) override;

protected:
    void alignItem(LevelItem* item) override;
    // A node collectible marks where its stretch begins, so it takes the waiting stars along too.
    bool releasesWaiting(LevelItem* item) override;
};

// The mini-golf course: as the launch course, kept in the order of the level file.
class LevelLayoutDelegateLaunchMultipath : public LevelLayoutDelegateLaunch {
public:
    bool shouldSortItemsByHeight() override { return false; }
};
