/*
 * Answers every time query from the overrides if one is set, else from the system. The setters and
 * readers share one record, reached through overrides(), which empties it when the application's
 * run count has moved on.
 */
#include "engine/core/Clock.h"

#include <ctime>
#include <optional>

#include "engine/core/Application.h"

namespace engine {
namespace {

struct Overrides {
    uint64_t run = 0;
    std::function<Clock::TimePoint()> source;
    std::optional<Clock::TimePoint> fixed;
    std::optional<std::chrono::seconds> offset;
};

Overrides& overrides() {
    static Overrides o;
    // An override set in an earlier run of the application (an earlier test) no longer holds.
    if (o.run != Application::runCount())
        o = Overrides{Application::runCount(), {}, {}, {}};
    return o;
}

} // namespace

// A fixed time wins over a source, and a source over the system clock.
Clock::TimePoint Clock::utcNow() {
    auto& o = overrides();
    if (o.fixed)
        return *o.fixed;
    if (o.source)
        return o.source();
    return std::chrono::system_clock::now();
}

std::chrono::seconds Clock::localOffset() {
    auto& o = overrides();
    if (o.offset)
        return *o.offset;
    // Uses the possibly overridden time, so daylight saving matches the date being simulated.
    const std::time_t now = std::chrono::system_clock::to_time_t(utcNow());
    std::tm local{};
    localtime_r(&now, &local);
    return std::chrono::seconds(local.tm_gmtoff);
}

Clock::TimePoint Clock::localNow() {
    return utcNow() + localOffset();
}

void Clock::setUtcNow(TimePoint fixed) {
    overrides().fixed = fixed;
}

void Clock::setUtcSource(std::function<TimePoint()> source) {
    auto& o = overrides();
    o.fixed.reset();
    o.source = std::move(source);
}

// Also stops the clock: 12:00:00 advanced by 90 seconds stays at 12:01:30 until set again.
void Clock::advance(std::chrono::seconds by) {
    setUtcNow(utcNow() + by);
}

void Clock::setLocalOffset(std::chrono::seconds offset) {
    overrides().offset = offset;
}

void Clock::useSystemClock() {
    auto& o = overrides();
    o.fixed.reset();
    o.source = nullptr;
    o.offset.reset();
}

} // namespace engine
