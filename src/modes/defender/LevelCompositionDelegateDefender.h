#pragma once
#include <vector>

#include "engine/math/Vec2.h"
#include "levels/LevelCompositionDelegate.h"

// The shooter's endless composer: power-ups, colour switchers and bosses each come after a random
// number of ordinary items, drawn from the kind's range. When two kinds come due at the same item the
// earlier kind (power-up, then switcher, then boss) is placed and the other stays due for the next.
class LevelCompositionDelegateDefender : public LevelCompositionDelegate {
public:
    enum class Kind { Powerup = 0, Switcher = 1, Boss = 2 };

    struct Schedule {
        // Rows belong to the mode template and are changed in place.
        std::vector<EndlessObstacleScheduleEntry>* rows = nullptr;
        engine::Vec2 itemModulusRange{1.0f, 1.0f};
        // Candidates gathered from due rows; kept for the composer's life.
        std::vector<LevelItem*> sorted;
        // Items until the next one; negative means not drawn yet.
        int obstaclesUntil = -1;
        std::vector<EndlessObstacleScheduleEntry*> viable;
    };

    Schedule powerups, switchers, bosses;
    int starProgress = 0;
    int itemProgress = 0;

    void setSwitchers(std::vector<EndlessObstacleScheduleEntry>* rows) { switchers.rows = rows; }
    void setSwitcherModulusRange(engine::Vec2 range) { switchers.itemModulusRange = range; }
    void setBosses(std::vector<EndlessObstacleScheduleEntry>* rows) { bosses.rows = rows; }
    void setBossModulusRange(engine::Vec2 range) { bosses.itemModulusRange = range; }
    void setPowerups(std::vector<EndlessObstacleScheduleEntry>* rows) { powerups.rows = rows; }
    void setPowerupModulusRange(engine::Vec2 range) { powerups.itemModulusRange = range; }

    void init(LevelLayoutDelegate* newLayout, bool isEditMode) override { resetToStart(); }
    void resetToStart() override;
    engine::GameObject* getEndlessCompositionItem(int spawnedStars, int spawnedItems, int highScore) override;

    Schedule& schedule(Kind kind);
    // Counts the items from the last call down and marks the rows due for each.
    void checkItemMod(Kind kind, int from, int to);
    void approve(Kind kind, int itemNumber);
    // A candidate of the due rows inside its endless window, or none.
    engine::GameObject* candidate(Kind kind);
};
