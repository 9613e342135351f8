// Taps and the flying states: Ballistic, BallisticCustomGrav, Floating, Thrusting and the escape pair.
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "framework/LayerModel.h"
#include "framework/SmoothDamp.h"
#include "items/JumpTrigger.h"
#include "obstacles/LevelItemCollider.h"
#include "play/ColorBall.h"
#include "play/ColorBallDelegates.h"

using engine::Vec2;
using engine::Vec3;
using engine::Mathf::Epsilon;

// Common entry for taps: it wakes the ball, switches to tapState and runs that state's tap
// handler. The result tells whether the handler jumped; false also covers a state without a
// handler and a ball still moving to a point.
bool ColorBall::addForce() {
    appliedBallForce = appliedForceFrames;
    JumpTrigger::triggerAll();
    if (state == BallState::MovingToPoint)
        return false;
    // The first tap starts the physics body, which must be simulated before the handler gives it a
    // velocity.
    if (!isActive) {
        isActive = true;
        mRB->setSimulated(true);
    }
    setState(tapState);
    // Looked up after setState, so the handler belongs to the state just entered and not to the
    // one the tap arrived in.
    auto tap = entryOf(state).tap;
    return tap && (this->*tap)();
}

// A boost is good for one jump: reading the force uses it up, so call this only when the jump
// really happens.
float ColorBall::takeTapForce() {
    if (boostActive) {
        boostActive = false;
        return tapForceBoosted;
    }
    return tapForce;
}

bool ColorBall::tapBallistic() {
    mRB->setVelocity({0.0f, takeTapForce()});
    return true;
}

bool ColorBall::tapBallisticCustomGrav() {
    const float force = takeTapForce();
    Vec2 v = mRB->velocity();
    // Removes the motion along gravity, then sets the jump against it, so each tap rises equally
    // however fast the ball fell. With gravity (0, -1), velocity (3, -5) and force 10, the
    // velocity becomes (3, 0) and then (3, 10). This needs customGravityDir to have length 1.
    v -= customGravityDir * Vec2::dot(v, customGravityDir);
    mRB->setVelocity(v - customGravityDir * force);
    return true;
}

bool ColorBall::tapFloating() {
    sideVel = 0.0f;
    // Replaces the base velocity outright. The body itself receives it in the next
    // updateStateFloating.
    baseVel = customGravityDir * -takeTapForce();
    return true;
}

bool ColorBall::tapBouncing() {
    mRB->setVelocity({0.0f, takeTapForce()});
    // Called after the velocity is set, so the delegate sees the ball already moving upwards.
    if (bounceDelegate)
        bounceDelegate->ballBounced(this);
    return true;
}

bool ColorBall::tapWalking() {
    if (walkingCanJump)
        return addForceWalking(takeTapForce());
    // A tap that comes too early is remembered for some frames instead of being lost. The force is
    // not taken here, so an armed boost is kept for the later jump.
    walkingJumpFrames = walkingAboutToLandJumpBuffer;
    return false;
}

bool ColorBall::tapLineTracking() {
    lineSpeed = takeTapForce();
    return true;
}

bool ColorBall::tapEscape() {
    // The escape jump is always the plain tap scaled: it leaves a boost armed.
    mRB->setVelocity({0.0f, tapForce * escapeJumpPower});
    return true;
}

// A floating tap with a sideways push. Unlike addForce it sets sideVel and baseVel itself, without
// going through a tap handler or the jump triggers.
bool ColorBall::addForceFloating(bool sideRight) {
    if (state == BallState::MovingToPoint)
        return false;
    if (!isActive) {
        isActive = true;
        mRB->setSimulated(true);
    }
    setState(tapState);
    sideVel = sideRight ? sideVelBoost : -sideVelBoost;
    float force = tapForce;
    if (boostActive) {
        boostActive = false;
        force = tapForceBoosted;
    }
    baseVel = customGravityDir * -force;
    return true;
}

// The sign of sideScale picks the side and its size scales the push: -0.5 gives half of
// sideVelBoost the other way. The state is left as it is.
void ColorBall::addForceSided(float sideScale) {
    float force = tapForce;
    if (boostActive) {
        boostActive = false;
        force = tapForceBoosted;
    }
    sideVel = sideVelBoost * sideScale;
    baseVel = customGravityDir * -force;
}

void ColorBall::addSlideSided(float sideScale, Vec2) {
    sideVel = sideVelBoost * sideScale;
}

