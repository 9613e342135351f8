#include "engine/ui/Outline.h"

#include "engine/core/ComponentRegistry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Outline);

} // namespace engine
