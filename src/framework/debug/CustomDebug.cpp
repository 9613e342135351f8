/*
 * Sends each logged line to the engine log at its level, to a capture held per engine run, and to
 * consoleSink when one is set. AddLine by itself touches only the capture, which it keeps bounded
 * by dropping the oldest lines. GetEntireContents and ConsoleContents read that same capture.
 */
#include "framework/debug/CustomDebug.h"

#include "engine/core/Log.h"
#include "engine/core/RunScoped.h"

using DebugView::LogPriority;

namespace {

struct Capture {
    std::deque<DebugView::DebugData> consoleContents;
};

Capture& capture() {
    static engine::RunScoped<Capture> c;
    return c.get();
}

} // namespace

void CustomDebug::Log(std::string_view message) {
    engine::Log::debug(message);
    AddLine(message, LogPriority::Notify);
    // The sink runs after the capture, so it finds the line already in ConsoleContents().
    if (consoleSink)
        consoleSink(message, LogPriority::Notify);
}

void CustomDebug::LogWarning(std::string_view message) {
    engine::Log::warning(message);
    AddLine(message, LogPriority::Warning);
    if (consoleSink)
        consoleSink(message, LogPriority::Warning);
}

void CustomDebug::LogError(std::string_view message) {
    engine::Log::error(message);
    AddLine(message, LogPriority::Error);
    if (consoleSink)
        consoleSink(message, LogPriority::Error);
}

void CustomDebug::AddLine(std::string_view message, LogPriority priority) {
    auto& lines = capture().consoleContents;
    lines.push_back({std::string(message), priority});
    // Trimming follows the append: at 1001 lines, 1001 - 1000 = 1 line goes from the front.
    if (lines.size() > MAX_TEXT_LINES)
        lines.erase(lines.begin(),
                    lines.begin() + static_cast<std::ptrdiff_t>(lines.size() - MAX_TEXT_LINES));
}

void CustomDebug::Clear() {
    capture().consoleContents.clear();
}

std::string CustomDebug::GetEntireContents() {
    std::string out;
    for (const auto& line : capture().consoleContents) {
        out += '\n';
        out += line.msg;
    }
    return out;
}

const std::deque<DebugView::DebugData>& CustomDebug::ConsoleContents() {
    // This is the live capture, not a copy: later lines and Clear() show through the reference,
    // and an append invalidates iterators into it.
    return capture().consoleContents;
}
