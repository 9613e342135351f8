/*
 * Passes the pressed state and the frame time to step, which times the hold and raises onClick at
 * shrinking gaps.
 */
#include "framework/HoldableButton.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"

ENGINE_REGISTER_COMPONENT(HoldableButton);

void HoldableButton::update() {
    step(isPressed() && isInteractable(), engine::Time::deltaTime());
}

void HoldableButton::step(bool held, float delta) {
    if (!held) {
        holdTime = 0.0f;
        repeatHoleTime = 0.0f;
        return;
    }
    holdTime += delta;
    repeatHoleTime += delta;
    // A designer's zero scaling time means the fastest repeat at once.
    const float scaled =
        repeatDelayTimeToScale > 0.0f ? std::clamp(holdTime / repeatDelayTimeToScale, 0.0f, 1.0f) : 1.0f;
    // With the default settings, one second of holding gives scaled 0.5 and a gap of about 0.208
    // seconds.
    repeatDelay = repeatDelayIntervals.x + (repeatDelayIntervals.y - repeatDelayIntervals.x) * scaled;
    if (repeatHoleTime > repeatDelay) {
        // Time beyond the gap is dropped, so one call raises at most one click.
        repeatHoleTime = 0.0f;
        onClick.invokeFrom(this);
    }
}
