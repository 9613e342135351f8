#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vec3.h"
#include "levels/LevelLayoutDelegate.h"

// The stacks whose cursor is a point: each item's pivot goes on the cursor and the cursor moves along
// the item's own layout direction, so that a tilted or scaled item carries the rest of the course
// with it. The launch, horizontal and ocean layouts differ from it in direction, tilt and details.
class LevelLayoutDelegateVectorStack : public LevelLayoutDelegate {
public:
    bool editorMode = false;
    float initPos = -3.0f;
    engine::Vec3 startPos{0.0f, -3.0f, 0.0f};
    engine::Vec3 maxPos;
    engine::Vec3 layoutDir{0.0f, 1.0f, 0.0f};
    // Items of no size waiting for the next placed item's position; the layout model owns them.
    std::vector<engine::Ref<LevelItem>> alignObstacles;

    void init(bool isEditMode) override;
    void setStartPosition(float newStart) override { initPos = newStart; }
    bool checkOutOfRangeObstacles() override { return true; }
    float outOfRangeTolerance() override { return 3.0f; }
    void updateStartPos() override { startPos = maxPos; }
    // The waiting items belonged to the course a restart removes.
    void resetToStart() override {
        maxPos = startPos;
        alignObstacles.clear();
    }
    engine::Vec3 getCurrentPos() override { return maxPos; }
    void placeNextItem(LevelItem* item, const std::vector<LevelItem*>& activeItems, int index,
                       int total) override;
    bool forceSavePos() override { return false; }
    bool forceSaveRot() override { return false; }
    bool controlEndlessRemove() override { return false; }
    int countEndlessItemsToRemove(PrismhopCamera* cam, const std::vector<LevelItem*>& items,
                                  ILevelLayoutGameDelegate* gameDelegate) override {
        return 0;
    }
    bool autoSpawnSwitcher() override { return false; }
    bool autoSpawnGaps() override { return false; }
    bool autoSpawnStar() override { return false; }
    bool shouldSortItemsByHeight() override { return true; }
    bool shouldSortItemsInverted() override { return false; }
    bool usesBottomPivot(LevelItem* forItem) override { return true; }
    bool usesLeftPivot(LevelItem* forItem) override { return false; }
    bool updateInRangeEndless() override { return false; }

    // The item's layout direction in the world, after its rotation and scale.
    engine::Vec3 worldDirection(LevelItem* item) const;

protected:
    // The item's world rotation; the launch layouts add a random tilt.
    virtual void alignItem(LevelItem* item);
    // Whether a placed item takes the waiting items to its position.
    virtual bool releasesWaiting(LevelItem* item);
    // The pivot at the cursor, the cursor moved along the item; a sized item answers true.
    bool placeAlong(LevelItem* item, engine::Vec3 pivotOffset, engine::Vec3 advanceOffset);
    void updatePendingObstacles(LevelItem* item, bool alignToNext);
};
