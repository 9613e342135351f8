/*
 * Passes text to the engine log at info level, holding no state.
 */
#include "tools/debug/DebugConsoleView.h"

#include "engine/core/Log.h"

void DebugConsoleView::writeLine(std::string_view text) {
    engine::Log::info(text);
}
