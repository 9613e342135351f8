/*
 * Registers the damage component; its data sits in the header.
 */
#include "obstacles/ObstacleDamageModel.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(ObstacleDamageModel);
