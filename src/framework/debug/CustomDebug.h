#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "framework/Event.h"

namespace DebugView {

// How a captured line was logged; as the console's filter, None shows every line.
enum class LogPriority : int32_t { None = 0, Notify = 1, Warning = 2, Error = 3 };

struct DebugData {
    std::string msg;
    LogPriority priority = LogPriority::Notify;
};

} // namespace DebugView

// The capture of the game's debug lines: each goes to the engine log and is kept, newest 1000, for
// the on-screen console and the debug-report mail.
class CustomDebug {
public:
    static constexpr size_t MAX_TEXT_LINES = 1000;

    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void AddLine(std::string_view message, DebugView::LogPriority priority);
    static void Clear();
    // Every captured line, oldest first, each preceded by "\n"; empty for an empty capture.
    static std::string GetEntireContents();
    static const std::deque<DebugView::DebugData>& ConsoleContents();

    // Where a logged line also goes: the persistent console, which sits above this floor, sets it
    // once when the game loads. It never changes after that, so no run resets it.
    static inline void (*consoleSink)(std::string_view, DebugView::LogPriority) = nullptr;

    // Raised by the settings when the debug-console setting flips, with the new value.
    static inline Event<bool> onDebugViewValueChanged;
};
