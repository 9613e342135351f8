/*
 * Switches the game objects of all listed particle systems on or off together, passing over
 * references that are empty.
 */
#include "framework/UIParticleMediator.h"

#include "engine/core/ComponentRegistry.h"
#include "framework/Extensions.h"

ENGINE_REGISTER_COMPONENT(UIParticleMediator);

void UIParticleMediator::showAll() {
    for (auto& system : systems)
        if (system)
            Extensions::Activate(system->gameObject());
}

void UIParticleMediator::hideAll() {
    for (auto& system : systems)
        if (system)
            Extensions::Deactivate(system->gameObject());
}
