#include "engine/ui/Image.h"

#include "engine/core/ComponentRegistry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Image);

} // namespace engine
