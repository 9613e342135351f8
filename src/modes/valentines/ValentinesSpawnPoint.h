#pragma once
#include <array>
#include <string>
#include <vector>

#include "framework/ColorModel.h"
#include "levels/LevelItem.h"

class ColorObstacle;
class LevelItemValentinesBrick;

// A place where the ball waits in the shooting mode, facing the way the point faces. It serves the
// bricks of its target group and hands out the next ball colour from those still standing, through
// one colour cycle shared by every point.
class ValentinesSpawnPoint : public LevelItem {
public:
    std::vector<engine::Ref<LevelItemValentinesBrick>> affiliatedTargets;
    std::vector<engine::Ref<engine::GameObject>> nonBrickTargets;
    static constexpr std::array<ColorModel::Preset, 4> colors{
        ColorModel::Preset::Blue, ColorModel::Preset::Gold, ColorModel::Preset::Pink,
        ColorModel::Preset::Purple};
    static inline int32_t colorPointer = -1;
    std::vector<engine::Ref<LevelItemValentinesBrick>> activeTargets;
    // The bricks whose level entry names this group are the point's targets.
    std::string targetGroup;

    template <class F> static void fields(F& f) {
        LevelItem::fields(f);
        f("affiliatedTargets", &ValentinesSpawnPoint::affiliatedTargets);
        f("nonBrickTargets", &ValentinesSpawnPoint::nonBrickTargets);
        f("targetGroup", &ValentinesSpawnPoint::targetGroup);
    }

    // Live points in ascending order of their object names; equal names keep their joining order.
    static std::vector<ValentinesSpawnPoint*>& spawnPoints();

    void enableInstance() override;
    void disableInstance() override;
    void updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) override;

    ColorModel::Preset getNextBallColor();
    ColorModel::Preset getNextColor();
    bool activeTargetsContainsColor(ColorModel::Preset color) const;
    ColorObstacle* getRandomColorObstacle() const;
    bool hasActiveTargets() const { return !activeTargets.empty(); }
    void reset() override;

    static void removeFromActiveTargets(LevelItemValentinesBrick* target);
    static void ResetSpawnPoints();
    // Gives every live point without targets of its own the live bricks of its group.
    static void linkTargets(const std::vector<LevelItemValentinesBrick*>& bricks);
};
