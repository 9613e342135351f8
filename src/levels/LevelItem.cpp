#include "levels/LevelItem.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(LevelItem);
