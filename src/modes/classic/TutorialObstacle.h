#pragma once
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/ColorModel.h"

class ColorObstacle;

// A hint sprite on one obstacle part, shown during a tutorial while the ball has the part's colour.
class TutorialObstacle : public engine::Behaviour {
public:
    engine::Ref<engine::SpriteRenderer> _sprite;
    engine::Ref<ColorObstacle> _obstacle;

    template <class F> static void fields(F& f) {
        f("_sprite", &TutorialObstacle::_sprite);
        f("_obstacle", &TutorialObstacle::_obstacle);
    }

    void onEnable() override;
    void onDisable() override;
    void OnColorChange(ColorModel::Preset preset);
    void OnTutorialComplete();
};
