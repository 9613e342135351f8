#pragma once
#include "engine/core/RunScoped.h"
#include <functional>
#include <map>
#include <string>
#include <string_view>

// Frame profiling probes: each snap adds the real time since the previous snap to the running total
// of its label, so a row of snaps through a frame shows where the frame's time goes.
class ProfileModel {
public:
    // Adds the time since the previous snap (or the start of the pass) to the label's total.
    static void Snap(std::string_view label);
    // Starts a profiling pass: clears the totals and starts the clock.
    static void Start();
    // Snaps the label, stamps the stop and, when output is set, logs the report.
    static void Stop(std::string_view label, bool output);

    static ProfileModel& Instance();

    // Seconds per label, in label order.
    const std::map<std::string, double, std::less<>>& totals() const { return mTotals; }
    // Seconds from Start to the last Stop.
    double passTime() const { return mStopAt - mStartAt; }
    std::string report() const;

    // The real-time clock in seconds; replaced by tests.
    static void setClock(std::function<double()> clock);

private:
    friend class engine::RunScoped<ProfileModel>;
    ProfileModel();
    double now() const;

    std::function<double()> mClock;
    std::map<std::string, double, std::less<>> mTotals;
    double mStartAt = 0.0;
    double mLastSnap = 0.0;
    double mStopAt = 0.0;
};
