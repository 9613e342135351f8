#include "play/ColorBall.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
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

void ColorBall::awake() {
    // The creation rules act on the body, so the references are taken here already.
    takeReferencesFromObject();
    isActive = false;
    if (mRB)
        mRB->setSimulated(false);
    invincibleTimer = 0.0f;
    setState(BallState::Resting, true);
    hitCastResults.assign(HitBufferSize, {});
    rayCastResults1.assign(CastBufferSize, {});
    rayCastResults2.assign(CastBufferSize, {});
    customGravityBase = std::fabs(engine::Physics2D::gravity().y);
    if (!PlayerBeacon::Singleton)
        gameObject()->addComponent<PlayerBeacon>();
}

void ColorBall::start() {
    takeReferencesFromObject();
    if (mRB)
        lastPosition = mRB->position();
    setColor(colorType);
}

void ColorBall::onEnable() {
    realTimeInstance = this;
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
    onCollisionStay2D(collision);
}

void ColorBall::onCollisionStay2D(const engine::Collision2D& collision) {
    if (collision.collider() && collision.collider()->isTrigger())
        return;
    switch (state) {
    case BallState::Walking:
        handleCollisionWalking(collision);
        break;
    case BallState::EscapeBallistic:
    case BallState::EscapeContact:
        escapeInContact = inContactFrames;
        break;
    default:
        break;
    }
}

bool ColorBall::setState(BallState newState, bool forced) {
    if (newState == state && !forced)
        return true;
    const BallState oldState = state;

    switch (oldState) {
    case BallState::Resting:
        snapToRestPosition = false;
        break;
    case BallState::BallisticCustomGrav:
        alignToRay = false;
        break;
    case BallState::Rolling:
        alignToRay = false;
        if (rollingBounceActive && mTransform) {
            Vec3 p = mTransform->position();
            mTransform->setPosition({p.x, p.y, 0.0f});
        }
        break;
    case BallState::LineTracking:
        lineSpeed = 0.0f;
        if (mRB)
            mRB->setVelocity({});
        break;
    case BallState::Bouncing:
    case BallState::DragSlide:
    case BallState::Walking:
    case BallState::Ski:
        if (mRB)
            mRB->setVelocity({});
        break;
    default:
        break;
    }

    switch (newState) {
    case BallState::Resting:
        if (mRB) {
            mRB->setGravityScale(0.0f);
            mRB->setVelocity({});
        }
        baseVel = {};
        if (modePS && modePS->isPlaying()) {
            modePS->clear();
            modePS->pause();
        }
        break;
    case BallState::Ballistic:
    case BallState::Bouncing:
        if (mRB)
            mRB->setGravityScale(gravityUp);
        break;
    case BallState::MovingToPoint:
        if (mRB) {
            mRB->setGravityScale(0.0f);
            mRB->setVelocity({});
        }
        break;
    case BallState::BallisticCustomGrav:
        if (mRB)
            mRB->setGravityScale(0.0f);
        break;
    case BallState::Floating:
        if (mRB)
            mRB->setGravityScale(0.0f);
        baseVel = {};
        break;
    case BallState::Thrusting:
        if (mRB)
            mRB->setGravityScale(0.0f);
        thrustActive = false;
        break;
    case BallState::EscapeBallistic:
        if (mRB)
            mRB->setGravityScale(gravityUp);
        enableModeTrail(true);
        break;
    default:
        break;
    }

    state = newState;
    stateTime = 0.0f;
    if (stateDelegate)
        stateDelegate->ballChangedState(this, oldState, newState);
    return true;
}

void ColorBall::ManagedFixedUpdate() {
    runTimers();
    if (!mRB || !mRB->simulated())
        return;
    updateSpin();
    if (blockTeleportFrames > 0)
        --blockTeleportFrames;

    switch (state) {
    case BallState::Ballistic:
        updateStateBallistic();
        break;
    case BallState::MovingToPoint:
        updateStateMovingToPoint();
        break;
    case BallState::Sliding:
        updateStateSliding();
        break;
    case BallState::BallisticCustomGrav:
        updateStateBallisticCustomGrav();
        break;
    case BallState::Floating:
        updateStateFloating();
        break;
    case BallState::Rolling:
        updateStateRolling();
        break;
    case BallState::Bouncing:
        updateStateBouncing();
        break;
    case BallState::Thrusting:
        updateStateThrusting();
        break;
    case BallState::DragSlide:
        updateStateDragSlide();
        break;
    case BallState::Walking:
        updateStateWalking();
        break;
    case BallState::LineTracking:
        updateStateLineTracking();
        break;
    case BallState::EscapeBallistic:
    case BallState::EscapeContact:
        updateStateEscape();
        break;
    case BallState::Cruise:
        updateStateCruise();
        break;
    case BallState::Ski:
        updateStateSki();
        break;
    default:
        updateStateResting();
        break;
    }

    if (mRB)
        lastPosition = mRB->position();
}