void ColorBall::addInlineBoost() {
    const Vec2 up = -customGravityDir;
    // A floating ball's own speed is its base velocity; the side push and the current come on top.
    if (state == BallState::Floating) {
        const float against = Vec2::dot(baseVel, up);
        // Tops the upward speed up to tapForceSmall and never lowers it. With a small force of 5,
        // a ball rising at 2 gains 3 and one falling at 4 gains 9, so both end at 5.
        if (against < tapForceSmall)
            baseVel += up * (tapForceSmall - against);
        return;
    }
    if (state != BallState::BallisticCustomGrav)
        return;
    Vec2 v = mRB->velocity();
    const float against = Vec2::dot(v, up);
    if (against < tapForceSmall)
        mRB->setVelocity(v + up * (tapForceSmall - against));
}

void ColorBall::addForceOnFall() {
    if (state == BallState::Walking)
        walkingAirJumpOnFall = true;
}

void ColorBall::setCustomJumpParams(float newJumpUp, float newJumpSide, float newJumpSideDecay,
                                    float newJumpSideFriction, float newGravUp, float newGravDown) {
    tapForce = newJumpUp;
    sideVelBoost = newJumpSide;
    sideVelDecayTime = newJumpSideDecay;
    sideFriction = newJumpSideFriction;
    gravityUp = newGravUp;
    gravityDown = newGravDown;
}

// Switches the ball to its own gravity direction. With redirectVel the speed along the old
// direction is turned into the new one; otherwise the ball starts from rest.
void ColorBall::setCustomGravity(Vec2 gravDir, float newGravScale, Vec2 newSlideDir, float newSlideSpeed,
                                 bool redirectVel) {
    setState(BallState::BallisticCustomGrav);
    const Vec2 v = mRB->velocity();
    // Saved before it is overwritten, because the redirect measures the fall along the old
    // direction.
    const Vec2 oldDir = customGravityDir;
    customGravityDir = gravDir;
    customGravityScale = newGravScale;
    slideDir = newSlideDir;
    slideSpeed = newSlideSpeed;
    // The engine's gravity is turned off because updateStateBallisticCustomGrav adds its own;
    // otherwise both would pull.
    mRB->setGravityScale(0.0f);
    // Falling at (0, -6) under (0, -1) gives 6 along gravity, so a new direction of (1, 0) yields
    // (6, 0). Motion across the old direction is dropped.
    mRB->setVelocity(redirectVel ? gravDir * Vec2::dot(v, oldDir) : Vec2{});
}

void ColorBall::setRayAlign(Vec3 pos, Vec3 dir) {
    alignToRay = true;
    // The direction must have length 1, since updateRayAlignment projects onto it without dividing
    // by its length.
    rayToAlign = {pos, dir.normalized()};
}

void ColorBall::setFloatingCurrent(Vec2 newSlideDir, float newSlideSpeed) {
    setState(BallState::Floating);
    slideDir = newSlideDir;
    slideSpeed = newSlideSpeed;
}

void ColorBall::setFloatingCurrent(Vec2 gravDir, float newGravScale, Vec2 newSlideDir, float newSlideSpeed) {
    setFloatingCurrent(newSlideDir, newSlideSpeed);
    customGravityDir = gravDir;
    customGravityScale = newGravScale;
}

// Enters Thrusting for a release as well as a press; the flag only chooses between thrust and
// gravity in updateStateThrusting.
void ColorBall::setThrustActive(bool enable) {
    setState(BallState::Thrusting);
    thrustActive = enable;
}

// Opens a window of earlyJumpFrames. updateStateEscape counts it down while the ball is away from
// a wall and jumps if contact comes before it runs out.
void ColorBall::setAirJump(std::function<void()> onJump) {
    onEarlyJump = std::move(onJump);
    earlyJump = earlyJumpFrames;
}

Vec2 ColorBall::getVelocity() const {
    // Built from the parts rather than read from the body, so a tap shows here before the next
    // physics step passes it on.
    if (state == BallState::Floating)
        return baseVel + combineSideVelAndSlideVel(sideVelDir * sideVel, slideDir * slideSpeed);
    return mRB->velocity();
}

// Adds push and current horizontally, but lets the sum exceed the push by no more than
// sideVelWithCurrentCap unless the current alone is faster. With a cap of 1, push 4 and current 3
// give 5 instead of 7, and push 1 with current 9 gives 9. The y parts are simply added.
Vec2 ColorBall::combineSideVelAndSlideVel(Vec2 side, Vec2 slide) const {
    const float x = side.x + slide.x;
    const float capX = std::max(std::fabs(side.x) + sideVelWithCurrentCap, std::fabs(slide.x));
    return {std::copysign(std::min(std::fabs(x), capX), x), side.y + slide.y};
}

