#pragma once
#include <vector>

#include "levels/LevelLayoutDelegate.h"

class ILevelItemLineDelegate;

// The line modes' layout: pieces of track chained end to end, each turned to continue the heading
// at which the one before ended, so curved pieces make one smooth path. The end item stands at the
// end of the path; every other item keeps the place its level entry gives it.
class LevelLayoutDelegateLine : public LevelLayoutDelegate {
public:
    bool editorMode = false;
    float initPos = -3.0f;
    // Degrees at the end of the last track placed: 0 straight up, positive to the left.
    float lastAngle = 0.0f;
    engine::Vec3 startPos{0.0f, -3.0f, 0.0f};
    engine::Vec3 maxPos;
    engine::Vec3 layoutDir{0.0f, 1.0f, 0.0f};
    float endlessObstacleBuffer = 10.0f;

    void init(bool isEditMode) override;
    void setStartPosition(float newStart) override { initPos = newStart; }
    bool checkOutOfRangeObstacles() override { return true; }
    float outOfRangeTolerance() override { return 3.0f; }
    void updateStartPos() override { startPos = maxPos; }
    void resetToStart() override {
        lastAngle = 0.0f;
        maxPos = startPos;
    }
    engine::Vec3 getCurrentPos() override { return maxPos; }
    void placeNextItem(LevelItem* item, const std::vector<LevelItem*>& activeItems, int index,
                       int total) override;
    bool forceSavePos() override { return false; }
    bool forceSaveRot() override { return false; }
    bool readyForNewEndlessItem(PrismhopCamera* cam) override;
    bool controlEndlessRemove() override { return true; }
    int countEndlessItemsToRemove(PrismhopCamera* cam, const std::vector<LevelItem*>& items,
                                  ILevelLayoutGameDelegate* gameDelegate) override;
    bool autoSpawnSwitcher() override { return false; }
    bool autoSpawnGaps() override { return false; }
    bool autoSpawnStar() override { return false; }
    bool shouldSortItemsByHeight() override { return false; }
    bool shouldSortItemsInverted() override { return false; }
    bool usesBottomPivot(LevelItem* forItem) override { return true; }
    bool usesLeftPivot(LevelItem* forItem) override { return false; }
    bool updateInRangeEndless() override { return false; }

    void alignItem(LevelItem* item, const std::vector<LevelItem*>& activeItems, int index, int total);
};
