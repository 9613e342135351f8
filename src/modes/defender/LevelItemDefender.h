#pragma once
#include <vector>

#include "engine/core/Routine.h"
#include "levels/IEndlessOverlapItem.h"
#include "levels/LevelItem.h"

class LevelItemEnemy;

// The container of one stretch of the shooter's enemies. It stands on its bottom, shows its enemies
// while in range, restores them and its power-ups at every reset, and lets the mode freeze every
// group until the player first drags. The endless course lets the next item push down into it by up
// to maximumEndlessOverlap.
class LevelItemDefender : public LevelItem, public IEndlessOverlapItem {
public:
    // Containers active now, in order of activation.
    static inline std::vector<LevelItemDefender*> DefenderObstacles;

    float maximumEndlessOverlap = 7.0f;
    // Entries may be empty.
    std::vector<engine::Ref<LevelItemEnemy>> allTargets;
    // The enemies take their colours, in turn, from the container's forced colour.
    bool overrideEnemyColors = false;
    // Frozen: coming into range is ignored and nothing animates.
    bool overrideInRangeAndDisableAnimations = false;

    template <class F> static void fields(F& f) {
        LevelItem::fields(f);
        f("maximumEndlessOverlap", &LevelItemDefender::maximumEndlessOverlap);
        f("allTargets", &LevelItemDefender::allTargets);
        f("overrideEnemyColors", &LevelItemDefender::overrideEnemyColors);
    }

    ~LevelItemDefender() override;
    float endlessOverlapAllowance() const override { return maximumEndlessOverlap; }

    void enableInstance() override;
    void disableInstance() override;
    engine::Vec3 getPositionStart(engine::Vec3) const override { return getPosition(); }
    engine::Vec3 getPositionEnd(engine::Vec3 layoutDir) const override;
    engine::Vec3 setPosition(engine::Vec3 start, engine::Vec3 layoutDir) override;
    void getEndlessBounds(engine::Vec2& boundMin, engine::Vec2& boundMax) const override;
    void reset() override;
    void checkVisibleBounds(engine::Camera* camera, engine::Vec2 camBounds, float tolerance) override;
    void setInRange() override;
    void setOutOfRange() override;
    void updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) override;

    // Whether the band of the item, widened by tolerance, meets the camera band (lowest, highest y).
    bool bandVisible(engine::Vec2 camBounds, float tolerance) const;
    void configureTargets();
    void updateTargetsColors();
    void refreshStaticPowerups();
    void respawnAllEnemies();
    // Hides the group's enemies before a continue.
    void disableEnemies();
    // Only when the point lies above the container's pivot.
    void disableEnemiesBelowPoint(engine::Vec3 point);
    static void disableAllEnemiesBelowPoint(engine::Vec3 point);
    // Freezing pauses the enemies' fire at once and the container one frame later; releasing
    // unpauses them at once and brings the container into range one frame later.
    void setObstacleAnimationsOverride(bool active);
    static void setAllAnimationsOverride(bool active);

private:
    void resetSpeedControls();
    engine::Routine applyOverrideNextFrame(bool active);
    engine::RoutineHandle mOverrideRoutine;
};
