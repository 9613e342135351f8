/*
 * Registers CameraController with the engine's component registry.
 */
#include "play/CameraController.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(CameraController);
