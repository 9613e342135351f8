/*
 * Removes its own object on awake, or merely deactivates it when deactivateOnly is set.
 */
#include "framework/DestroyOnLoad.h"

#include "engine/core/ComponentRegistry.h"
#include "framework/Extensions.h"

ENGINE_REGISTER_COMPONENT(DestroyOnLoad);

void DestroyOnLoad::awake() {
    if (deactivateOnly)
        Extensions::Deactivate(gameObject());
    else
        engine::destroy(gameObject());
}
