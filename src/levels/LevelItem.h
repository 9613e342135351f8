#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "framework/ColorModel.h"
#include "framework/ManagedUpdateController.h"
#include "levels/LevelLayoutLoader.h"
#include "obstacles/DTO.h"
#include "obstacles/IColorControl.h"
#include "obstacles/IFadeControl.h"
#include "obstacles/ILevelItem.h"
#include "obstacles/IRangeControl.h"
#include "obstacles/ISpeedControl.h"
#include "obstacles/ObstacleAnimBase.h"

namespace engine {
class Camera;
class Collider2D;
class Collision2D;
class VisibilityGroup;
} // namespace engine
class Collectible;
class ObstacleAnimTrigger;

// The unit a level is made of: the component at the root of every placed level element. It carries
// what the layout needs to place it, switches its subtree in and out of range, and keeps the
// process-wide list of enabled items that play resets, pauses and recolours at once.
class LevelItem : public ILevelItem, public IManagedFixedUpdate {
public:
    // The colour the item forces; a sliding ball of this colour passes through the item.
    ColorModel::Preset endlessForceSwitch = ColorModel::Preset::None;

    // ---- animation stepping ----
    // Records of the colour obstacles below the item; each part appends its own at its first enable.
    std::vector<Kestrune::Data::DTO> ColorObstacleDTOs;
    // Speed factor handed to every speed control below the item.
    float speed = 1.0f;
    ObstacleAnimBase::Difficulty difficulty = ObstacleAnimBase::Difficulty::Easy;
    float localRandom = 0.0f;
    // Cleared on items nested in another item: the outermost item drives the whole subtree.
    bool speedControlUpdateAllowed = true;
    // Every speed control below the item, inactive ones included, in ascending hierarchy score.
    std::vector<engine::Ref<ISpeedControl>> speedControls;
    std::vector<engine::Ref<IRangeControl>> rangeControls;
    std::vector<engine::Ref<IColorControl>> colorControls;

    // ---- placement, endless data, range and the active list ----
    // Designer labels, copied by copyFrom and read by nothing else.
    std::string spawnName;
    std::string catalogGroup;
    // Endless play puts a star just before the item.
    bool endlessForceStar = false;
    // Endless window: pickable once the difficulty counter reaches x, and while below y when y > 0.
    engine::Vec2 endlessStartEnd{0.0f, -1.0f};
    // Endless tiering: Easy up to x, Medium up to y, Hard beyond (Easy when y <= 0).
    engine::Vec2 endlessMediumHard{10.0f, 20.0f};
    bool endlessAvailable = false;
    bool endlessCanReverse = false;
    bool canReverseEndlessOnly = false;
    bool endlessCanFlip = false;
    bool canFlipEndlessOnly = false;
    // A safe zone for respawns.
    bool isSafe = false;
    // Extent along the layout direction, in world units.
    float size = 6.0f;
    // Margin added to the radius of the visibility sphere.
    float cullingBuffer = 1.0f;
    bool inRange = true;
    // The level file's "customDiff", for the mode rules.
    float customDifficulty = 0.0f;
    // Pose given by the level file.
    engine::Vec3 startPos{0.0f, 0.0f, 0.0f};
    engine::Vec3 startAngles{0.0f, 0.0f, 0.0f};
    engine::Vec3 startScale{1.0f, 1.0f, 1.0f};
    engine::Ref<engine::Transform> mTransform;
    // Every fade control below the item, inactive ones included, gathered at the first frame.
    std::vector<engine::Ref<IFadeControl>> fadeControls;
    // Every animation trigger below the item, inactive ones included, gathered at the first frame.
    std::vector<engine::Ref<ObstacleAnimTrigger>> triggers;
    // The enclosing item of a collectible that pivot, gravity and ocean items own.
    engine::Ref<LevelItem> itemParent;
    engine::Vec3 cullPos{0.0f, 0.0f, 0.0f};
    // Radius of the visibility sphere; -1 while there is none.
    float cullRad = -1.0f;
    bool reversed = false;
    bool flipped = false;
    bool switcherDisabled = false;
    // The first colour switcher and every star below the item, found when it is created.
    engine::Ref<Collectible> collectSwitch;
    std::vector<engine::Ref<Collectible>> collectStars;
    // The colour-obstacle records are in the partition's tree while the partition sees the item.
    bool switcher = false;
    // The item's own record for the partition's level-item tree.
    Kestrune::Data::DTO levelItemDTO;

    // Every enabled item, in order of enabling; sorted by height only on request.
    static inline std::vector<LevelItem*> ActiveItems;
    static inline bool ActiveItemsSorted = false;

    // The level element a part inside it named (every level element is a LevelItem).
    static LevelItem* of(ILevelItem* item) { return dynamic_cast<LevelItem*>(item); }

    template <class F> static void fields(F& f) {
        f("spawnName", &LevelItem::spawnName);
        f("catalogGroup", &LevelItem::catalogGroup);
        f("endlessForceSwitch", &LevelItem::endlessForceSwitch);
        f("endlessForceStar", &LevelItem::endlessForceStar);
        f("endlessStartEnd", &LevelItem::endlessStartEnd);
        f("endlessMediumHard", &LevelItem::endlessMediumHard);
        f("endlessAvailable", &LevelItem::endlessAvailable);
        f("endlessCanReverse", &LevelItem::endlessCanReverse);
        f("canReverseEndlessOnly", &LevelItem::canReverseEndlessOnly);
        f("endlessCanFlip", &LevelItem::endlessCanFlip);
        f("canFlipEndlessOnly", &LevelItem::canFlipEndlessOnly);
        f("isSafe", &LevelItem::isSafe);
        f("size", &LevelItem::size);
        f("speed", &LevelItem::speed);
        f("cullingBuffer", &LevelItem::cullingBuffer);
        f("difficulty", &LevelItem::difficulty);
        f("customDifficulty", &LevelItem::customDifficulty);
        f("itemParent", &LevelItem::itemParent);
    }

