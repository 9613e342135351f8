#pragma once

class IColorBall;
class LevelItemBrick;
class ObstacleDamageModel;

// What bricks report to the brick-breaking modes; the mode decides damage and scoring.
class ICollideGameDelegate {
public:
    virtual ~ICollideGameDelegate() = default;
    virtual void ballHitBrick(IColorBall* ball, LevelItemBrick* item) = 0;
    virtual void ballHitBoundary(IColorBall* ball, LevelItemBrick* item) = 0;
    virtual void brickDamaged(LevelItemBrick* item, ObstacleDamageModel* dmg) = 0;
};
