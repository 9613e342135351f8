#include "items/TriggerModeEvent.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(TriggerModeEvent);
