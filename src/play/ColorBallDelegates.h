#pragma once
#include <vector>

#include "engine/math/Vec3.h"
#include "levels/Collectible.h"
#include "play/ColorBall.h"

namespace engine {
class GameObject;
}
class ILevelItemLineDelegate;

// The small interfaces through which the ball tells the active mode what its motion did. A mode
// implements the ones it needs and hands itself to the ball; a missing delegate is skipped.
// Implementers are scene components, so the ball's references to them read as null once they go.

class IBallStateDelegate {
public:
    virtual ~IBallStateDelegate() = default;
    // Every state change, forced ones into the same state included.
    virtual void ballChangedState(ColorBall* ball, ColorBall::BallState fromState,
                                  ColorBall::BallState toState) = 0;
};

class IBallMoveDelegate {
public:
    virtual ~IBallMoveDelegate() = default;
    virtual void moveComplete(ColorBall* ball) = 0;
    // Asked while the ball is within its safe distance of the target; may move the target. True
    // confirms the target as safe.
    virtual bool updateSafeDistance(ColorBall* ball, engine::Vec3& targetPos) = 0;
};

class IBallSpeedDelegate {
public:
    virtual ~IBallSpeedDelegate() = default;
    virtual float getSpeedForStep(int step) = 0;
    virtual int limitSpeedSteps(int targetStep) = 0;
    // For the modes' own slowdowns; the ball never calls it.
    virtual float getSpeedForSlowdown() = 0;
};

class IBounceGameDelegate {
public:
    virtual ~IBounceGameDelegate() = default;
    virtual void ballBounced(ColorBall* ball) = 0;
};

class IPowerupGameDelegate {
public:
    virtual ~IPowerupGameDelegate() = default;
    virtual void powerupTimedOut(ColorBall* ball, Collectible::Type type,
                                 engine::GameObject* powerupObject) = 0;
};

// The balls in play, for those that follow them (the duel's opponent paddle).
class IMultiBallGameDelegate {
public:
    virtual ~IMultiBallGameDelegate() = default;
    virtual const std::vector<engine::Ref<ColorBall>>& getActiveBalls() = 0;
};

class IBallWalkingDelegate {
public:
    virtual ~IBallWalkingDelegate() = default;
    // The walking ball jumped by itself: a buffered tap or a jump at the top of the rise.
    virtual void ballDidJump(ColorBall* ball) = 0;
};

class IBallLineMovementDelegate {
public:
    virtual ~IBallLineMovementDelegate() = default;
    // Advances fromLinePos by delta along lineItem (which may move on to the next item) and returns
    // the world point reached.
    virtual engine::Vec3 walkTheLine(float delta, float& fromLinePos, ILevelItemLineDelegate*& lineItem,
                                     bool savePos) = 0;
};
