#include "modes/defender/LevelItemDefender.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(LevelItemDefender);
