#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

// The interface's particle systems, hidden together before an animated scene change.
class UIParticleMediator : public engine::Behaviour {
public:
    static inline engine::Ref<UIParticleMediator> instance;

    std::vector<engine::Ref<engine::ParticleSystem>> systems;

    template <class F> static void fields(F& f) { f("systems", &UIParticleMediator::systems); }

    void awake() override { instance = this; }
    void showAll();
    void hideAll();
};
