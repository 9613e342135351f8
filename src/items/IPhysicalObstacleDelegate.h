#pragma once

class ColorBall;
class PhysicalObstacle;

// What a physical obstacle tells the mode after the ball hit it and it was set spinning.
class IPhysicalObstacleDelegate {
public:
    virtual ~IPhysicalObstacleDelegate() = default;
    virtual void ballHitPhysicalObstacle(ColorBall* ball, PhysicalObstacle* ob) = 0;
};
