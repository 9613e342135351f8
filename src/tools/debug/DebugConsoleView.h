#pragma once
#include <string_view>

// The on-screen debug console of sandbox builds. Its buffer hears every log line (CustomDebug).
class DebugConsoleView {
public:
    // One line to the engine log, and so to the console.
    static void writeLine(std::string_view text);
};
