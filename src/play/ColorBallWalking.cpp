// Walking over platforms: gravity flips, the ground probe, jumps with a buffer and in the air, boosts.
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/Colors.h"
#include "framework/LayerModel.h"
#include "framework/TimeModel.h"
#include "obstacles/ObstacleAnimMove.h"
#include "play/ColorBall.h"
#include "play/ColorBallDelegates.h"

using engine::Vec2;
using engine::Vec3;
using engine::Mathf::Epsilon;

// The flags are reset so that no jump, boost or block on speed survives from an earlier walk.
// walkSpeedCur must be set before setWalkingDirection, which uses it.
void ColorBall::startWalking(bool walkRight, IBallWalkingDelegate* newDel) {
    setState(BallState::Walking);
    walkingGameDelegate = newDel;
    boostActive = false;
    walkingOnGround = false;
    walkingSpeedDisabled = false;
    walkingCanAirJump = false;
    walkingAirJumpOnFall = false;
    walkingCanJump = true;
    walkingJumpFrames = 0;
    walkingDisableGravityTime = 0.0f;
    walkSpeedCur = walkSpeed;
    speedResetTime = 0.0f;
    startSimulation();
    mRB->setVelocity({});
    setWalkingDirection(walkRight);
}

void ColorBall::setWalkingDirection(bool newWalkRight) {
    // With an unchanged direction the velocity stays zero here; the first walking step then
    // supplies the speed.
    if (newWalkRight == walkingRight)
        return;
    walkingRight = newWalkRight;
    const Vec2 v = mRB->velocity();
    // The vertical speed is kept, so turning in mid-jump does not break the arc.
    mRB->setVelocity({walkingRight ? walkSpeedCur : -walkSpeedCur, v.y});
}

// Pending jumps and ground contact belong to the old gravity, so they are dropped. Unless an air
// jump is allowed, the ball must find ground on the new side before it can jump.
void ColorBall::setWalkingGravityFlip(bool flipped, bool clearVelocity) {
    if (flipped == walkingGravityFlip)
        return;
    walkingGravityFlip = flipped;
    walkingJumpFrames = 0;
    walkingCanJump = false;
    walkingOnGround = false;
    walkingAirJumpOnFall = false;
    if (clearVelocity)
        mRB->setVelocity({mRB->velocity().x, 0.0f});
}

// Turning this off also withdraws the current jump; the next step gives it back if the ball is on
// the ground.
void ColorBall::setWalkingAirJump(bool isActive) {
    walkingCanAirJump = isActive;
    walkingCanJump = isActive;
}

void ColorBall::setWalkSpeedBoost(float newSpeed, float newTime, Anim::Modes boostMode,
                                  const engine::AnimationCurve& boostCurve) {
    speedResetTimeMax = speedResetTime = newTime;
    walkSpeedBoostStart = newSpeed;
    speedDecayMode = boostMode;
    speedDecayCurve = boostCurve;
    // The ball keeps its present sideways speed until the ground probe succeeds, so a boost begun
    // in the air takes hold on landing.
    walkingSpeedDisabled = true;
}

bool ColorBall::addForceWalking(float force) {
    walkingOnGround = false;
    walkingCanJump = false;
    walkingAirJumpOnFall = false;
    walkingJumpFrames = 0;
    // The ball is still close to the platform just after take-off, so without this block the probe
    // could allow a second jump at once.
    walkingBlockJump = walkingBlockJumpMax;
    mRB->setVelocity({mRB->velocity().x, walkingGravityFlip ? -force : force});
    return true;
}

void ColorBall::handleCollisionWalking(const engine::Collision2D& collision) {
    if (!collision.collider() || collision.contactCount() < 1)
        return;
    if (collision.collider()->bounciness() <= 0.0f)
        return;
    // The velocity saved by the last step is used because the contact may already have changed the
    // body's own. Walking at (5,0) into a normal of (-1,0) gives -5, so the ball turns round.
    if (Vec2::dot(lastWalkVel, collision.getContact(0).normal) < 0.0f)
        setWalkingDirection(!walkingRight);
}

