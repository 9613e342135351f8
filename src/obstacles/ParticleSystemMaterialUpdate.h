#pragma once
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"

// Draws a particle system with the picture of a sprite (a ball's respawn effect takes the ball's skin).
class ParticleSystemMaterialUpdate : public engine::Behaviour {
public:
    engine::Ref<engine::ParticleSystem> ps;

    template <class F> static void fields(F& f) { f("ps", &ParticleSystemMaterialUpdate::ps); }

    void updateWithSprite(engine::SpriteRenderer* sprite);
};
