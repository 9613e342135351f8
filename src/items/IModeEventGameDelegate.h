#pragma once

class IColorBall;
class TriggerModeEvent;

// What a mode-event zone tells the running mode when a ball enters or leaves it.
class IModeEventGameDelegate {
public:
    virtual ~IModeEventGameDelegate() = default;
    virtual void ballEnteredModeTrigger(IColorBall* ball, TriggerModeEvent* trigger) = 0;
    virtual void ballExitedModeTrigger(IColorBall* ball, TriggerModeEvent* trigger) = 0;
};
