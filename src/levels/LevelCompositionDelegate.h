#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "levels/EndlessScheduleEntries.h"

class LevelItem;
class LevelLayoutDelegate;

// A mode's say in endless play: before the layout model picks an item at random, the composer may
// answer with a due item (a star, a scheduled obstacle), and it may veto each random candidate.
class LevelCompositionDelegate {
public:
    virtual ~LevelCompositionDelegate() = default;
    virtual void init(LevelLayoutDelegate* newLayout, bool isEditMode) = 0;
    virtual void resetToStart() = 0;
    // The template to place next, or none to let the layout model pick.
    virtual engine::GameObject* getEndlessCompositionItem(int spawnedStars, int spawnedItems,
                                                          int highScore) = 0;
    virtual bool checkEndlessItemFilter(LevelItem* item) { return true; }
};

// Places the templates of a star schedule at the star counts their moduli divide; stars up to the
// best score come in their already-earned form.
class LevelCompositionDelegateStar : public LevelCompositionDelegate {
public:
    // Rows belong to the mode template and are changed in place.
    std::vector<EndlessStarScheduleEntry>* schedule = nullptr;
    int starProgress = 0;

    void setSchedule(std::vector<EndlessStarScheduleEntry>* newSchedule) { schedule = newSchedule; }
    void init(LevelLayoutDelegate* newLayout, bool isEditMode) override { resetToStart(); }
    void resetToStart() override;
    engine::GameObject* getEndlessCompositionItem(int spawnedStars, int spawnedItems, int highScore) override;
};

// The composers driven by an obstacle schedule: a row comes due once a star count and an item count
// met its two moduli; the due row's templates inside their endless window are the candidates.
class LevelCompositionDelegateScheduledObstacles : public LevelCompositionDelegate {
public:
    std::vector<EndlessObstacleScheduleEntry>* scheduledObstacles = nullptr;
    std::vector<EndlessObstacleScheduleEntry*> viableEntries;
    int starProgress = 0;
    int itemProgress = 0;
    std::vector<LevelItem*> sortedObstacles;

    void setObstacles(std::vector<EndlessObstacleScheduleEntry>* rows) { scheduledObstacles = rows; }
    void init(LevelLayoutDelegate* newLayout, bool isEditMode) override { resetToStart(); }
    void resetToStart() override;
    engine::GameObject* getEndlessCompositionItem(int spawnedStars, int spawnedItems, int highScore) override;

protected:
    // Whether a modulus divides a count; what a modulus of 0 means is each composer's own rule.
    virtual bool modulusMet(int modulus, int count) const;
    virtual bool usesStarPass() const { return true; }
    // The rows this call works on.
    virtual std::vector<EndlessObstacleScheduleEntry>* activeSchedule() { return scheduledObstacles; }
    // A row came due: the gap composer keeps its star flag.
    virtual void clearFlags(EndlessObstacleScheduleEntry& row) const;
    virtual void markItemModulus(EndlessObstacleScheduleEntry& row) const { row.itemModMetOrExceeded = true; }
    // Answered before a due row's templates are looked at; none goes on with the row.
    virtual engine::GameObject* preempt() { return nullptr; }
    // A last say over the chosen candidates (the gap composer's chance).
    virtual bool allowAnswer() { return true; }
    void refreshRows(std::vector<EndlessObstacleScheduleEntry>* rows);
};

class LevelCompositionDelegateDungeon : public LevelCompositionDelegateScheduledObstacles {
public:
    std::vector<EndlessObstacleScheduleEntry>* keyObstacles = nullptr;
    std::vector<EndlessObstacleScheduleEntry>* unlockableObstacles = nullptr;
    bool keyCollected = false;

    void setKeyObstacles(std::vector<EndlessObstacleScheduleEntry>* rows) { keyObstacles = rows; }
    void setUnlockableObstacles(std::vector<EndlessObstacleScheduleEntry>* rows) {
        unlockableObstacles = rows;
    }
    void collectedKey(bool collected) { keyCollected = collected; }
    bool getKeyCollected() const { return keyCollected; }
    void resetToStart() override;
    engine::GameObject* getEndlessCompositionItem(int spawnedStars, int spawnedItems, int highScore) override;

protected:
    std::vector<EndlessObstacleScheduleEntry>* activeSchedule() override {
        return keyCollected ? unlockableObstacles : keyObstacles;
    }
};

class LevelCompositionDelegateLucky : public LevelCompositionDelegateScheduledObstacles {
public:
    engine::Ref<engine::GameObject> fullClover;
    int cloverLeavesProgress = 0;

    void setSchedule(std::vector<EndlessObstacleScheduleEntry>* rows) { scheduledObstacles = rows; }
    void setFullClover(engine::GameObject* clover) { fullClover = clover; }
    void collectCloverLeaf() { ++cloverLeavesProgress; }
    void resetToStart() override;

protected:
    bool modulusMet(int modulus, int count) const override { return modulus != 0 && count % modulus == 0; }
    engine::GameObject* preempt() override;
};

class LevelCompositionDelegateCustomGaps : public LevelCompositionDelegateScheduledObstacles {
public:
    float chanceToSpawnGaps = 1.0f;

    void setSchedule(std::vector<EndlessObstacleScheduleEntry>* rows) { scheduledObstacles = rows; }
    void setPercentageChanceToSpawn(float chance) { chanceToSpawnGaps = chance; }

protected:
    bool modulusMet(int modulus, int count) const override { return modulus != 0 && count % modulus == 0; }
    bool usesStarPass() const override { return false; }
    void markItemModulus(EndlessObstacleScheduleEntry& row) const override {
        row.itemModMetOrExceeded = true;
        row.starModMetOrExceeded = true;
    }
    void clearFlags(EndlessObstacleScheduleEntry& row) const override { row.itemModMetOrExceeded = false; }
    bool allowAnswer() override;
};
