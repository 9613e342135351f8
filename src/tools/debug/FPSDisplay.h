#pragma once
#include <string>

#include "engine/core/Component.h"

// The smoothed frame time and frame rate, in the text on its own object. In a game scene it shows only
// while the frame-counter debug setting is on; a tool scene shows it always.
class FPSDisplay : public engine::Behaviour {
public:
    // Seconds, smoothed over about ten frames.
    float deltaTime = 0.0f;
    bool onlyWithFpsSetting = true;

    template <class F> static void fields(F& f) { f("onlyWithFpsSetting", &FPSDisplay::onlyWithFpsSetting); }

    void start() override;
    void update() override;
    // "16.7 ms (60 fps)"
    static std::string label(float deltaTime);
};
