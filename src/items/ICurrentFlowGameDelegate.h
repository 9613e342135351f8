#pragma once

class IColorBall;
class TriggerSwitchCurrent;

// What a current zone tells the mode when the ball enters and leaves it.
class ICurrentFlowGameDelegate {
public:
    virtual ~ICurrentFlowGameDelegate() = default;
    virtual void ballEnteredCurrentFlow(IColorBall* ball, TriggerSwitchCurrent* flow) = 0;
    virtual void ballExitedCurrentFlow(IColorBall* ball, TriggerSwitchCurrent* flow) = 0;
};
