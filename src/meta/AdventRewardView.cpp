#include "meta/AdventRewardView.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(AdventRewardView);
