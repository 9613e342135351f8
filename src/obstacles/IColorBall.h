#pragma once
#include "engine/core/GameObject.h"
#include "engine/math/Vec3.h"
#include "framework/ColorModel.h"

namespace engine {
class Rigidbody2D;
}

// The player's ball as the level sees it: what obstacles and items read of it and do to it when it
// touches them, and what they hand on to the game and the mode. Play's ColorBall is the ball; a
// contact finds it as this component on the touching object.
class IColorBall : public engine::Behaviour {
public:
    // The ball most recently enabled; kept after it is disabled.
    static inline engine::Ref<IColorBall> realTimeBall;

    virtual ColorModel::Preset getColorType() const = 0;
    virtual void setColor(ColorModel::Preset which) = 0;
    // The ball's body; none before the ball has woken.
    virtual engine::Rigidbody2D* getRigidbody() const = 0;
    virtual engine::Vec3 getPosition() const = 0;
    virtual float getSize() const = 0;
    virtual void addBoost() = 0;
    virtual void addForceOnFall() = 0;
    virtual void setRayAlign(engine::Vec3 pos, engine::Vec3 dir) = 0;
    virtual bool canEnterTeleporter() const = 0;
    virtual void teleportAndContinue(engine::Vec3 pos, engine::Vec3 withVel) = 0;
    virtual void teleportAndContinue(engine::Vec3 pos) = 0;
    virtual void pause(bool deactivate) = 0;
    virtual void unpause() = 0;
};
