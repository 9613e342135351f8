/*
 * Averages the frame rate over windows of updateInterval unscaled seconds. ManagedUpdate() feeds
 * step(), which gathers one rate per frame until the window runs out, then writes the label if it
 * is enabled, opens a new window and reports the average to the watchdog manager. A hidden label
 * does not stop the reports, but a missing one makes start() disable the component.
 */
#include "stage/FPSCounter.h"

#include <cstdio>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "playerdata/SettingsModel.h"
#include "services/FrameRateWatchdogManager.h"

ENGINE_REGISTER_COMPONENT(FPSCounter);

void FPSCounter::start() {
    timeleft = updateInterval;
    if (!fpsLabel) {
        engine::Log::error("FPSCounter needs a Text UI component!");
        setEnabled(false);
        return;
    }
    if (!SettingsModel::Instance().showFpsCounter)
        fpsLabel->setEnabled(false);
}

void FPSCounter::onEnable() {
    ManagedUpdateController::RegisterUpdate(this);
}

void FPSCounter::onDisable() {
    ManagedUpdateController::UnregisterUpdate(this);
}

void FPSCounter::ManagedUpdate() {
    step(engine::Time::unscaledDeltaTime(), engine::Time::timeScale());
}

void FPSCounter::step(float frameSeconds, float timeScale) {
    // Written as a negation so that NaN is rejected along with zero, which would break the
    // division below.
    if (!(frameSeconds > 0.0f))
        return;
    timeleft -= frameSeconds;
    // A 0.02 s frame adds 50 at time scale 1, but 25 at 0.5.
    accum += timeScale / frameSeconds;
    ++frames;
    if (timeleft > 0.0f)
        return;
    // The mean of the rates, not frames over time: at scale 1, frames of 0.01 s and 0.04 s give
    // (100 + 25) / 2 = 62.5, not 40.
    const float fps = accum / static_cast<float>(frames);
    if (fpsLabel && fpsLabel->enabled()) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", fps);
        fpsLabel->text = text;
        fpsLabel->color = fps < 10.0f   ? engine::Color{1.0f, 0.0f, 0.0f, 1.0f}
                          : fps < 30.0f ? engine::Color{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f}
                                        : engine::Color{0.0f, 1.0f, 0.0f, 1.0f};
    }
    accum = 0.0f;
    frames = 0;
    timeleft = updateInterval;
    FrameRateWatchdogManager::Instance().Update(updateInterval, fps);
}
