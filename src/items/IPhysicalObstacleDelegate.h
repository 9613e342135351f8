#pragma once

class IColorBall;
class PhysicalObstacle;

// What a physical obstacle tells the mode after the ball hit it and it was set spinning.
class IPhysicalObstacleDelegate {
public:
    virtual ~IPhysicalObstacleDelegate() = default;
    virtual void ballHitPhysicalObstacle(IColorBall* ball, PhysicalObstacle* ob) = 0;
};