    LevelItem();
    ~LevelItem() override;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    // Applies the difficulty, takes over the animations below the item and paints its parts.
    void start() override;
    void onDestroy() override;
    // One physics step of the item's animations, parents before children.
    void ManagedFixedUpdate() override;

    // Mode items override these four to add their own rule to the common one.
    virtual void applyDifficulty(ObstacleAnimBase::Difficulty diff, float randomVal);
    void setSpeed(float newSpeed);
    virtual void updateColors();
    virtual void setAnimationsActive(bool enable) { speedControlUpdateAllowed = enable; }

    virtual bool isStart() const { return false; }
    virtual bool isEnd() const { return false; }
    // Hooks of the subclasses: the item became inactive, became active, finished its first frame.
    virtual void disableInstance() {}
    virtual void enableInstance() {}
    virtual void startInstance() {}

    virtual engine::Vec3 getPosition() const;
    virtual engine::Vec3 getPositionEnd(engine::Vec3 layoutDir) const;
    virtual engine::Vec3 getPositionStart(engine::Vec3 layoutDir) const;
    // Puts the item's centre half its size along layoutDir past startPos; answers the new position.
    virtual engine::Vec3 setPosition(engine::Vec3 startPos, engine::Vec3 layoutDir);
    virtual void gatherCollectibles();
    // Removes the item's colour switcher (it starts with the colour it has), and brings it back.
    virtual void hideSwitcher();
    virtual void resetSwitcher();
    // Whether the layout places the item by its bottom edge (the level layout model decides; false
    // without one).
    virtual bool useBottomPivot();
    virtual void pauseItem() {}
    virtual void unpauseItem() {}
    // A visibility sphere on the camera around the item; the item stays out of range until seen.
    virtual void setCullingGroup(engine::Camera* camera);
    // In range while the camera's band of heights (low, high) and the item's band overlap.
    virtual void checkVisibleBounds(engine::Camera* camera, engine::Vec2 camBounds, float tolerance);
    virtual void setInRange();
    virtual void setOutOfRange();
    // Restores the item for a new attempt: opaque, colours re-applied, in range unless a visibility sphere
    // decides, triggers re-armed.
    virtual void reset();
    // Hands the alpha to every fade control below the item.
    virtual void setAlpha(float newAlpha);
    // Restores the animations (and the triggers that ask for it) after a continue.
    virtual void resetFromContinue();
    // The square of side `size` around the item, for endless removal.
    virtual void getEndlessBounds(engine::Vec2& boundMin, engine::Vec2& boundMax) const;
    // Applies a level-file entry; subclasses call this first and then read their own members.
    virtual void updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry);
    // Copies the designer data of another item (not the endless-only flags, not run-time state).
    virtual void copyFrom(const LevelItem& other);

    bool containsPosition(engine::Vec3 pos) const;
    void resetAnimations();
    // Every active collectible below the item (the item itself included when it is one).
    std::vector<Collectible*> returnCollectibles() const;
    // Endless tiering by the difficulty counter; the random value is scaled into minEasyRange for
    // Easy. Applied only when tier or value changed.
    void setDifficulty(int difficultyLevel, float randomVal, float minEasyRange);
    // 2 Hard, 1 Medium, anything else Easy; applied only when the tier changed.
    void setDifficultyTier(int difficultyTier, float randomVal);
    // The spatial partition's notices for the items nearest the ball: the colour-obstacle records go
    // into its tree once, and out again.
    void QuadTreeOnBecameVisible() override;
    void QuadTreeOnBecameInvisible() override;
    void addColorObstacleRecord(const Kestrune::Data::DTO& record) override {
        ColorObstacleDTOs.push_back(record);
    }
    // The spatial partition governs the current mode; the item then leaves its range alone.
    static bool isPartitioned();
    bool hasCullingGroup() const { return cullGroup != nullptr; }

    static void resetAll();
    static void resetAllOnContinue();
    static void updateAllColors();
    static void pauseAll();
    static void unpauseAll();
    // Sorts ActiveItems by height when it changed since the last sort.
    static void SortItems();
    // Ascending height (-1, 0, 1); equal within the smallest float.
    static int CompareItemHeight(const LevelItem* a, const LevelItem* b);
    static int CompareItemHeightInverted(const LevelItem* a, const LevelItem* b);
    // Ascending endless start, rounded to whole numbers.
    static int CompareItemSpawnLevel(const LevelItem* a, const LevelItem* b);

private:
    // Gathers and sorts the controls below the item; run once, at the item's start.
    void gatherControls();
    // The range controls on their first use (before the start, what is there by then).
    void gatherRangeControls();

    // The partition hears of the item one frame after it is enabled, once the layout has placed it.
    engine::Routine joinPartition();
    void joinActiveItems();
    void leaveActiveItems();
    void disposeCullingGroup();

    std::unique_ptr<engine::VisibilityGroup> cullGroup;
    bool mRangeControlsGathered = false;
};
