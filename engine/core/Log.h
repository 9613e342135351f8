#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The engine's log: every line goes to stderr (unless muted) and to every listener, so the
// debug console and the automatic tester can watch what the game reports. Debug lines, the
// developers' own tracing, reach the listeners always and stderr only when asked for
// (PRISMHOP_LOG=debug, or setVerbose).
enum class LogLevel { Info, Warning, Error, Exception, Debug };

struct LogEntry {
    LogLevel level;
    std::string message;
    // For an exception, the calls that led to the place where it was caught and logged, one a line.
    std::string stackTrace;
};

class Log {
public:
    using Listener = std::function<void(const LogEntry&)>;

    static void debug(std::string_view message);
    static void info(std::string_view message);
    static void warning(std::string_view message);
    static void error(std::string_view message);
    // Logged where an exception was caught: the entry carries the stack trace of that place.
    static void exception(std::string_view message);
    static void write(LogLevel level, std::string_view message, std::string stackTrace = {});

    // Returns a token for removeListener. Listeners may add or remove listeners while called.
    static int addListener(Listener listener);
    static void removeListener(int token);

    // Stops echoing to stderr (tests that provoke errors on purpose); listeners still hear it.
    static void setEcho(bool echo);
    static bool echo();
    // Whether debug lines go to stderr too.
    static void setVerbose(bool verbose);
    static bool verbose();
};

// Collects every log line while alive; tests use it to assert that bad input was reported.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& entries() const { return mEntries; }
    int count(LogLevel level) const;
    // Number of lines of at least Warning level containing the text.
    int countContaining(std::string_view text) const;
    void clear() { mEntries.clear(); }

private:
    std::vector<LogEntry> mEntries;
    int mToken;
    bool mOldEcho;
};

} // namespace engine
