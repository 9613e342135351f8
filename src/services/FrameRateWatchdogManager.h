#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/RunScoped.h"
#include "services/Analytics.h"
#include "services/FrameRateWatchdog.h"

// Owns the frame-rate watchdogs that the frame counter feeds: one hides the advert banner below 35
// frames a second, the other keeps a low-frame-rate record below 50, sent when the game changes
// scenes.
class FrameRateWatchdogManager {
public:
    static FrameRateWatchdogManager& Instance();
    // Set by the game: the run's parameters, which start a low-frame-rate record.
    static inline Analytics::Parameters (*runParameters)() = nullptr;

    std::vector<FrameRateWatchdog> watchdogs;
    std::optional<Analytics::Parameters> pendingRecord;

    void RegisterWatchdog(std::string id, float threshold, std::function<void(FrameRateWatchdog&)> response,
                          float minInterval, int maxCount, float windowDuration);
    void Update(float updateInterval, float fps);
    // Sends a pending record as "FrameRate" and forgets it; nothing when none is pending.
    void FlushFrameRateAnalytics();

    // While a low-frame-rate record waits to be sent, effects are thinned out.
    bool isLowPerfRecordPending() const { return pendingRecord.has_value(); }

    static void BannerAdWatchdogResponse(FrameRateWatchdog& watchdog);
    void PerformanceWatchdogResponse(FrameRateWatchdog& watchdog);

private:
    friend class engine::RunScoped<FrameRateWatchdogManager>;
    FrameRateWatchdogManager();
};
