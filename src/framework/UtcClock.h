#pragma once
#include <chrono>
#include <functional>

// The game's wall clock in UTC, to the second. Tests set a clock of their own; each run of the
// engine starts with the system clock again.
class UtcClock {
public:
    using Time = std::chrono::sys_seconds;

    static Time now();
    // Replaces the clock for this run; an empty function gives the system clock back.
    static void set(std::function<Time()> clock);
};
