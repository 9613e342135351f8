#pragma once
#include "engine/core/Log.h"

#include <vector>

namespace engine {

// Holds the log lines of a worker thread while alive, so that they reach the log's listeners (the
// console, the tests' captures) later on the thread that owns them, never from the worker itself.
class LogSink {
public:
    explicit LogSink(std::vector<LogEntry>& lines);
    ~LogSink();
    LogSink(const LogSink&) = delete;
    LogSink& operator=(const LogSink&) = delete;

    // Logs what a sink held, in order, on the calling thread.
    static void replay(const std::vector<LogEntry>& lines);

private:
    std::vector<LogEntry>* mOuter;
};

} // namespace engine
