/*
 * Registers the component with the engine; its own code is inline.
 */
#include "levels/TavoraBallCollider.h"

#include "engine/core/ComponentRegistry.h"
#include "obstacles/ILevelItem.h"

ENGINE_REGISTER_COMPONENT(TavoraBallCollider);
