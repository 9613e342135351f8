#include "services/FrameRateWatchdogManager.h"

#include "engine/core/Log.h"

FrameRateWatchdogManager& FrameRateWatchdogManager::Instance() {
    static engine::RunScoped<FrameRateWatchdogManager> instance;
    return instance.get();
}

void FrameRateWatchdogManager::FlushFrameRateAnalytics() {
    if (!pendingRecord)
        return;
    Analytics::track("FrameRate", *pendingRecord, Analytics::Level::Minimal);
    engine::Log::info("Event: FrameRate");
    pendingRecord.reset();
}