Vec2 ColorBall::combineJumpVelAndSlideVel(Vec2 jumpVel, Vec2 slideVel) const {
    Vec2 c = combineSideVelAndSlideVel(jumpVel, slideVel);
    const float capY = std::max(std::fabs(jumpVel.y) + sideVelWithCurrentCap, std::fabs(slideVel.y));
    c.y = std::copysign(std::min(std::fabs(c.y), capY), c.y);
    return c;
}

void ColorBall::updateStateBallistic() {
    // Rising and falling use different gravity; a vertical speed of exactly 0 still counts as
    // rising.
    mRB->setGravityScale(mRB->velocity().y < 0.0f ? fallScale() : gravityUp);
}

void ColorBall::updateRayAlignment() {
    const float step = fixedDelta();
    const Vec3 p{mRB->position().x, mRB->position().y, 0.0f};
    // The nearest point of the line to the ball. It is not limited to the forward side of the
    // ray's origin.
    const Vec3 foot =
        rayToAlign.origin + rayToAlign.direction * Vec3::dot(p - rayToAlign.origin, rayToAlign.direction);
    const Vec3 o = foot - p;
    const float len = o.magnitude();
    // Close enough ends the alignment, a gap within one step is closed exactly, and a larger one
    // shrinks by one step. At a maximum speed of 10 and a step of 0.02 the ball moves 0.2, so a
    // gap of 0.5 becomes 0.3. The position is moved directly and the velocity stays untouched.
    if (len < rayAlignMoveMin * step) {
        alignToRay = false;
    } else if (len < rayAlignSpeedMax * step) {
        mRB->setPosition(mRB->position() + o.xy());
        alignToRay = false;
    } else {
        mRB->setPosition(mRB->position() + o.xy().normalized() * (rayAlignSpeedMax * step));
    }
}

void ColorBall::decaySideVel() {
    const float dt = frameDelta();
    if (sideVel != 0.0f) {
        const float f = sideFriction * dt;
        // Friction stops at zero instead of crossing it: 0.1 with a loss of 0.3 becomes 0, not
        // -0.2. The smooth damping afterwards brings down what is left.
        if (sideVel > 0.0f)
            sideVel = sideVel - f < 0.0f ? 0.0f : sideVel - f;
        else
            sideVel = sideVel + f > 0.0f ? 0.0f : sideVel + f;
    }
    sideVel = SmoothDamp::step(sideVel, 0.0f, sideVelDecayVel, sideVelDecayTime, SmoothDamp::NoLimit, dt);
}

void ColorBall::updateStateBallisticCustomGrav() {
    if (alignToRay)
        updateRayAlignment();
    if (!engine::Mathf::approximately(sideVel, 0.0f))
        decaySideVel();
    Vec2 v = mRB->velocity();
    // A positive dot product means the ball moves with gravity, so it takes the falling scale.
    const float g = (Vec2::dot(v, customGravityDir) > 0.0f ? fallScale() : gravityUp) * customGravityBase *
                    customGravityScale;
    v += customGravityDir * (g * fixedDelta());
    if (std::fabs(slideSpeed) > Epsilon) {
        const float d = Vec2::dot(v, customGravitySlideDir);
        if (std::fabs(d - customGravitySlideSpeed) > 0.01f)
            v += customGravitySlideDir * (customGravitySlideSpeed - d);
    }
    mRB->setVelocity(v);
}

void ColorBall::updateStateFloating() {
    const float g = (Vec2::dot(baseVel, customGravityDir) > 0.0f ? gravityDown : gravityUp) *
                    customGravityBase * customGravityScale;
    baseVel += customGravityDir * (g * fixedDelta());
    decaySideVel();
    // Push and current are combined anew each step and kept out of baseVel; stored there, they
    // would add up from step to step.
    const Vec2 c = combineSideVelAndSlideVel(sideVelDir * sideVel, slideDir * slideSpeed);
    mRB->setVelocity(baseVel + c);
}

