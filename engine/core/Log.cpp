#include "engine/core/Log.h"
#include "engine/core/LogSink.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define PRISMHOP_HAS_BACKTRACE 1
#endif

namespace engine {
namespace {

struct LogState {
    std::map<int, Log::Listener> listeners;
    int nextToken = 1;
    bool echo = true;
    bool verbose = [] {
        const char* level = std::getenv("PRISMHOP_LOG");
        return level && std::string(level) == "debug";
    }();
    int depth = 0;
};

LogState& state() {
    static LogState s;
    return s;
}

// The sink of this thread's lines, when a LogSink is alive on it.
thread_local std::vector<LogEntry>* tSink = nullptr;

const char* prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "";
    case LogLevel::Warning:
        return "warning: ";
    case LogLevel::Error:
        return "error: ";
    case LogLevel::Exception:
        return "exception: ";
    case LogLevel::Debug:
        return "debug: ";
    }
    return "";
}

// The caller's stack, innermost first, without the log's own frames.
std::string stackTrace() {
    std::string out;
#ifdef PRISMHOP_HAS_BACKTRACE
    constexpr int kMaxFrames = 48;
    constexpr int kOwnFrames = 2;
    void* frames[kMaxFrames];
    const int n = ::backtrace(frames, kMaxFrames);
    char** names = ::backtrace_symbols(frames, n);
    if (!names)
        return out;
    for (int i = kOwnFrames; i < n; ++i) {
        out += names[i];
        out += '\n';
    }
    std::free(names);
#endif
    return out;
}

// The rich-text tags of a console that draws them; anything else in angle brackets is text.
bool isMarkupTag(std::string_view tag) {
    if (!tag.empty() && tag.front() == '/')
        tag.remove_prefix(1);
    const size_t end = tag.find('=');
    const std::string_view name = tag.substr(0, end);
    if (name == "b" || name == "i")
        return end == std::string_view::npos;
    return name == "color" || name == "size";
}

// The message without rich-text tags (<b>, <i>, <color=...>, <size=...> and their ends) and without
// the blanks they leave at its end; other angle brackets stay.
std::string plainText(std::string_view message) {
    std::string out;
    out.reserve(message.size());
    size_t i = 0;
    while (i < message.size()) {
        if (message[i] == '<') {
            const size_t close = message.find('>', i + 1);
            if (close != std::string_view::npos && isMarkupTag(message.substr(i + 1, close - i - 1))) {
                i = close + 1;
                continue;
            }
        }
        out += message[i++];
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

} // namespace

void Log::debug(std::string_view m) {
    write(LogLevel::Debug, m);
}
void Log::info(std::string_view m) {
    write(LogLevel::Info, m);
}
void Log::warning(std::string_view m) {
    write(LogLevel::Warning, m);
}
void Log::error(std::string_view m) {
    write(LogLevel::Error, m);
}
void Log::exception(std::string_view m) {
    write(LogLevel::Exception, m, stackTrace());
}

void Log::write(LogLevel level, std::string_view raw, std::string trace) {
    if (tSink) {
        tSink->push_back({level, std::string(raw), std::move(trace)});
        return;
    }
    auto& s = state();
    // Lines are read in terminals, files and the game's own console, none of which draws markup.
    const std::string message = plainText(raw);
    if (s.echo && (level != LogLevel::Debug || s.verbose)) {
        std::fprintf(stderr, "%s%.*s\n", prefix(level), static_cast<int>(message.size()), message.data());
    }
    // A listener that logs must not recurse without end.
    if (s.depth > 4)
        return;
    ++s.depth;
    LogEntry entry{level, message, std::move(trace)};
    auto copy = s.listeners;
    for (auto& [token, listener] : copy) {
        if (s.listeners.count(token) == 0)
            continue;
        try {
            listener(entry);
        } catch (...) {
            // A broken listener never stops the game from logging.
        }
    }
    --s.depth;
}

int Log::addListener(Listener listener) {
    auto& s = state();
    int token = s.nextToken++;
    s.listeners.emplace(token, std::move(listener));
    return token;
}

void Log::removeListener(int token) {
    state().listeners.erase(token);
}
void Log::setEcho(bool echo) {
    state().echo = echo;
}
bool Log::echo() {
    return state().echo;
}
void Log::setVerbose(bool verbose) {
    state().verbose = verbose;
}
bool Log::verbose() {
    return state().verbose;
}

LogSink::LogSink(std::vector<LogEntry>& lines) : mOuter(tSink) {
    tSink = &lines;
}

LogSink::~LogSink() {
    tSink = mOuter;
}

void LogSink::replay(const std::vector<LogEntry>& lines) {
    for (const LogEntry& line : lines)
        Log::write(line.level, line.message, line.stackTrace);
}

LogCapture::LogCapture() : mOldEcho(Log::echo()) {
    mToken = Log::addListener([this](const LogEntry& e) { mEntries.push_back(e); });
    Log::setEcho(false);
}

LogCapture::~LogCapture() {
    Log::removeListener(mToken);
    Log::setEcho(mOldEcho);
}

int LogCapture::count(LogLevel level) const {
    int n = 0;
    for (auto& e : mEntries)
        n += e.level == level;
    return n;
}

int LogCapture::countContaining(std::string_view text) const {
    int n = 0;
    for (auto& e : mEntries)
        n += e.level != LogLevel::Info && e.message.find(text) != std::string::npos;
    return n;
}

} // namespace engine
