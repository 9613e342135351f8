/*
 * Registers the ball component, whose code is inline in its header.
 */
#include "screens/HomeBrickSimpleBall.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(HomeBrickSimpleBall);
