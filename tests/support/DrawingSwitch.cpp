#include <cstdlib>
#include <string_view>

#include "engine/render/RenderSystem.h"

// The sanitizer build runs the long game suites without drawing (PRISMHOP_TEST_DRAWING=0): under the
// sanitizers drawing is most of a headless frame's cost, and play does not depend on it (the kept runs
// are searched drawing-free). A test that reads pixels switches drawing on for itself.
namespace {
const bool kDrawingSwitched = [] {
    const char* value = std::getenv("PRISMHOP_TEST_DRAWING");
    if (value && std::string_view(value) == "0")
        engine::RenderSystem::drawingEnabled = false;
    return true;
}();
} // namespace
