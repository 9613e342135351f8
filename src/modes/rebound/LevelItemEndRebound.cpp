/*
 * Registers the duel's far end, defined in its header, as a component.
 */
#include "modes/rebound/LevelItemEndRebound.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(LevelItemEndRebound);
