#pragma once
#include <memory>

#include "levels/LevelLayoutDelegate.h"
#include "levels/LevelLayoutStyle.h"

// The vertical stacks that differ from the classic one only in direction, start, buffer, endless
// answers and small placement details.

// Upward without gaps or switchers between endless items (stars still come): the freedom family, whose
// own switchers come back.
class LevelLayoutDelegateStackVertNoGap : public LevelLayoutDelegateStackVert {
public:
    bool autoSpawnSwitcher() override { return false; }
    bool autoSpawnGaps() override { return false; }
};

// Downward from 10: each item centred below the one before.
class LevelLayoutDelegateStackVertInverted : public LevelLayoutDelegateStackVert {
public:
    LevelLayoutDelegateStackVertInverted() { initPos = startPos = 10.0f; }

    bool shouldSortItemsInverted() override { return true; }
    void placeNextItem(LevelItem* item, const std::vector<LevelItem*>& activeItems, int index,
                       int total) override {
        stackItem(item, editorMode, -1.0f);
    }
    // Ready until the bottom of the course passes the buffer below the view (strictly).
    bool readyWithin(engine::Vec2 visible) override { return maxPos > visible.x - endlessObstacleBuffer; }
};

// Upward from -3 under a camera that climbs by itself: the view, not the ball, decides what is added
// (up to obstacleCameraBuffer above it) and what has been passed.
class LevelLayoutDelegateStackVertConstantMotion : public LevelLayoutDelegateStackVert {
public:
    float obstacleCameraBuffer = 0.0f;

    LevelLayoutDelegateStackVertConstantMotion() { initPos = startPos = -3.0f; }

    // No edit capture: the flag is ignored.
    void init(bool isEditMode) override { LevelLayoutDelegateStackVert::init(false); }
    void placeNextItem(LevelItem* item, const std::vector<LevelItem*>& activeItems, int index,
                       int total) override {
        stackItem(item, false, 1.0f);
    }
    bool readyWithin(engine::Vec2 visible) override { return maxPos <= visible.y + obstacleCameraBuffer; }
    bool autoSpawnGaps() override { return false; }
    bool autoSpawnStar() override { return false; }
    bool updateInRangeEndless() override { return true; }
    bool controlEndlessRemove() override { return true; }
    // The items that fell below the view go, so that a long run's item list stays bounded.
    int countEndlessItemsToRemove(PrismhopCamera* cam, const std::vector<LevelItem*>& items,
                                  ILevelLayoutGameDelegate* gameDelegate) override;
};

// The constant-motion stack where each item's level-file position is an offset from its place: x and z
// move it aside and in depth, y moves it and every later item.
class LevelLayoutDelegateStackVertConstantMotionMultipath
    : public LevelLayoutDelegateStackVertConstantMotion {
public:
    void placeNextItem(LevelItem* item, const std::vector<LevelItem*>& activeItems, int index,
                       int total) override;
};

// Downward from 3 under a camera that descends by itself.
class LevelLayoutDelegateStackVertConstantMotionInverted : public LevelLayoutDelegateStackVertInverted {
public:
    LevelLayoutDelegateStackVertConstantMotionInverted() { initPos = startPos = 3.0f; }

    bool autoSpawnGaps() override { return false; }
    bool autoSpawnStar() override { return false; }
    bool updateInRangeEndless() override { return true; }
};

// The descending stack without switchers between endless items, which removes what rose above the view.
class LevelLayoutDelegateStackVertConstantMotionInvertedNoSwitch
    : public LevelLayoutDelegateStackVertConstantMotionInverted {
public:
    bool autoSpawnSwitcher() override { return false; }
    bool controlEndlessRemove() override { return true; }
    int countEndlessItemsToRemove(PrismhopCamera* cam, const std::vector<LevelItem*>& items,
                                  ILevelLayoutGameDelegate* gameDelegate) override;
};

// The vertical stack of a style; any other style gives the classic stack.
std::shared_ptr<LevelLayoutDelegateStackVert> makeStackLayoutDelegate(LevelLayoutStyle style);
