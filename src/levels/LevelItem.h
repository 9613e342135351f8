#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "framework/ColorModel.h"
#include "framework/ManagedUpdateController.h"
#include "items/DTO.h"
#include "obstacles/IColorControl.h"
#include "obstacles/IRangeControl.h"
#include "obstacles/ISpeedControl.h"
#include "obstacles/ObstacleAnimBase.h"

// The unit a level is made of: the component at the root of every placed level element.
class LevelItem : public engine::Behaviour, public IManagedFixedUpdate {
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

    template <class F> static void fields(F& f) {
        f("endlessForceSwitch", &LevelItem::endlessForceSwitch);
        f("speed", &LevelItem::speed);
        f("difficulty", &LevelItem::difficulty);
    }

    void onEnable() override;
    void onDisable() override;
    // Applies the difficulty, takes over the animations below the item and paints its parts.
    void start() override;
    // One physics step of the item's animations, parents before children.
    void ManagedFixedUpdate() override;

    void applyDifficulty(ObstacleAnimBase::Difficulty diff, float randomVal);
    void setSpeed(float newSpeed);
    void updateColors();
    void setAnimationsActive(bool enable) { speedControlUpdateAllowed = enable; }

private:
    // Gathers and sorts the controls below the item; run once, at the item's start.
    void gatherControls();
};