void ColorBall::updateStateThrusting() {
    const float dt = fixedDelta();
    const Vec2 v = mRB->velocity();
    float vy = v.y;
    const float G = (vy > 0.0f ? gravityUp : gravityDown) * std::fabs(engine::Physics2D::gravity().y);
    if (!reverseThrustDirection) {
        if (thrustActive) {
            // The limit is tested first, so thrust does not slow a ball that is already faster
            // than thrustSpeedMax. Below it, 4.9 plus a gain of 0.4 with a limit of 5 ends at 5.
            if (vy < thrustSpeedMax)
                vy = std::min(vy + thrustUpPerFrame * dt, thrustSpeedMax);
        } else {
            vy = std::max(vy - G * dt, thrustSpeedMin);
        }
    } else {
        if (thrustActive) {
            if (vy > thrustSpeedMin)
                vy = std::max(vy - thrustUpPerFrame * dt, thrustSpeedMin);
        } else {
            vy = std::min(vy + G * dt, thrustSpeedMax);
        }
    }
    if (thrustLocalUp) {
        const engine::Transform* t = ballTransform();
        const Vec3 up = t->up();
        const Vec3 right = t->right();
        mRB->setVelocity(up.xy() * vy + right.xy() * thrustWalkSpeed);
    } else {
        mRB->setVelocity({thrustWalkSpeed, vy});
    }
}

void ColorBall::updateStateEscape() {
    updateStateBallistic();
    Vec2 v = mRB->velocity();
    // Limits the speed in whatever direction the ball moves and keeps that direction, so a strong
    // jump is capped too.
    if (v.magnitude() > escapeMaxFallSpeed) {
        v = v.normalized() * escapeMaxFallSpeed;
        mRB->setVelocity(v);
    }

    if (state != BallState::EscapeContact) {
        --earlyJump;
    } else if (earlyJump >= 1) {
        if (onEarlyJump) {
            // A copy runs, so the callback may safely replace the one it was called from.
            auto cb = onEarlyJump;
            cb();
            onEarlyJump = nullptr;
        }
        addForce();
    }

    // For some frames after a jump the wall test is skipped. Without this the ball would be caught
    // again by the wall it is just leaving.
    if (appliedBallForce > 0) {
        --appliedBallForce;
        escapeInContact = 0;
        setState(BallState::EscapeBallistic);
        return;
    }

    // Swept wall test from the last position to the body.
    const Vec2 move = mRB->position() - lastPosition;
    const float moveLen = move.magnitude();
    // A ball that has hardly moved has no usable direction, so the cast looks downwards, which
    // also avoids dividing by zero.
    const Vec2 dir = moveLen < Epsilon ? Vec2{0.0f, -1.0f} : move / moveLen;
    float dist = moveLen;
    const float r = mCol->radius() * ballTransform()->lossyScale().y + escapeBallRadiusModifier;
    Vec2 origin = lastPosition;
    int pullbacks = 0;
    bool recast = true;
    while (recast) {
        recast = false;
        const int n = engine::Physics2D::circleCast(origin, r, dir, rayCastResults1, dist,
                                                    LayerModel::MaskIn(LayerModel::Obstacles));
        float best = 1000000.0f;
        for (int i = 0; i < n; ++i) {
            const engine::RaycastHit2D& hit = rayCastResults1[static_cast<size_t>(i)];
            if (!hit.collider || !hit.collider->getComponent<LevelItemCollider>())
                continue;
            const float pen = r - hit.distance;
            // The hit lies closer than the radius, so the start is shifted and the cast repeated.
            // With r 0.5, distance 0.3 and a head-on wall, k is -0.2: the origin moves back by 0.2
            // and the cast grows by 0.2. The tenth shift is not recast, which keeps the loop
            // finite, and its hit is used as it is.
            if (pen > 0.0f) {
                const float k = pen * Vec2::dot(dir, hit.normal);
                origin += dir * k;
                dist -= k;
                ++pullbacks;
                if (pullbacks < 10) {
                    recast = true;
                    break;
                }
            }
            const float e = Vec2::distance(lastPosition, hit.centroid);
            // Of several hits, the one nearest to the last position wins. The ball stops there
            // with a tiny gap to the surface and no speed, which is what makes it cling.
            if (e < best) {
                mRB->setPosition(hit.centroid - dir * 0.005f);
                mRB->setVelocity({});
                best = e;
            }
            escapeInContact = inContactFrames;
        }
    }

    // Contact outlasts the hit, so a single missed cast does not drop the ball into
    // EscapeBallistic. With inContactFrames at 3, the update that hits and the next two without a
    // hit count as contact; the third without one does not.
    if (escapeInContact >= 1) {
        setState(BallState::EscapeContact);
        --escapeInContact;
    } else {
        setState(BallState::EscapeBallistic);
    }
}
