#pragma once
#include <chrono>
#include <functional>

namespace engine {

// The device's wall clock. Everything the game dates (checkpoints, challenge days, the prize wheel's
// cycles, the clock check) reads it here, so tests can set the time and the time zone. An override
// lasts for the run of the application that set it.
class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    static TimePoint utcNow();
    // The device's local time: UTC plus the local offset.
    static TimePoint localNow();
    // The device's offset from UTC now (negative west of Greenwich).
    static std::chrono::seconds localOffset();

    // Tests: a fixed UTC time, or a source asked at every read; nullptr restores the system clock.
    static void setUtcNow(TimePoint fixed);
    static void setUtcSource(std::function<TimePoint()> source);
    static void advance(std::chrono::seconds by);
    static void setLocalOffset(std::chrono::seconds offset);
    static void useSystemClock();
};

} // namespace engine
