#include "levels/LevelItemStart.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(LevelItemStart);
ENGINE_REGISTER_COMPONENT(LevelItemEnd);
