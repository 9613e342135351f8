/*
 * Registers the collider marker with the engine's component registry, nothing more.
 */
#include "levels/LevelItemCollider.h"

#include "engine/core/ComponentRegistry.h"
#include "levels/LevelItem.h"

ENGINE_REGISTER_COMPONENT(LevelItemCollider);
