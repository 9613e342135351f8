#pragma once

class IColorBall;

// A trigger fired by code instead of by a contact: the bouncing ball fires it on the surface it
// bounced off and on that surface's children.
class IDirectTriggerDelegate {
public:
    virtual ~IDirectTriggerDelegate() = default;
    virtual void directBallTrigger(IColorBall* ball) = 0;
};
