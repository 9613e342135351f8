#pragma once
#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/render/ParticleSystem.h"
#include "framework/ColorModel.h"
#include "obstacles/IColorControl.h"

// Gives a particle system's start colour one of the game's colours, keeping the designer's alpha unless
// told otherwise.
class ParticleSystemRecolor : public engine::Behaviour, public IColorControl {
public:
    engine::Ref<engine::ParticleSystem> ps;
    bool overrideAlpha = false;
    bool useGameColor = false;
    ColorModel::Preset gameColor = ColorModel::Preset::None;
    // The engine's particles draw no trails; kept for templates that ask for them.
    bool colorTrails = true;

    template <class F> static void fields(F& f) {
        f("ps", &ParticleSystemRecolor::ps);
        f("overrideAlpha", &ParticleSystemRecolor::overrideAlpha);
        f("useGameColor", &ParticleSystemRecolor::useGameColor);
        f("gameColor", &ParticleSystemRecolor::gameColor);
        f("colorTrails", &ParticleSystemRecolor::colorTrails);
    }

    void awake() override;
    void onEnable() override;
    void updateColor() override;
    void setNewColor(engine::Color colour);
};
