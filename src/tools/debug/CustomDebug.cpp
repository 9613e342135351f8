/*
 * Mirrors engine log messages into one shared buffer that callers read back as a single string or
 * empty.
 */
#include "tools/debug/CustomDebug.h"

#include "engine/core/Log.h"

std::deque<std::string>& CustomDebug::lines() {
    static std::deque<std::string> buffer;
    return buffer;
}

void CustomDebug::StartCapture() {
    static bool started = false;
    if (started)
        return;
    // Set before registering, so a repeated call cannot add a second listener and store every
    // message twice.
    started = true;
    engine::Log::addListener([](const engine::LogEntry& entry) { AddLine(entry.message); });
}

void CustomDebug::AddLine(std::string_view line) {
    auto& buffer = lines();
    buffer.emplace_back(line);
    while (buffer.size() > maxLines)
        buffer.pop_front();
}

std::string CustomDebug::GetEntireContents() {
    std::string out;
    for (const auto& line : lines()) {
        out += '\n';
        out += line;
    }
    return out;
}

void CustomDebug::Clear() {
    lines().clear();
}
