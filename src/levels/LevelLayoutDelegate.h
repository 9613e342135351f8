#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "framework/Anim.h"

class ILevelLayoutGameDelegate;
class LevelItem;
class PrismhopCamera;

// The strategy by which the level layout model places a mode's items one after another: a cursor
// where the next item starts, and in endless play the answers on when and what to add or remove.
class LevelLayoutDelegate {
public:
    virtual ~LevelLayoutDelegate() = default;

    virtual void init(bool isEditMode) = 0;
    virtual void setStartPosition(float newStart) = 0;
    virtual bool checkOutOfRangeObstacles() = 0;
    virtual float outOfRangeTolerance() = 0;
    virtual void updateStartPos() = 0;
    virtual void resetToStart() = 0;
    virtual engine::Vec3 getCurrentPos() = 0;
    // Where the next item of this size will stand, without placing it.
    virtual engine::Vec3 nextItemPosition(float size) { return getCurrentPos(); }
    // Called before the item joins activeItems, so the list holds the items placed before it.
    virtual void placeNextItem(LevelItem* item, const std::vector<LevelItem*>& activeItems, int index,
                               int total) = 0;
    virtual bool forceSavePos() = 0;
    virtual bool forceSaveRot() = 0;
    virtual bool readyForNewEndlessItem(PrismhopCamera* cam) = 0;
    virtual bool controlEndlessRemove() = 0;
    // Deactivates the items it removes, reports each, and answers how many.
    virtual int countEndlessItemsToRemove(PrismhopCamera* cam, const std::vector<LevelItem*>& items,
                                          ILevelLayoutGameDelegate* gameDelegate) = 0;
    virtual bool autoSpawnSwitcher() = 0;
    virtual bool autoSpawnGaps() = 0;
    virtual bool autoSpawnStar() = 0;
    virtual bool shouldSortItemsByHeight() = 0;
    virtual bool shouldSortItemsInverted() = 0;
    virtual bool usesBottomPivot(LevelItem* forItem) = 0;
    virtual bool usesLeftPivot(LevelItem* forItem) = 0;
    virtual bool updateInRangeEndless() = 0;

protected:
    // The item's world rotation becomes its start angles.
    static void alignToStartAngles(LevelItem* item);
    // Items waiting in pending take the place of the next item that is not a collectible; the item
    // joins them when it waits itself.
    static void alignPendingItems(std::vector<engine::Ref<LevelItem>>& pending, LevelItem* item,
                                  bool alignToNext);
    // ... or of the next item that releases them, as the layout decides.
    static void alignPendingItems(std::vector<engine::Ref<LevelItem>>& pending, LevelItem* item,
                                  bool alignToNext, bool releasesWaiting);
};

// The classic layout: items stacked upward along the vertical axis, each centred on it. An item of
// no size waits in the pending list and takes the place of the next sized item that is not a
// collectible.
class LevelLayoutDelegateStackVert : public LevelLayoutDelegate {
public:
    bool editorMode = false;
    float initPos = -10.0f;
    float startPos = -10.0f;
    float maxPos = 0.0f;
    engine::Vec3 layoutDir{0.0f, 1.0f, 0.0f};
    // Items waiting to take the position of the next placed item; the layout model owns them.
    std::vector<engine::Ref<LevelItem>> alignObstacles;
    float endlessObstacleBuffer = 5.0f;
    Anim::SlideDir itemPivot = Anim::SlideDir::Center;

    void init(bool isEditMode) override;
    void setStartPosition(float newStart) override { initPos = newStart; }
    bool checkOutOfRangeObstacles() override { return true; }
    float outOfRangeTolerance() override { return 3.0f; }
    void updateStartPos() override { startPos = maxPos; }
    // A restart also forgets the items still waiting: they belonged to the course that was removed.
    void resetToStart() override {
        maxPos = startPos;
        alignObstacles.clear();
    }
    engine::Vec3 getCurrentPos() override { return layoutDir * maxPos; }
    engine::Vec3 nextItemPosition(float size) override { return layoutDir * (maxPos + size * 0.5f); }
    void placeNextItem(LevelItem* item, const std::vector<LevelItem*>& activeItems, int index,
                       int total) override;
    bool forceSavePos() override { return false; }
    bool forceSaveRot() override { return false; }
    bool readyForNewEndlessItem(PrismhopCamera* cam) override;
    // The readiness answer for a view spanning visible (lowest, highest y).
    virtual bool readyWithin(engine::Vec2 visible) { return maxPos <= visible.y + endlessObstacleBuffer; }
    bool controlEndlessRemove() override { return false; }
    int countEndlessItemsToRemove(PrismhopCamera* cam, const std::vector<LevelItem*>& items,
                                  ILevelLayoutGameDelegate* gameDelegate) override {
        return 0;
    }
    bool autoSpawnSwitcher() override { return true; }
    bool autoSpawnGaps() override { return true; }
    bool autoSpawnStar() override { return true; }
    bool shouldSortItemsByHeight() override { return true; }
    bool shouldSortItemsInverted() override { return false; }
    bool usesBottomPivot(LevelItem* forItem) override { return false; }
    bool usesLeftPivot(LevelItem* forItem) override { return false; }
    bool updateInRangeEndless() override { return false; }

protected:
    // The shared placement: the start scale captured when asked, a sized item centred on the axis at
    // the cursor moved by direction * size (plus offset), one of no size waiting for the next.
    void stackItem(LevelItem* item, bool captureScale, float direction, engine::Vec3 offset = {});
    // Deactivates and reports the items a course moving in direction has left behind the view by more
    // than the tolerance; the start item stays. Answers how many.
    int removePassedItems(engine::Vec2 visible, const std::vector<LevelItem*>& items,
                          ILevelLayoutGameDelegate* gameDelegate, float direction);
};
