/*
 * Runs the ball's life cycle, physics step, pausing and teleports. awake gathers the references
 * and makes sure there is a body, onEnable publishes the ball and registers it for fixed updates,
 * and ManagedFixedUpdate then runs the timers, the spin and the step function that the table holds
 * for the current state. Contacts go through the same table. The body's simulated flag decides
 * whether the ball moves at all, so pausing and starting work by switching it.
 */
#include "play/ColorBall.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "framework/RandomModel.h"
#include "framework/TimeModel.h"
#include "items/PlayerBeacon.h"
#include "play/ColorBallDelegates.h"
#include "play/TutorialHelper.h"
#include "playerdata/SettingsModel.h"

using engine::Vec2;
using engine::Vec3;
using engine::Mathf::Epsilon;

ENGINE_REGISTER_COMPONENT(ColorBall);

float ColorBall::fixedDelta() {
    return TimeModel::Instance().fixedDeltaTime(TimeModel::Channel::Player);
}

float ColorBall::frameDelta() {
    return TimeModel::Instance().deltaTime(TimeModel::Channel::Player);
}

bool ColorBall::screenshotMode() {
    return SettingsModel::Instance().screenshotMode;
}

bool ColorBall::debugInvincible() {
    return SettingsModel::Instance().invincLevel == SettingsModel::InvincibleLevel::On;
}

// In screenshot mode the falling gravity drops to a hundredth, so 3.2 becomes 0.032.
float ColorBall::fallScale() const {
    return screenshotMode() ? gravityDown * 0.01f : gravityDown;
}

void ColorBall::takeReferencesFromObject() {
    if (!sprite)
        sprite = getComponent<engine::SpriteRenderer>();
    if (!mRB)
        mRB = getComponent<engine::Rigidbody2D>();
    if (!mCol)
        mCol = getComponent<engine::CircleCollider2D>();
    if (!mTransform)
        mTransform = transform();
}

engine::Transform* ColorBall::ballTransform() {
    engine::Transform* t = transform();
    if (mTransform.get() != t)
        mTransform = t;
    return t;
}

void ColorBall::awake() {
    // The creation rules act on the body, so the references are taken here already.
    takeReferencesFromObject();
    // The one check of the body: every state, tap and step after this relies on it.
    if (!mRB) {
        engine::Log::error(gameObject()->path() + ": a ball needs a Rigidbody2D; it is given a dynamic one");
        mRB = gameObject()->addComponent<engine::Rigidbody2D>();
    }
    isActive = false;
    mRB->setSimulated(false);
    invincibleTimer = 0.0f;
    setState(BallState::Resting, true);
    hitCastResults.assign(HitBufferSize, {});
    rayCastResults1.assign(CastBufferSize, {});
    rayCastResults2.assign(CastBufferSize, {});
    // Only the size is kept, so a world gravity of -9.81 gives 9.81; customGravityDir holds a
    // direction of its own.
    customGravityBase = std::fabs(engine::Physics2D::gravity().y);
    if (!PlayerBeacon::Singleton)
        gameObject()->addComponent<PlayerBeacon>();
}

void ColorBall::start() {
    takeReferencesFromObject();
    lastPosition = mRB->position();
    setColor(colorType);
}

void ColorBall::onEnable() {
    realTimeInstance = this;
    realTimeBall = this;
    ManagedUpdateController::RegisterFixedUpdate(this);
    TutorialHelper::OnTutorialLaunch.add<&ColorBall::onTutorialLaunch>(this);
    TutorialHelper::OnTutorialComplete.add<&ColorBall::onTutorialComplete>(this);
    setColor(colorType);
}

void ColorBall::onDisable() {
    ManagedUpdateController::UnregisterFixedUpdate(this);
    TutorialHelper::OnTutorialLaunch.remove<&ColorBall::onTutorialLaunch>(this);
    TutorialHelper::OnTutorialComplete.remove<&ColorBall::onTutorialComplete>(this);
}

void ColorBall::onCollisionEnter2D(const engine::Collision2D& collision) {
    // The first touch is handled exactly like a lasting one.
    onCollisionStay2D(collision);
}

void ColorBall::onCollisionStay2D(const engine::Collision2D& collision) {
    // Trigger colliders never reach the state's contact function.
    if (collision.collider() && collision.collider()->isTrigger())
        return;
    if (auto contact = entryOf(state).contact)
        (this->*contact)(collision);
}

void ColorBall::ManagedFixedUpdate() {
    runTimers();
    // A body that is not simulated, as after awake or pause, gets no spin, no state step and no
    // new lastPosition.
    if (!mRB->simulated())
        return;
    updateSpin();
    if (blockTeleportFrames > 0)
        --blockTeleportFrames;

    (this->*entryOf(state).step)();

    lastPosition = mRB->position();
}

void ColorBall::updateSpin() {
    if (blockSpin)
        return;
    float w = 0.0f;
    // The test above turns a cycle of zero into no spin instead of a division by zero.
    if (std::fabs(spinCycle) >= Epsilon)
        w = (spinCCW ? -360.0f : 360.0f) / spinCycle;
    mRB->setAngularVelocity(w);
    if (modePS && modePS->isPlaying()) {
        // Writing one value to the constant and to both bounds leaves no random spread. A ball at
        // 90 degrees gives about -1.571 radians.
        const float rad = -ballTransform()->eulerAngles().z * engine::Mathf::Deg2Rad;
        engine::MinMaxCurve& r = modePS->main.startRotation;
        r.constant = r.constantMin = r.constantMax = rad;
    }
}

