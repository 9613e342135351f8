/*
 * Feeds each frame-rate measurement to a set of watchdogs and holds what the performance one
 * reports. Its response fills pendingRecord, and FlushFrameRateAnalytics later sends and clears
 * it; until then a newer response replaces the older record.
 */
#include "services/FrameRateWatchdogManager.h"

#include <climits>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "services/AdModel.h"

FrameRateWatchdogManager& FrameRateWatchdogManager::Instance() {
    static engine::RunScoped<FrameRateWatchdogManager> instance;
    return instance.get();
}

FrameRateWatchdogManager::FrameRateWatchdogManager() {
    // Both watchdogs need 2.5 s in a row below their threshold and wait out 60 s of measured time
    // between responses. At a steady 40 frames a second the performance one responds and this one
    // does not.
    RegisterWatchdog("banner ad", 35.0f, &FrameRateWatchdogManager::BannerAdWatchdogResponse, 60.0f, INT_MAX,
                     2.5f);
    RegisterWatchdog(
        "performance", 50.0f, [this](FrameRateWatchdog& w) { PerformanceWatchdogResponse(w); }, 60.0f,
        INT_MAX, 2.5f);
}

void FrameRateWatchdogManager::RegisterWatchdog(std::string id, float threshold,
                                                std::function<void(FrameRateWatchdog&)> response,
                                                float minInterval, int maxCount, float windowDuration) {
    watchdogs.emplace_back(std::move(id), threshold, std::move(response), minInterval, maxCount,
                           windowDuration);
}

void FrameRateWatchdogManager::Update(float updateInterval, float fps) {
    // A response must not register a watchdog: growing the vector could invalidate this loop.
    for (FrameRateWatchdog& w : watchdogs)
        w.update(updateInterval, fps);
}

void FrameRateWatchdogManager::FlushFrameRateAnalytics() {
    if (!pendingRecord)
        return;
    Analytics::track("FrameRate", *pendingRecord, Analytics::Level::Minimal);
    engine::Log::info("Event: FrameRate");
    pendingRecord.reset();
}

void FrameRateWatchdogManager::BannerAdWatchdogResponse(FrameRateWatchdog&) {
    AdModel::Instance().hideBanner();
}

void FrameRateWatchdogManager::PerformanceWatchdogResponse(FrameRateWatchdog& w) {
    Analytics::Parameters record = runParameters ? runParameters() : Analytics::Parameters{};
    // Written after the run's parameters, so these entries replace any of the same name.
    record["threshold"] = w.frameRateThreshold;
    record["window"] = w.updateWindow;
    record["rate"] = w.latestRate;
    engine::Scene* scene = engine::SceneManager::activeScene();
    record["scene"] = scene ? scene->name() : std::string();
    pendingRecord = std::move(record);
}
