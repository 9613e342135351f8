#pragma once
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "framework/Event.h"

// The debug console's buffer of log lines, kept for the debug report.
class CustomDebug {
public:
    // Starts copying every engine log line into the buffer (once; later calls do nothing).
    static void StartCapture();
    static void AddLine(std::string_view line);
    // The whole buffer, each line preceded by a line break.
    static std::string GetEntireContents();
    static void Clear();

    // The debug console was switched on or off (the new state); the console view follows it.
    static inline Event<bool> onDebugViewValueChanged;

    // The oldest lines are dropped beyond this many.
    static constexpr size_t maxLines = 2000;

private:
    static std::deque<std::string>& lines();
};