void ColorBall::updateStateResting() {
    if (!snapToRestPosition)
        return;
    engine::Transform* t = ballTransform();
    const float step = resetPositionSnapSpeed * fixedDelta();
    const Vec3 p = t->position();
    const Vec3 to = targetRestPosition - p;
    const float d = to.magnitude();
    // Within one step of the target the ball is placed exactly, so it cannot overshoot and swing
    // back.
    if (d < step) {
        t->setPosition(targetRestPosition);
        snapToRestPosition = false;
    } else {
        t->setPosition(p + to.normalized() * step);
    }
}

void ColorBall::startSimulation() {
    mRB->wakeUp();
    isActive = true;
    mRB->setSimulated(true);
    velocityOnSleep = {};
}

void ColorBall::pause(bool deactivate) {
    // A second pause finds the body already stopped and must not replace the velocity saved by the
    // first.
    if (mRB->simulated())
        velocityOnSleep = mRB->velocity();
    mRB->sleep();
    mRB->setSimulated(false);
    if (deactivate)
        isActive = false;
}

void ColorBall::unpause() {
    // On a body that is still running the saved velocity would be out of date, so it is left
    // alone.
    if (!mRB->simulated())
        mRB->setVelocity(velocityOnSleep);
    mRB->wakeUp();
    mRB->setSimulated(true);
}

void ColorBall::teleport(Vec3 pos) {
    stopAllRoutines();
    setState(BallState::Resting, true);
    if (isStuckToObstacle) {
        detachFromObstacle();
        mRB->setSimulated(false);
    }
    // Transform and body are both moved, so neither is left at the old place.
    ballTransform()->setPosition(pos);
    mRB->setPosition(pos.xy());
    lastPosition = pos.xy();
    // Otherwise a later unpause could bring back motion from before the teleport.
    velocityOnSleep = {};
    disableTrail(true);
    slideNoiseTime = 0.0f;
    setSlideSpeedStep(0, -1.0f, false);
}

void ColorBall::teleportAndContinue(Vec3 pos, Vec3 withVel) {
    blockTeleportFrames = blockTeleportFrameMax;
    ballTransform()->setPosition(pos);
    mRB->setPosition(pos.xy());
    // Only the direction comes from withVel: a ball at speed 5 given (0, 10, 0) leaves at (0, 5).
    const float speed = mRB->velocity().magnitude();
    mRB->setVelocity(withVel.normalized().xy() * speed);
    lastPosition = pos.xy();
    disableTrail(false);
}

void ColorBall::teleportAndContinue(Vec3 pos) {
    blockTeleportFrames = blockTeleportFrameMax;
    ballTransform()->setPosition(pos);
    mRB->setPosition(pos.xy());
    const Vec2 v = mRB->velocity();
    const float speed = v.magnitude();
    // A ball that hardly moves has no usable direction, and dividing by its speed could divide by
    // zero.
    const Vec2 d = speed > 1e-5f ? v / speed : Vec2{};
    // The angle is measured from straight up and grows to the right, so sine gives x and cosine
    // gives y below. The clamp keeps rounding errors out of acos, which yields NaN beyond 1.
    float a = std::acos(engine::Mathf::clamp(d.y, -1.0f, 1.0f)) * engine::Mathf::Rad2Deg;
    if (d.x < 0.0f)
        a = -a;
    const float r = RandomModel::Range(0.0f, teleportNoiseAngle);
    // The sign of the smaller component picks the way to turn. Direction (0.6, 0.8) lies at about
    // 36.9 degrees; 0.6 is positive, so noise of up to 10 degrees raises it to at most 46.9.
    const float smaller = std::fabs(d.x) < std::fabs(d.y) ? d.x : d.y;
    a = smaller < 0.0f ? a - r : a + r;
    const float rad = a * engine::Mathf::Deg2Rad;
    mRB->setVelocity(Vec2{std::sin(rad), std::cos(rad)} * speed);
    lastPosition = pos.xy();
    disableTrail(false);
}

Vec3 ColorBall::getPosition() const {
    return transform()->position();
}

// Gives the radius in world units, not the diameter: radius 0.5 at scale 2 gives 1. Only the x
// scale counts.
float ColorBall::getSize() const {
    if (!mCol)
        return 0.0f;
    return mCol->radius() * transform()->lossyScale().x;
}

void ColorBall::stopSpin() {
    blockSpin = true;
    ballTransform()->setRotation(engine::Quat::identity());
    mRB->setRotation(0.0f);
    mRB->setAngularVelocity(0.0f);
}

void ColorBall::onTutorialLaunch() {
    if (tutorialOutline)
        tutorialOutline->gameObject()->setActive(true);
}

void ColorBall::onTutorialComplete() {
    if (tutorialOutline)
        tutorialOutline->gameObject()->setActive(false);
}
