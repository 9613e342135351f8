#pragma once
#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/ColorModel.h"
#include "obstacles/IColorControl.h"
#include "obstacles/IFadeControl.h"

// Paints a sprite with one of the game's colours; fading sinks it into the background colour and
// turns it transparent only at the very end.
class SpriteRecolor : public engine::Behaviour, public IColorControl, public IFadeControl {
public:
    ColorModel::Preset colorType = ColorModel::Preset::None;
    engine::Ref<engine::SpriteRenderer> sprite;
    engine::Color baseColor = engine::Color::white();
    bool manageAlpha = true;
    // The palette colour before the palette was shuffled.
    bool unscramble = false;

    template <class F> static void fields(F& f) {
        f("colorType", &SpriteRecolor::colorType);
        f("sprite", &SpriteRecolor::sprite);
        f("baseColor", &SpriteRecolor::baseColor);
        f("manageAlpha", &SpriteRecolor::manageAlpha);
        f("unscramble", &SpriteRecolor::unscramble);
    }

    void awake() override;
    void onEnable() override;
    void updateColor() override;
    void adoptColor(ColorModel::Preset preset);
    void setAlpha(float a) override;
};
