#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Vec3.h"
#include "framework/ColorModel.h"
#include "framework/PrefabPool.h"
#include "levels/ILevelItemManager.h"
#include "levels/ILevelLayoutGameDelegate.h"

class Collectible;
class ILevelLayoutGameDelegate;
class LevelCompositionDelegate;
class LevelItem;
class LevelLayoutDelegate;
class ModeLevelCatalog;
class ObstacleCatalog;
class PrismhopCamera;

// The game scene's level builder. A fixed level is read from the file the mode's level catalogue
// gives, one catalogue template per entry; endless play grows the course one item per frame while
// the ball climbs. Every placed item comes from the model's pool and is a child of the model's
// object; the model answers the game and the modes about the placed items: the next switcher and
// colour, neighbours, progress, and where a ball may safely come back after a continue.
//
// LevelLayoutModel.cpp holds set-up, the fixed build and the queries; LevelLayoutModelEndless.cpp the
// endless spawner.
class LevelLayoutModel : public engine::Behaviour, public ILevelItemManager {
public:
    // The model of the loaded game scene; none elsewhere.
    static inline engine::Ref<LevelLayoutModel> Instance;

    std::vector<engine::Ref<ObstacleCatalog>> catalogs;
    engine::Ref<PrismhopCamera> mCam;
    engine::Ref<ILevelLayoutGameDelegate> gameDelegate;
    float obstacleBuffer = 5.0f;
    float minEndlessEasySetting = 0.0f;
    float safeRespawnPosition = 0.3f;
    engine::Vec3 layoutDir{0.0f, 1.0f, 0.0f};
    int spawnedItems = 0;
    int spawnedStars = 0;
    bool spawnedHighScoreLine = false;
    engine::Ref<engine::Transform> mTransform;
    engine::Ref<LevelItem> startItem;
    ColorModel::Preset startColor = ColorModel::Preset::None;
    engine::Ref<ModeLevelCatalog> activeLevelCatalog;
    bool activeItemsSorted = false;
    // Empty until a level is built.
    std::vector<LevelItem*> activeItems;
    std::vector<LevelItem*> sortedObstacles;
    int lastDifficulty = -1;
    int obstaclesForDifficulty = 0;
    std::string catalogNameGapSM = "gap-small";
    std::string catalogNameGapMD = "gap";
    std::string catalogNameGapLG = "gap-big";
    int gapLargeLevel = 2;
    int gapMedLevel = 5;
    int gapSmallLevel = 10;
    bool isEndless = false;
    ColorModel::Preset blockSpawningColor = ColorModel::Preset::None;
    ColorModel::Preset lastSwitcher = ColorModel::Preset::None;
    bool showHighScore = true;
    int modeHighScore = 0;
    bool readyInternal = false;
    bool readyExternal = false;
    bool forceReverse = false;
    bool forceItemFlip = false;
    bool useScaleToFlip = true;
    float inRangeBuffer = 3.0f;
    std::unique_ptr<PrefabPool> prefabPool;
    std::shared_ptr<LevelLayoutDelegate> layout;
    std::shared_ptr<LevelCompositionDelegate> composer;

    template <class F> static void fields(F& f) {
        f("catalogs", &LevelLayoutModel::catalogs);
        f("obstacleBuffer", &LevelLayoutModel::obstacleBuffer);
        f("minEndlessEasySetting", &LevelLayoutModel::minEndlessEasySetting);
        f("safeRespawnPosition", &LevelLayoutModel::safeRespawnPosition);
        f("catalogNameGapSM", &LevelLayoutModel::catalogNameGapSM);
        f("catalogNameGapMD", &LevelLayoutModel::catalogNameGapMD);
        f("catalogNameGapLG", &LevelLayoutModel::catalogNameGapLG);
        f("gapLargeLevel", &LevelLayoutModel::gapLargeLevel);
        f("gapMedLevel", &LevelLayoutModel::gapMedLevel);
        f("gapSmallLevel", &LevelLayoutModel::gapSmallLevel);
        f("showHighScore", &LevelLayoutModel::showHighScore);
        f("forceReverse", &LevelLayoutModel::forceReverse);
        f("forceItemFlip", &LevelLayoutModel::forceItemFlip);
        f("useScaleToFlip", &LevelLayoutModel::useScaleToFlip);
        f("inRangeBuffer", &LevelLayoutModel::inRangeBuffer);
    }

    void awake() override;
    void start() override;
    void onDestroy() override;

