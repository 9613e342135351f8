#pragma once
#include "levels/LevelLayoutDelegateStackVertVariants.h"
#include "levels/LevelLayoutDelegateVectorStack.h"

// The underwater climb: items follow their tilt upward like the launch course, while collectibles
// float centred in the stretch they take up.
class LevelLayoutDelegateOcean : public LevelLayoutDelegateVectorStack {
public:
    float endlessObstacleBuffer = 5.0f;

    void placeNextItem(LevelItem* item, const std::vector<LevelItem*>& activeItems, int index,
                       int total) override;
    bool readyForNewEndlessItem(PrismhopCamera* cam) override;
    bool autoSpawnSwitcher() override { return true; }
    bool usesBottomPivot(LevelItem* forItem) override;
};

// The deep-sea descent: straight down from 7, each item hanging below the one before, collectibles
// centred in their stretch.
class LevelLayoutDelegateOceanInvert : public LevelLayoutDelegateStackVertInverted {
public:
    LevelLayoutDelegateOceanInvert() { initPos = startPos = 7.0f; }

    void placeNextItem(LevelItem* item, const std::vector<LevelItem*>& activeItems, int index,
                       int total) override;
    bool autoSpawnGaps() override { return false; }
    bool autoSpawnStar() override { return false; }
    bool usesBottomPivot(LevelItem* forItem) override;
};
