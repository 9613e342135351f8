#pragma once
#include <optional>

#include "engine/core/RunScoped.h"
#include "services/Analytics.h"

// Keeps the low-frame-rate record that the frame-rate watchdogs fill, and sends it when the game
// changes scenes.
class FrameRateWatchdogManager {
public:
    static FrameRateWatchdogManager& Instance();

    // Sends a pending record as "FrameRate" and forgets it; nothing when none is pending.
    void FlushFrameRateAnalytics();

    std::optional<Analytics::Parameters> pendingRecord;

    // While a low-frame-rate record waits to be sent, effects are thinned out.
    bool isLowPerfRecordPending() const { return pendingRecord.has_value(); }

private:
    friend class engine::RunScoped<FrameRateWatchdogManager>;
    FrameRateWatchdogManager() = default;
};
