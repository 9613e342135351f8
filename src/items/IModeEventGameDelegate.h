#pragma once

class ColorBall;
class TriggerModeEvent;

// What a mode-event zone tells the running mode when a ball enters or leaves it.
class IModeEventGameDelegate {
public:
    virtual ~IModeEventGameDelegate() = default;
    virtual void ballEnteredModeTrigger(ColorBall* ball, TriggerModeEvent* trigger) = 0;
    virtual void ballExitedModeTrigger(ColorBall* ball, TriggerModeEvent* trigger) = 0;
};
