#include "items/Collectible.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(Collectible);
