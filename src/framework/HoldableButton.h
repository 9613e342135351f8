#pragma once
#include "engine/math/Vec2.h"
#include "engine/ui/Button.h"

// A button that keeps clicking while it is held, slowly at first and faster the longer it is held:
// the gap between repeats runs from repeatDelayIntervals.x down to repeatDelayIntervals.y over
// repeatDelayTimeToScale seconds. The click on release stays the button's own.
class HoldableButton : public engine::Button {
public:
    float repeatDelayTimeToScale = 2.0f;
    engine::Vec2 repeatDelayIntervals{0.4f, 0.016667f};
    float repeatDelay = 0.0f;
    float repeatHoleTime = 0.0f;
    float holdTime = 0.0f;

    template <class F> static void fields(F& f) {
        engine::Button::fields(f);
        f("repeatDelayTimeToScale", &HoldableButton::repeatDelayTimeToScale);
        f("repeatDelayIntervals", &HoldableButton::repeatDelayIntervals);
    }

    void update() override;
    // One frame of holding (or not) that lasted `delta` seconds.
    void step(bool held, float delta);
};
