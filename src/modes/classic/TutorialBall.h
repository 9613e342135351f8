#pragma once
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/ColorModel.h"

// A sprite that always shows the ball's current colour during play.
class TutorialBall : public engine::Behaviour {
public:
    engine::Ref<engine::SpriteRenderer> _sprite;

    template <class F> static void fields(F& f) { f("_sprite", &TutorialBall::_sprite); }

    void onEnable() override;
    void onDisable() override;
    void OnColorChange(ColorModel::Preset preset);
};
