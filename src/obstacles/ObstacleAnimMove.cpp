#include "obstacles/ObstacleAnimMove.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(ObstacleAnimMove);
