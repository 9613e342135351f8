/*
 * Copies a sprite renderer's current sprite to a particle system.
 */
#include "obstacles/ParticleSystemMaterialUpdate.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(ParticleSystemMaterialUpdate);

void ParticleSystemMaterialUpdate::updateWithSprite(engine::SpriteRenderer* sprite) {
    // While none is found, each call looks again.
    if (!ps)
        ps = getComponent<engine::ParticleSystem>();
    if (ps && sprite)
        ps->sprite = sprite->sprite;
}
