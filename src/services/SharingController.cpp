#include "services/SharingController.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(SharingController);