void ColorBall::updateSpin() {
    if (blockSpin)
        return;
    float w = 0.0f;
    if (std::fabs(spinCycle) >= Epsilon)
        w = (spinCCW ? -360.0f : 360.0f) / spinCycle;
    mRB->setAngularVelocity(w);
    if (modePS && modePS->isPlaying()) {
        const float rad = -mTransform->eulerAngles().z * engine::Mathf::Deg2Rad;
        engine::MinMaxCurve& r = modePS->main.startRotation;
        r.constant = r.constantMin = r.constantMax = rad;
    }
}

void ColorBall::updateStateResting() {
    if (!snapToRestPosition || !mTransform)
        return;
    const float step = resetPositionSnapSpeed * fixedDelta();
    const Vec3 p = mTransform->position();
    const Vec3 to = targetRestPosition - p;
    const float d = to.magnitude();
    if (d < step) {
        mTransform->setPosition(targetRestPosition);
        snapToRestPosition = false;
    } else {
        mTransform->setPosition(p + to.normalized() * step);
    }
}

void ColorBall::startSimulation() {
    if (!mRB)
        return;
    mRB->wakeUp();
    isActive = true;
    mRB->setSimulated(true);
    velocityOnSleep = {};
}

void ColorBall::pause(bool deactivate) {
    if (mRB) {
        if (mRB->simulated())
            velocityOnSleep = mRB->velocity();
        mRB->sleep();
        mRB->setSimulated(false);
    }
    if (deactivate)
        isActive = false;
}

void ColorBall::unpause() {
    if (!mRB)
        return;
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
        if (mRB)
            mRB->setSimulated(false);
    }
    if (mTransform)
        mTransform->setPosition(pos);
    if (mRB)
        mRB->setPosition(pos.xy());
    lastPosition = pos.xy();
    velocityOnSleep = {};
    disableTrail(true);
    slideNoiseTime = 0.0f;
    setSlideSpeedStep(0, -1.0f, false);
}

void ColorBall::teleportAndContinue(Vec3 pos, Vec3 withVel) {
    blockTeleportFrames = blockTeleportFrameMax;
    if (mTransform)
        mTransform->setPosition(pos);
    if (mRB) {
        mRB->setPosition(pos.xy());
        const float speed = mRB->velocity().magnitude();
        mRB->setVelocity(withVel.normalized().xy() * speed);
    }
    lastPosition = pos.xy();
    disableTrail(false);
}

void ColorBall::teleportAndContinue(Vec3 pos) {
    blockTeleportFrames = blockTeleportFrameMax;
    if (mTransform)
        mTransform->setPosition(pos);
    if (mRB) {
        mRB->setPosition(pos.xy());
        const Vec2 v = mRB->velocity();
        const float speed = v.magnitude();
        const Vec2 d = speed > 1e-5f ? v / speed : Vec2{};
        float a = std::acos(engine::Mathf::clamp(d.y, -1.0f, 1.0f)) * engine::Mathf::Rad2Deg;
        if (d.x < 0.0f)
            a = -a;
        const float r = RandomModel::Range(0.0f, teleportNoiseAngle);
        const float smaller = std::fabs(d.x) < std::fabs(d.y) ? d.x : d.y;
        a = smaller < 0.0f ? a - r : a + r;
        const float rad = a * engine::Mathf::Deg2Rad;
        mRB->setVelocity(Vec2{std::sin(rad), std::cos(rad)} * speed);
    }
    lastPosition = pos.xy();
    disableTrail(false);
}

Vec3 ColorBall::getPosition() const {
    return mTransform ? mTransform->position() : transform()->position();
}

float ColorBall::getSize() const {
    if (!mCol)
        return 0.0f;
    const engine::Transform* t = mTransform ? mTransform.get() : transform();
    return mCol->radius() * t->lossyScale().x;
}

void ColorBall::stopSpin() {
    blockSpin = true;
    if (mTransform)
        mTransform->setRotation(engine::Quat::identity());
    if (mRB) {
        mRB->setRotation(0.0f);
        mRB->setAngularVelocity(0.0f);
    }
}

void ColorBall::onTutorialLaunch() {
    if (tutorialOutline)
        tutorialOutline->gameObject()->setActive(true);
}

void ColorBall::onTutorialComplete() {
    if (tutorialOutline)
        tutorialOutline->gameObject()->setActive(false);
}
