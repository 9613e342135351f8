#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "items/ITeleportGameDelegate.h"
#include "items/LiveSet.h"

class IColorBall;

// A teleporter: the ball (or a physical obstacle) that enters leaves at the exit, keeping its speed,
// optionally along the exit's up direction, and the ball optionally held there for a moment.
class TriggerTeleport : public engine::Behaviour {
public:
    using ActiveTriggers = LiveSet<TriggerTeleport>;

    engine::Ref<ITeleportGameDelegate> gameDelegate;
    engine::Ref<engine::Transform> exitTransform;
    bool forceExitDirection = false;
    // Seconds the ball waits paused at the exit.
    float delayExit = 0.0f;

    template <class F> static void fields(F& f) {
        f("exitTransform", &TriggerTeleport::exitTransform);
        f("forceExitDirection", &TriggerTeleport::forceExitDirection);
        f("delayExit", &TriggerTeleport::delayExit);
    }

    static void setAllDelegates(ITeleportGameDelegate* handler);
    void setGameDelegate(ITeleportGameDelegate* handler) { gameDelegate = handler; }
    // The ball held at the exit, if any.
    IColorBall* heldBall() const { return mHeld.get(); }

    void onEnable() override { ActiveTriggers::join(this); }
    // A ball still held is let go: a teleporter switched off mid-hold must not keep it frozen.
    void onDisable() override;
    void onTriggerEnter2D(engine::Collider2D* other) override;

private:
    void release();
    engine::Ref<IColorBall> mHeld;
    engine::RoutineHandle mHold;
};
