/*
 * Moves an entering ball or physical obstacle to the exit, along the exit's up axis if
 * forceExitDirection is set. A ball can also be paused there for delayExit; mHeld and mHold keep
 * that ball and its timer until release ends the pause.
 */
#include "items/TriggerTeleport.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "framework/Anim.h"
#include "items/PhysicalObstacle.h"
#include "items/ZoneContact.h"
#include "obstacles/IColorBall.h"

ENGINE_REGISTER_COMPONENT(TriggerTeleport);

void TriggerTeleport::setAllDelegates(ITeleportGameDelegate* handler) {
    ActiveTriggers::forEach([handler](TriggerTeleport* t) { t->gameDelegate = handler; });
}

void TriggerTeleport::onDisable() {
    ActiveTriggers::leave(this);
    // Once the timer is stopped nothing else would unpause the ball, so it is released right
    // after.
    if (mHold)
        stopRoutine(mHold);
    release();
}

void TriggerTeleport::release() {
    if (IColorBall* ball = mHeld.get())
        ball->unpause();
    // Cleared so that a repeated call does not unpause the ball again.
    mHeld = nullptr;
}

void TriggerTeleport::onTriggerEnter2D(engine::Collider2D* other) {
    IColorBall* ball = ZoneContact::ballOf(other);
    if (ball && ball->canEnterTeleporter()) {
        // Sent before the move, and even when no exit is set.
        if (gameDelegate)
            gameDelegate->ballEnteredTeleport(ball, gameObject());
        if (!exitTransform)
            return;
        const engine::Vec3 p = exitTransform->position();
        if (forceExitDirection)
            ball->teleportAndContinue(p, exitTransform->up());
        else
            ball->teleportAndContinue(p);
        if (delayExit > 0.0f) {
            // Only one ball is held at a time. If a second arrives during the delay, the first is
            // freed now and its timer stopped, or that timer would release the second ball too
            // early.
            if (mHold)
                stopRoutine(mHold);
            release();
            ball->pause(false);
            mHeld = ball;
            mHold = startRoutine(Anim::delay(delayExit, [this] { release(); }));
        }
        return;
    }
    // A ball that may not enter the teleporter also gets here and is moved only if it passes the
    // obstacle checks.
    if (!other || !exitTransform)
        return;
    auto* obstacle = other->getComponent<PhysicalObstacle>();
    if (!obstacle || !obstacle->canTeleport())
        return;
    const engine::Vec3 p = exitTransform->position();
    if (forceExitDirection)
        obstacle->teleportAndContinue(p, exitTransform->up());
    else
        obstacle->teleportAndContinue(p);
}
