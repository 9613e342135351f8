/*
 * Gives the time in whole seconds from a replaceable clock held per engine run, or from the system
 * clock when none is set.
 */
#include "framework/UtcClock.h"

#include "engine/core/RunScoped.h"

namespace {
struct ClockHolder {
    std::function<UtcClock::Time()> clock;
};
ClockHolder& holder() {
    static engine::RunScoped<ClockHolder> instance;
    return instance.get();
}
} // namespace

UtcClock::Time UtcClock::now() {
    if (auto& clock = holder().clock)
        return clock();
    // floor drops the fraction, so 12.9 s reads as 12.
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

void UtcClock::set(std::function<Time()> clock) {
    holder().clock = std::move(clock);
}
