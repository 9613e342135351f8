#pragma once
#include "levels/LevelLayoutDelegateVectorStack.h"

// Sideways courses: each item's left end on the cursor, the cursor moved right along the item.
class LevelLayoutDelegateStackHorizontal : public LevelLayoutDelegateVectorStack {
public:
    // How far right of the view items are added; the mode sets it.
    float obstacleCameraBuffer = 0.0f;

    LevelLayoutDelegateStackHorizontal() {
        startPos = {-3.0f, 0.0f, 0.0f};
        layoutDir = {1.0f, 0.0f, 0.0f};
    }

    bool readyForNewEndlessItem(PrismhopCamera* cam) override;
    bool controlEndlessRemove() override { return true; }
    // The items left of the view go, so that a long run's item list and pools stay bounded.
    int countEndlessItemsToRemove(PrismhopCamera* cam, const std::vector<LevelItem*>& items,
                                  ILevelLayoutGameDelegate* gameDelegate) override;
    bool autoSpawnSwitcher() override { return true; }
    bool shouldSortItemsByHeight() override { return false; }
    bool usesBottomPivot(LevelItem* forItem) override { return false; }
    bool usesLeftPivot(LevelItem* forItem) override { return true; }
    bool updateInRangeEndless() override { return true; }
};

// The sideways course whose level-file positions are offsets: each item stands startPos past the
// cursor, and the offset carries on to every later item.
class LevelLayoutDelegateStackHorizontalMultipath : public LevelLayoutDelegateStackHorizontal {
public:
    void placeNextItem(LevelItem* item, const std::vector<LevelItem*>& activeItems, int index,
                       int total) override;
};
