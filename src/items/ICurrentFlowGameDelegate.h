#pragma once

class ColorBall;
class TriggerSwitchCurrent;

// What a current zone tells the mode when the ball enters and leaves it.
class ICurrentFlowGameDelegate {
public:
    virtual ~ICurrentFlowGameDelegate() = default;
    virtual void ballEnteredCurrentFlow(ColorBall* ball, TriggerSwitchCurrent* flow) = 0;
    virtual void ballExitedCurrentFlow(ColorBall* ball, TriggerSwitchCurrent* flow) = 0;
};
