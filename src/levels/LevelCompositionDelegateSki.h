#pragma once
#include <vector>

#include "engine/math/Vec2.h"
#include "framework/ColorModel.h"
#include "levels/LevelCompositionDelegate.h"

class Collectible;
class ObstacleCatalog;

// The downhill composer: a colour switcher after a random number of items, and every other pick made
// here, from the obstacles of the given catalogues that fit the colour of the last switcher.
class LevelCompositionDelegateSki : public LevelCompositionDelegate {
public:
    // Rows belong to the mode template and are changed in place.
    std::vector<EndlessObstacleScheduleEntry>* switchers = nullptr;
    engine::Vec2 switcherItemModulusRange{1.0f, 1.0f};
    std::vector<EndlessObstacleScheduleEntry*> viableEntries;
    // The switchers of the rows that came due in this call.
    std::vector<Collectible*> sortedSwitchers;
    // Items until the next switcher; negative means not drawn yet.
    int obstaclesUntilSwitcher = -1;
    std::vector<ObstacleCatalog*> obstacleCatalogs;
    // Endless obstacles of those catalogues, by endless start.
    std::vector<LevelItem*> sortedObstacles;
    int lastDifficulty = -1;
    // How many of sortedObstacles are open at lastDifficulty.
    int obstaclesForDifficulty = 0;
    int starProgress = 0;
    int itemProgress = 0;
    ColorModel::Preset currColorPreset = ColorModel::Preset::None;

    void setSwitchers(std::vector<EndlessObstacleScheduleEntry>* rows) { switchers = rows; }
    void setSwitcherModulusRange(engine::Vec2 range) { switcherItemModulusRange = range; }
    void setColorPreset(ColorModel::Preset preset) { currColorPreset = preset; }
    // The catalogues of the given templates, in order; a template without one is skipped.
    void setObstacles(const std::vector<engine::GameObject*>& catalogTemplates);

    void init(LevelLayoutDelegate* newLayout, bool isEditMode) override { resetToStart(); }
    void resetToStart() override;
    engine::GameObject* getEndlessCompositionItem(int spawnedStars, int spawnedItems, int highScore) override;

    void checkSwitchersItemMod(int from, int to);
    void approveItemSwitcher(int itemNumber);
    // A switcher of the due rows whose colours differ from the last one placed, or none.
    engine::GameObject* getSwitcher();
    engine::GameObject* randomObstacle(int difficulty);
    void prepareObstacles();
    void updateSortedObstacles(int difficulty);

private:
    bool mWarnedSameColors = false;
};
