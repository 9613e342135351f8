#pragma once
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Vec3.h"
#include "framework/ColorModel.h"

class Collectible;
class ILevelLayoutGameDelegate;
class LevelCompositionDelegate;
class LevelItem;
class LevelLayoutDelegate;

// The game scene's level builder. For now it places the level's start item under the obstacle parent;
// the fixed levels and endless spawning join it with the level files.
class LevelLayoutModel : public engine::Behaviour {
public:
    // The model of the loaded game scene; none elsewhere.
    static inline engine::Ref<LevelLayoutModel> Instance;

    std::shared_ptr<LevelLayoutDelegate> layout;
    std::shared_ptr<LevelCompositionDelegate> composer;
    engine::Ref<ILevelLayoutGameDelegate> gameDelegate;

    engine::Ref<engine::GameObject> levelParent;
    engine::Ref<engine::GameObject> startItemPrefab;

    template <class F> static void fields(F& f) {
        f("levelParent", &LevelLayoutModel::levelParent);
        f("startItemPrefab", &LevelLayoutModel::startItemPrefab);
    }

    void awake() override;
    void onDestroy() override;

    // Builds the level: places the start item once.
    void spawnLevel();
    // Restart of the placed level; nothing placed here re-rolls yet.
    void Reset() {}
    // One endless spawn step; there is no endless spawning yet.
    void nudgeEndlessObstacles() {}
    void addCatalogPrefabs(const std::vector<engine::Ref<engine::GameObject>>& prefabs);
    // The first colour switcher after the item; none while no items are sorted here.
    Collectible* getNextSwitcher(LevelItem* item) { return nullptr; }
    // The colour needed after an item: None while nothing follows.
    ColorModel::Preset getNextColor(LevelItem* item) { return ColorModel::Preset::None; }
    void blockItemsWithColor(ColorModel::Preset preset);
    // The item's index among the active items over their count; 0 for an item not among them.
    float calculateItemProgress(LevelItem* item) { return 0.0f; }
    // No safe items yet: the item's position, else the given position.
    engine::Vec3 getSafeLocation(engine::Vec3 fromPos, LevelItem* fromItem);

    ColorModel::Preset blockedColor = ColorModel::Preset::None;
    std::vector<engine::Ref<engine::GameObject>> catalogs;

private:
    engine::Ref<engine::GameObject> mStartItem;
};
