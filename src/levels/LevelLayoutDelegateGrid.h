#pragma once
#include "levels/LevelLayoutDelegate.h"

// The layout of the free-arrangement modes (the brick family and the like): in play every item
// keeps the position, rotation and scale its level-file entry gave it. It never asks for endless
// items and turns the range checks off. In the editor it records each item as it stands, with the
// position snapped to the grid.
class LevelLayoutDelegateGrid : public LevelLayoutDelegate {
public:
    engine::Vec3 gridSize{0.1f, 0.1f, 1.0f};
    bool editorMode = false;

    void init(bool isEditMode) override { editorMode = isEditMode; }
    void setStartPosition(float) override {}
    bool checkOutOfRangeObstacles() override { return false; }
    float outOfRangeTolerance() override { return 0.0f; }
    void updateStartPos() override {}
    void resetToStart() override {}
    engine::Vec3 getCurrentPos() override { return {}; }
    void placeNextItem(LevelItem* item, const std::vector<LevelItem*>& activeItems, int index,
                       int total) override;
    bool forceSavePos() override { return true; }
    bool forceSaveRot() override { return false; }
    bool readyForNewEndlessItem(PrismhopCamera*) override { return false; }
    bool controlEndlessRemove() override { return false; }
    int countEndlessItemsToRemove(PrismhopCamera*, const std::vector<LevelItem*>&,
                                  ILevelLayoutGameDelegate*) override {
        return 0;
    }
    bool autoSpawnSwitcher() override { return false; }
    bool autoSpawnGaps() override { return false; }
    bool autoSpawnStar() override { return false; }
    bool shouldSortItemsByHeight() override { return false; }
    bool shouldSortItemsInverted() override { return false; }
    bool usesBottomPivot(LevelItem*) override { return false; }
    bool usesLeftPivot(LevelItem*) override { return false; }
    bool updateInRangeEndless() override { return false; }

    // Each axis to the nearest multiple of its spacing, halves to the even neighbour.
    engine::Vec3 getGridPosition(engine::Vec3 startPos) const;
};
