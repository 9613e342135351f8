#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/ManagedUpdateController.h"

namespace engine {
class Text;
}

// Measures the frame rate in half-second windows and feeds each window to the frame-rate watchdogs;
// shows it in its label while debug features allow the counter and the player switched it on.
class FPSCounter : public engine::Behaviour, public IManagedUpdate {
public:
    float updateInterval = 0.5f;
    engine::Ref<engine::Text> fpsLabel;
    float accum = 0.0f;
    int frames = 0;
    float timeleft = 0.5f;

    template <class F> static void fields(F& f) {
        f("updateInterval", &FPSCounter::updateInterval);
        f("fpsLabel", &FPSCounter::fpsLabel);
    }

    void start() override;
    void onEnable() override;
    void onDisable() override;
    void ManagedUpdate() override;
    // One frame of `frameSeconds` at the engine's time scale.
    void step(float frameSeconds, float timeScale);
};
