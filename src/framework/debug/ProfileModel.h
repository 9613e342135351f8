#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/RunScoped.h"

// Frame profiling probes: each snap adds the real time since the previous snap to the running total
// of its label, so a row of snaps through a frame shows where the frame's time goes.
class ProfileModel {
public:
    // Adds the time since the previous snap (or the start of the pass) to the label's total.
    static void Snap(std::string_view label);
    // Starts a profiling pass: clears the totals and starts the clock and the frame count.
    static void Start();
    // Snaps the label (unless it is empty), stamps the stop and, when output is set, logs the report.
    static void Stop(std::string_view label, bool output);
    // Only stamps the stop.
    static void Stop();
    static void Print(bool ms, int places);

    static ProfileModel& Instance();

    void start(bool reset);
    void snap(std::string_view label);
    void stop(std::string_view label, bool output);
    void stop();
    void print(bool ms, int places);

    // Seconds per label.
    const std::map<std::string, double, std::less<>>& totals() const { return mTotals; }
    // Seconds from the start to the last stop.
    double passTime() const { return mStopAt - mStartAt; }
    int64_t passFrames() const { return mFrameStop - mFrameStart; }
    // Total frames and time, then every label in the order it was first snapped, with its total and
    // its average per frame (always in milliseconds).
    std::string ToString(bool ms, int places);

    // The real-time clock in seconds; replaced by tests.
    static void setClock(std::function<double()> clock);

private:
    friend class engine::RunScoped<ProfileModel>;
    ProfileModel();
    double now() const;

    std::function<double()> mClock;
    std::map<std::string, double, std::less<>> mTotals;
    std::vector<std::string> mOrder;
    std::string mText;
    double mStartAt = 0.0;
    double mLastSnap = 0.0;
    double mStopAt = 0.0;
    int64_t mFrameStart = 0;
    int64_t mFrameStop = 0;
};
