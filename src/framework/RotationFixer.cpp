/*
 * Registers the component that reapplies its world rotation every late pass.
 */
#include "framework/RotationFixer.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(RotationFixer);
