#pragma once
#include "engine/math/Vec3.h"
#include "framework/ColorModel.h"

class IColorBall;
class LevelItemBrick;
class ObstacleDamageModel;
class ColorPaddle;
class ColorRocket;

// What bricks and paddles report to the brick-breaking modes, and the rule values a paddle asks
// for; the mode decides damage, scoring and the paddle's travel and widths.
class ICollideGameDelegate {
public:
    virtual ~ICollideGameDelegate() = default;
    virtual void ballHitBrick(IColorBall* ball, LevelItemBrick* item) = 0;
    virtual void ballHitBoundary(IColorBall* ball, LevelItemBrick* item) = 0;
    // After the paddle bounced and (where allowed) recoloured the ball. passVel is the speed bonus
    // the paddle's own drag passes on, 0 when it was nearly still.
    virtual void ballHitPaddle(IColorBall* ball, ColorPaddle* paddle, bool hitSideR,
                               ColorModel::Preset hitColor, ColorModel::Preset ballColor, float passVel) = 0;
    virtual void brickDamaged(LevelItemBrick* item, ObstacleDamageModel* dmg) = 0;
    // A rocket's instant blast goes off; modes without a rocket sound leave it.
    virtual void rocketExploded(ColorRocket* /*rocket*/) {}
    virtual bool canRecolorBall(ColorPaddle* pad, IColorBall* ball) = 0;
    // x: total horizontal travel of a paddle, centred on 0; y: total vertical travel.
    virtual engine::Vec3 getMoveLimits() = 0;
    virtual float getPaddleWidth(int step) = 0;
    // The wanted size step clamped to what the mode allows.
    virtual int getPaddleSizeStep(int step) = 0;
};
