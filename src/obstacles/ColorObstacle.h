#pragma once
#include "engine/core/GameObject.h"
#include "framework/ColorModel.h"

class IGameControllerDelegate;
class LevelItem;

// The colour of a coloured obstacle part: a ball of the same colour may cross it; any other ball is
// reported to the game controller.
class ColorObstacle : public engine::Behaviour {
public:
    ColorModel::Preset colorType = ColorModel::Preset::None;

    template <class F> static void fields(F& f) { f("colorType", &ColorObstacle::colorType); }

    // The nearest level item at or above the part, and the receiver of its hits.
    engine::Ref<LevelItem> itemParent;
    engine::Ref<IGameControllerDelegate> gameDelegate;

    void onEnable() override;
    void start() override;
    void onTriggerEnter2D(engine::Collider2D* other) override;
};
