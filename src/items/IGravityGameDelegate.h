#pragma once

class IColorBall;
class TriggerSwitchGravity;

// What a gravity zone tells the mode; the zone has not yet counted the entry.
class IGravityGameDelegate {
public:
    virtual ~IGravityGameDelegate() = default;
    virtual void ballEnteredGravity(IColorBall* ball, TriggerSwitchGravity* grav) = 0;
};
