/*
 * Keeps the first live beacon as Singleton and destroys one that awakes later.
 */
#include "items/PlayerBeacon.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(PlayerBeacon);

void PlayerBeacon::awake() {
    if (Singleton && Singleton.get() != this) {
        engine::destroy(this);
        return;
    }
    Singleton = this;
}