void ColorBall::updateStateWalking() {
    const float dt = fixedDelta();
    const bool flip = walkingGravityFlip;

    // 1. Gravity.
    float scale;
    // While this timer runs the ball has no gravity at all, flipped or not.
    if (walkingDisableGravityTime > 0.0f) {
        walkingDisableGravityTime -= dt;
        scale = 0.0f;
    } else {
        scale = mRB->velocity().y < 0.0f ? fallScale() : gravityUp;
        if (flip)
            scale = -scale;
    }
    mRB->setGravityScale(scale);

    // 2. Ground probe along gravity.
    const float vy = mRB->velocity().y;
    const bool movingAway = flip ? vy < 0.0f : vy > 0.0f;
    // The probe has a separate reach for a ball moving away from the ground.
    const float range = movingAway ? walkJumpRangeUp : walkJumpRange;
    const Vec2 down = flip ? Vec2{0.0f, 1.0f} : Vec2{0.0f, -1.0f};
    const int n = engine::Physics2D::circleCast(mRB->position(), getSize(), down, rayCastResults1, range,
                                                LayerModel::MaskIn(LayerModel::Obstacles));
    const engine::Bounds ballBounds = mCol->bounds();
    bool ground = false;
    for (int i = 0; i < n && !ground; ++i) {
        const engine::RaycastHit2D& hit = rayCastResults1[static_cast<size_t>(i)];
        engine::Collider2D* c = hit.collider.get();
        if (!c || c->isTrigger())
            continue;
        // Surfaces that are too steep do not count. With a minimum of 0.7, a normal of (0.6, 0.8)
        // is ground and (0.8, 0.6) is not.
        if (flip ? hit.normal.y > -walkJumpNormalMin : hit.normal.y < walkJumpNormalMin)
            continue;
        const engine::Bounds part = c->bounds();
        // Keeps a platform the ball is halfway through from counting: with its top at 2 and a
        // range of 0.1, the ball's bottom must be above 1.9.
        const bool boundsHold =
            flip ? ballBounds.max().y < part.min().y + range : ballBounds.min().y > part.max().y - range;
        if (auto* mover = c->getComponent<ObstacleAnimMove>()) {
            const float pv = mover->getVelocity().y;
            // A ball carried by a rising platform moves up too, so it is grounded as long as it
            // does not rise faster than the platform.
            if (pv > 0.0f)
                ground = vy > 0.0f && vy - pv <= 1e-5f && boundsHold;
            else if (pv == 0.0f)
                ground = true;
            else
                ground = vy < 0.0f && boundsHold;
        } else {
            ground = vy < Epsilon;
        }
    }
    walkingOnGround = ground;
    if (ground)
        walkingSpeedDisabled = false;

    // 3. Jump availability.
    const bool wasBlocked = walkingBlockJump > 0;
    --walkingBlockJump;
    // When neither branch applies the old value stands, so a ball that has just walked off an edge
    // can still jump.
    if (wasBlocked)
        walkingCanJump = false;
    else if (walkingCanAirJump || walkingOnGround)
        walkingCanJump = true;
    if (debugWalkingJumps && sprite) {
        engine::Color c;
        if (wasBlocked)
            c = {1.0f, 0.0f, 1.0f, 1.0f};
        else if (walkingCanAirJump)
            c = {1.0f, 0.92156863f, 0.015686275f, 1.0f};
        else if (walkingOnGround)
            c = {0.0f, 1.0f, 0.0f, 1.0f};
        else if (walkingCanJump)
            c = {0.0f, 1.0f, 1.0f, 1.0f};
        else
            c = Colors::orange();
        sprite->color = c;
    }

    // 4. Jump at the top of the rise; 5. buffered jump.
    const float vyNow = mRB->velocity().y;
    // A waiting air jump fires once the ball stops moving away from the ground, and it also
    // restores the walking speed.
    if (walkingAirJumpOnFall && (flip ? vyNow >= 0.0f : vyNow <= 0.0f)) {
        walkingAirJumpOnFall = false;
        walkingCanJump = true;
        addForce();
        if (walkingGameDelegate)
            walkingGameDelegate->ballDidJump(this);
        mRB->setVelocity({walkingRight ? walkSpeedCur : -walkSpeedCur, mRB->velocity().y});
    } else if (walkingJumpFrames > 0) {
        // A jump request stays open for this many steps and fires when jumping becomes possible,
        // so a slightly early one is not lost.
        --walkingJumpFrames;
        if (walkingCanJump) {
            addForce();
            if (walkingGameDelegate)
                walkingGameDelegate->ballDidJump(this);
        }
    }

    // 6. Speed.
    if (speedResetTime > 0.0f) {
        speedResetTime -= dt;
        if (speedDecayMode != Anim::Modes::None) {
            const float pct = engine::Mathf::clamp01(
                Anim::getPct(speedResetTime, speedResetTimeMax, speedDecayMode, &speedDecayCurve));
            // The boost fades toward walkSpeed: from 9 to 5, a pct of 0.25 gives 6.
            walkSpeedCur = walkSpeed + (walkSpeedBoostStart - walkSpeed) * pct;
        }
        if (speedResetTime <= 0.0f) {
            disableTrail(true);
            walkSpeedCur = walkSpeed;
        }
    }
    const Vec2 v = mRB->velocity();
    // With the speed disabled, the present sideways speed is kept but still follows the walking
    // direction.
    const float mag = walkingSpeedDisabled ? std::fabs(v.x) : walkSpeedCur;
    mRB->setVelocity({walkingRight ? mag : -mag, v.y});
    // Saved for handleCollisionWalking, which needs the velocity from before a contact.
    lastWalkVel = mRB->velocity();

    // 7. Spin by speed: one turn per circumference on the ground, slower in the air.
    const float frame = frameDelta();
    if (walkSpinBySpeed && frame > 0.0f) {
        const float sideSpeed = (mRB->position().x - lastPosition.x) / frame;
        // Circumference over speed is the time for one turn: radius 0.5 at speed 3.14 takes 1
        // second. The sign follows the direction of travel.
        float cycle = 2.0f * engine::Mathf::PI * getSize() / sideSpeed;
        cycle *= walkingOnGround ? walkSpinScaleGround : walkSpinScaleAir;
        spinCycle = flip ? -cycle : cycle;
    }
}