    // ---- set-up ----
    void setLevelCatalog(ModeLevelCatalog* newCat);
    // The game's request to build the level; whichever of this and the level catalogue (or, in
    // endless play, the model's first frame) comes second builds it.
    void spawnLevel();
    void setGameDelegate(ILevelLayoutGameDelegate* del) { gameDelegate = del; }
    void setLayoutDelegate(std::shared_ptr<LevelLayoutDelegate> del) { layout = std::move(del); }
    void setCompositionDelegate(std::shared_ptr<LevelCompositionDelegate> del) { composer = std::move(del); }
    void addCatalogPrefabs(const std::vector<engine::Ref<engine::GameObject>>& prefabs);
    void addCatalog(ObstacleCatalog* catalog);
    void blockItemsWithColor(ColorModel::Preset colorType);
    void disableEndlessHighScore() { showHighScore = false; }

    // ---- look-ups: the first catalogue that has one ----
    engine::GameObject* findPrefab(const std::string& name) const;
    engine::GameObject* findPrefabStart() const;
    engine::GameObject* findPrefabEnd() const;
    engine::GameObject* findPrefabStar() const;
    engine::GameObject* findPrefabHighScore() const;
    engine::GameObject* findPrefabSwitch4() const;
    engine::GameObject* findPrefabSwitch3() const;
    engine::GameObject* findPrefabSwitchBlueGold() const;
    engine::GameObject* findPrefabSwitchBluePink() const;
    engine::GameObject* findPrefabSwitchBluePurple() const;
    engine::GameObject* findPrefabSwitchGoldPurple() const;
    engine::GameObject* findPrefabSwitchPinkGold() const;
    engine::GameObject* findPrefabSwitchPinkPurple() const;
    engine::GameObject* findPrefabSwitchBlue() const;
    engine::GameObject* findPrefabSwitchGold() const;
    engine::GameObject* findPrefabSwitchPurple() const;
    engine::GameObject* findPrefabSwitchPink() const;

    // ---- queries ----
    const std::vector<LevelItem*>& getAllItems() override;
    LevelItem* getNextItem(LevelItem* after) override;
    // The first item of the live layout after `after` (after the start when null) that `fits`; null
    // past the last item or with no layout live.
    template <class Fits> static LevelItem* nextItemWhere(LevelItem* after, Fits fits) {
        LevelLayoutModel* layout = Instance.get();
        if (!layout)
            return nullptr;
        LevelItem* item = after;
        while ((item = layout->getNextItem(item)))
            if (fits(item))
                return item;
        return nullptr;
    }
    LevelItem* getPrevItem(LevelItem* after) override;
    Collectible* getNextSwitcher(LevelItem* after) override;
    ColorModel::Preset getNextColor(LevelItem* after);
    float calculateItemProgress(LevelItem* item) const;
    int getSpawnedItems() const { return spawnedItems; }
    int getSpawnedStars() const { return spawnedStars; }
    bool layoutBottomPivot(LevelItem* item) const override;
    bool layoutLeftPivot(LevelItem* item) const;
    LevelItem* getSafeItemUnder(engine::Vec3 targetPos) const;
    engine::Vec3 getSafeZoneOver(engine::Vec3 targetPos, bool allowUnderIfInside) const;
    engine::Vec3 getSafeLocation(engine::Vec3 startPos, engine::Vec3 targetPos, bool allowBuffer) const;
    engine::Vec3 getSafeLocation(engine::Vec3 fromPos, LevelItem* fromItem) const;
    engine::Vec3 getSafeLocationFromItem(LevelItem* safeItem) const;

    // ---- restarts and colours ----
    void Reset();
    void updateColors();
    // One endless spawn step at once (the game calls it on a restart).
    void nudgeEndlessObstacles();
    void doFlip(LevelItem* item);
    void sortActiveItems();

    // ---- endless spawning ----
    void startEndless();
    void cleanupEndlessObstacles(bool restart);
    void spawnNewEndlessObstacles();
    engine::GameObject* randomObstacle(int difficulty);
    LevelItem* spawnPrefabIntoLevel(engine::GameObject* prefab);
    LevelItem* spawnEndlessPrefab(engine::GameObject* prefab, bool addStar);
    void prepareObstacles();
    void spawnItemSwitcher(LevelItem* item);
    void restoreNestedItems(LevelItem* item);

private:
    engine::GameObject* findSpecial(engine::GameObject* (ObstacleCatalog::*which)() const) const;
    void spawnLevelObstacles();
    void beginBuild();
    void takeEndlessSide();
    // The item of a pooled instance, placed under the model; none (logged, instance put away) without one.
    LevelItem* takeItem(engine::GameObject* prefab, std::optional<float> size = std::nullopt);
    void spawnCollectibles(LevelItem* item);
    void reverseItem(LevelItem* item);
    engine::Routine rangeRoutine();
    engine::Routine endlessRoutine();
    int bestScore() const;

    bool mBuilt = false;
    bool mRangeRunning = false;
};
