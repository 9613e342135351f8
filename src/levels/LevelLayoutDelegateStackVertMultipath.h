#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "levels/LevelLayoutDelegate.h"

// The stack that chains items along each item's own up direction, so that a tilted item turns the
// rest of the path. Items stand on their bottom, and an item's level-file position is an offset from
// the chain: x and z move it aside, y moves it and every later item. In endless play the enemy groups
// of the shooter may overlap the group before them by that group's allowance.
class LevelLayoutDelegateStackVertMultipath : public LevelLayoutDelegate {
public:
    float initPos = -3.0f;
    engine::Vec3 startPos{0.0f, -3.0f, 0.0f};
    engine::Vec3 maxPos{0.0f, 0.0f, 0.0f};
    engine::Vec3 layoutDir{0.0f, 1.0f, 0.0f};
    // Items waiting to take the position of the next placed item; the layout model owns them.
    std::vector<engine::Ref<LevelItem>> alignObstacles;
    float endlessObstacleBuffer = 5.0f;
    bool editorMode = false;
    float maxPreviousObstacleOverlap = 0.0f;
    // Items placed since creation or the last restart; init keeps it.
    int obstaclesSpawned = 0;

    void init(bool isEditMode) override;
    void setStartPosition(float newStart) override { initPos = newStart; }
    bool checkOutOfRangeObstacles() override { return true; }
    float outOfRangeTolerance() override { return 3.0f; }
    void updateStartPos() override { startPos = maxPos; }
    void resetToStart() override;
    engine::Vec3 getCurrentPos() override { return maxPos; }
    void placeNextItem(LevelItem* item, const std::vector<LevelItem*>& activeItems, int index,
                       int total) override;
    bool forceSavePos() override { return false; }
    bool forceSaveRot() override { return false; }
    bool readyForNewEndlessItem(PrismhopCamera* cam) override;
    // The readiness answer for a view spanning visible (lowest, highest y).
    virtual bool readyWithin(engine::Vec2 visible) const;
    bool controlEndlessRemove() override { return false; }
    int countEndlessItemsToRemove(PrismhopCamera* cam, const std::vector<LevelItem*>& items,
                                  ILevelLayoutGameDelegate* gameDelegate) override {
        return 0;
    }
    bool autoSpawnSwitcher() override { return false; }
    bool autoSpawnGaps() override { return false; }
    bool autoSpawnStar() override { return false; }
    bool shouldSortItemsByHeight() override { return false; }
    bool shouldSortItemsInverted() override { return false; }
    bool usesBottomPivot(LevelItem* forItem) override { return true; }
    bool usesLeftPivot(LevelItem* forItem) override { return false; }
    bool updateInRangeEndless() override { return false; }

protected:
    enum class SizeKind { Zero, Positive, Negative };
    static SizeKind sizeKind(float size);
    // Edit mode takes the item's placement as its start values.
    void captureEditPlacement(LevelItem* item) const;
    // Places the item by its size (a collectible waits for the next item) and moves the cursor.
    void chainItem(LevelItem* item);
    // A sized item that is not a collectible: placed at the cursor, which moves past it.
    virtual void placeSized(LevelItem* item);
    // +1 for the upward chain, -1 for the downward one.
    virtual float chainSign() const { return 1.0f; }

private:
    // The random lift or overlap of an endless enemy group that holds no collectible.
    void applyEndlessOverlap(LevelItem* item);
};

// The same chain built downward from 3: an item hangs below the cursor, and its own offset shifts
// the items after it.
class LevelLayoutDelegateStackVertMultipathInverted : public LevelLayoutDelegateStackVertMultipath {
public:
    LevelLayoutDelegateStackVertMultipathInverted() {
        initPos = 3.0f;
        startPos = {0.0f, 3.0f, 0.0f};
    }

    void resetToStart() override { maxPos = startPos; }
    void placeNextItem(LevelItem* item, const std::vector<LevelItem*>&, int, int) override {
        if (item)
            chainItem(item);
    }
    bool readyWithin(engine::Vec2 visible) const override;

protected:
    void placeSized(LevelItem* item) override;
    float chainSign() const override { return -1.0f; }
};
