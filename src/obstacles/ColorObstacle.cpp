#include "obstacles/ColorObstacle.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(ColorObstacle);
