#pragma once
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "obstacles/IColorControl.h"

// Gives a particle system's start colour four equal bands of the play colours; how particles pick from
// it stays as the designer set it.
class ParticleSystemRecolor4 : public engine::Behaviour, public IColorControl {
public:
    engine::Ref<engine::ParticleSystem> ps;
    // The engine's particles draw no trails; kept for templates that ask for them.
    bool colorTrails = true;

    template <class F> static void fields(F& f) {
        f("ps", &ParticleSystemRecolor4::ps);
        f("colorTrails", &ParticleSystemRecolor4::colorTrails);
    }

    void awake() override;
    void onEnable() override { updateColor(); }
    void updateColor() override;
};
