#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Vec2.h"
#include "framework/ColorModel.h"
#include "levels/EndlessScheduleEntries.h"
#include "levels/LevelCompositionDelegate.h"

class Collectible;
class ObstacleCatalog;

// The downhill course of endless ski: a colour switcher after a random number of items, and every
// other item picked here from the mode's catalogues, matching the colour of the last switcher.
class LevelCompositionDelegateSki : public LevelCompositionDelegate {
public:
    std::vector<EndlessObstacleScheduleEntry>* switchers = nullptr;
    // Items between switchers, both ends included (whole numbers).
    engine::Vec2 switcherItemModulusRange{1.0f, 1.0f};
    std::vector<EndlessObstacleScheduleEntry*> viableEntries;
    // Grows each time a row comes due, so that its switchers weigh more in later draws.
    std::vector<Collectible*> sortedSwitchers;
    int32_t obstaclesUntilSwitcher = -1;
    std::vector<ObstacleCatalog*> obstacleCatalogs;
    // Ascending by endless start.
    std::vector<LevelItem*> sortedObstacles;
    int32_t lastDifficulty = -1;
    // How many of sortedObstacles are open at lastDifficulty.
    int32_t obstaclesForDifficulty = 0;
    int32_t starProgress = 0;
    int32_t itemProgress = 0;
    ColorModel::Preset currColorPreset = ColorModel::Preset::None;

    void setObstacles(const std::vector<engine::Ref<engine::GameObject>>& catalogTemplates);
    void setSwitchers(std::vector<EndlessObstacleScheduleEntry>* rows) { switchers = rows; }
    void setSwitcherModulusRange(engine::Vec2 range) { switcherItemModulusRange = range; }
    void setColorPreset(ColorModel::Preset preset) { currColorPreset = preset; }

    void init(LevelLayoutDelegate* newLayout, bool isEditMode) override { resetToStart(); }
    void resetToStart() override;
    engine::GameObject* getEndlessCompositionItem(int spawnedStars, int spawnedItems, int highScore) override;

    void checkSwitchers(int newItemCount, int newStarCount) {
        checkSwitchersItemMod(itemProgress, newItemCount);
    }
    void checkSwitchersItemMod(int startCount, int newCount);
    void approveItemSwitcher(int itemNumber);
    engine::GameObject* getSwitcher();
    engine::GameObject* randomObstacle(int difficulty);
    void prepareObstacles();
    void updateSortedObstacles(int difficulty);
};
