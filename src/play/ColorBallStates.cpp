// The movement-state table: what each state does when it is entered and left, on every physics step,
// on a tap and on a contact, one row per state.
#include <array>

#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "play/ColorBall.h"
#include "play/ColorBallDelegates.h"

using engine::Vec3;
using State = ColorBall::BallState;

// Each row holds the enter, exit, step, tap and contact handlers. Rows are found by position, so a
// new state needs its row at the index of its enumerator and a larger array size.
const ColorBall::StateEntry& ColorBall::entryOf(BallState s) {
    using B = ColorBall;
    // In the order of BallState's values.
    static const std::array<StateEntry, 16> table = {{
        /* Resting */ {&B::enterResting, &B::exitResting, &B::updateStateResting, nullptr, nullptr},
        /* Ballistic */
        {&B::enterWithUpGravity, nullptr, &B::updateStateBallistic, &B::tapBallistic, nullptr},
        /* MovingToPoint */ {&B::enterMovingToPoint, nullptr, &B::updateStateMovingToPoint, nullptr, nullptr},
        /* Sliding */ {nullptr, nullptr, &B::updateStateSliding, nullptr, nullptr},
        /* BallisticCustomGrav */
        {&B::enterWithoutGravity, &B::exitBallisticCustomGrav, &B::updateStateBallisticCustomGrav,
         &B::tapBallisticCustomGrav, nullptr},
        /* Floating */ {&B::enterFloating, nullptr, &B::updateStateFloating, &B::tapFloating, nullptr},
        /* Rolling */ {nullptr, &B::exitRolling, &B::updateStateRolling, nullptr, nullptr},
        /* Bouncing */
        {&B::enterWithUpGravity, &B::exitStopping, &B::updateStateBouncing, &B::tapBouncing, nullptr},
        /* Thrusting */ {&B::enterThrusting, nullptr, &B::updateStateThrusting, nullptr, nullptr},
        /* DragSlide */ {nullptr, &B::exitStopping, &B::updateStateDragSlide, nullptr, nullptr},
        /* Walking */
        {nullptr, &B::exitStopping, &B::updateStateWalking, &B::tapWalking, &B::handleCollisionWalking},
        /* LineTracking */
        {nullptr, &B::exitLineTracking, &B::updateStateLineTracking, &B::tapLineTracking, nullptr},
        /* EscapeBallistic */
        {&B::enterEscapeBallistic, nullptr, &B::updateStateEscape, &B::tapEscape, &B::contactEscape},
        /* EscapeContact */ {nullptr, nullptr, &B::updateStateEscape, &B::tapEscape, &B::contactEscape},
        /* Cruise */ {nullptr, nullptr, &B::updateStateCruise, nullptr, nullptr},
        /* Ski */ {nullptr, &B::exitStopping, &B::updateStateSki, nullptr, nullptr},
    }};
    // A negative value becomes a huge unsigned index, so the single upper bound test catches it
    // too.
    const auto i = static_cast<size_t>(s);
    // A value outside the enumeration (a bad document) behaves as Resting.
    return i < table.size() ? table[i] : table[0];
}

// Setting the current state again does nothing and keeps stateTime, unless forced runs its exit
// and enter hooks once more.
bool ColorBall::setState(BallState newState, bool forced) {
    if (newState == state && !forced)
        return true;
    const BallState oldState = state;
    if (auto exit = entryOf(oldState).exit)
        (this->*exit)();
    if (auto enter = entryOf(newState).enter)
        (this->*enter)();
    // Assigned after the hooks, which therefore still see the old state. The delegate comes last,
    // so it finds the new state and a zero stateTime, and may change state again.
    state = newState;
    stateTime = 0.0f;
    if (stateDelegate)
        stateDelegate->ballChangedState(this, oldState, newState);
    return true;
}

void ColorBall::enterResting() {
    mRB->setGravityScale(0.0f);
    mRB->setVelocity({});
    baseVel = {};
    // Particles are cleared before the pause; otherwise those already emitted would stay frozen on
    // screen.
    if (modePS && modePS->isPlaying()) {
        modePS->clear();
        modePS->pause();
    }
}

// This is just the starting scale; updateStateBouncing switches to gravityDown once the ball
// falls.
void ColorBall::enterWithUpGravity() {
    mRB->setGravityScale(gravityUp);
}

void ColorBall::enterMovingToPoint() {
    mRB->setGravityScale(0.0f);
    mRB->setVelocity({});
}

void ColorBall::enterWithoutGravity() {
    mRB->setGravityScale(0.0f);
}

void ColorBall::enterFloating() {
    mRB->setGravityScale(0.0f);
    baseVel = {};
}

// A thrust left running earlier does not resume on entry.
void ColorBall::enterThrusting() {
    mRB->setGravityScale(0.0f);
    thrustActive = false;
}

// EscapeContact has no enter hook, so going from it to EscapeBallistic restores both the gravity
// and the trail.
void ColorBall::enterEscapeBallistic() {
    mRB->setGravityScale(gravityUp);
    enableModeTrail(true);
}

void ColorBall::exitResting() {
    snapToRestPosition = false;
}

// Rolling uses the same flag, so it is cleared to keep an old alignment from acting there.
void ColorBall::exitBallisticCustomGrav() {
    alignToRay = false;
}

void ColorBall::exitRolling() {
    alignToRay = false;
    // The bounce moves the ball along z, so leaving in mid-bounce must put it back on the plane.
    if (rollingBounceActive) {
        engine::Transform* t = ballTransform();
        const Vec3 p = t->position();
        t->setPosition({p.x, p.y, 0.0f});
    }
}

void ColorBall::exitLineTracking() {
    lineSpeed = 0.0f;
    // The tracking velocity was made to cover one step's offset and would otherwise carry into the
    // next state.
    mRB->setVelocity({});
}

// Because this runs inside setState, a launch velocity must be set after that call.
void ColorBall::exitStopping() {
    mRB->setVelocity({});
}

void ColorBall::contactEscape(const engine::Collision2D&) {
    // A contact refills the counter, whatever was hit.
    escapeInContact = inContactFrames;
}
