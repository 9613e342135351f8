// Moving to a point, rolling and sticking, bouncing with drag steering, drag slide, line tracking and ski.
#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "framework/LayerModel.h"
#include "framework/SmoothDamp.h"
#include "levels/ILevelItemLineDelegate.h"
#include "levels/LevelItemBrick.h"
#include "obstacles/ColorObstacle.h"
#include "obstacles/IDirectTriggerDelegate.h"
#include "obstacles/LevelItemCollider.h"
#include "play/ColorBall.h"
#include "play/ColorBallDelegates.h"

using engine::Vec2;
using engine::Vec3;
using engine::Mathf::Epsilon;

namespace {

// Turns `current` toward `target` by at most maxRadians, moving its length toward the target's by at
// most maxMagnitude.
Vec3 rotateTowards(Vec3 current, Vec3 target, float maxRadians, float maxMagnitude) {
    const float cm = current.magnitude();
    const float tm = target.magnitude();
    // Length and direction are handled apart: the length takes its own step here, and the turn
    // below works on unit vectors.
    const float newMag = engine::Mathf::moveTowards(cm, tm, maxMagnitude);
    // A vector this short has no usable direction to divide out, so the result moves in a straight
    // line instead.
    if (cm <= 1e-5f || tm <= 1e-5f)
        return Vec3::moveTowards(current, target, maxMagnitude);
    const Vec3 a = current / cm;
    const Vec3 b = target / tm;
    // Rounding can push the dot product slightly past 1, where acos returns NaN.
    const float dot = engine::Mathf::clamp(Vec3::dot(a, b), -1.0f, 1.0f);
    if (dot > 1.0f - 1e-5f)
        return Vec3::moveTowards(current, target, maxMagnitude);
    const float angle = std::acos(dot);
    Vec3 axis = Vec3::cross(a, b);
    // Opposite directions have no plane of their own: turn in the view plane.
    axis = axis.magnitude() > 1e-6f ? axis.normalized() : Vec3{0.0f, 0.0f, 1.0f};
    // Capping the turn at the remaining angle prevents overshoot. For (1,0,0) toward (0,1,0) with
    // maxRadians 0.5, the angle is 1.571, so the turn is 0.5 and the result points along (0.878,
    // 0.479, 0).
    const float turn = std::min(maxRadians, angle);
    // Rodrigues' rotation of a about the axis.
    const float c = std::cos(turn), s = std::sin(turn);
    const Vec3 rotated = a * c + Vec3::cross(axis, a) * s + axis * (Vec3::dot(axis, a) * (1.0f - c));
    return rotated * newMag;
}

// Unsigned angle in degrees; 0 when either vector is too short to have a direction.
float angleBetween(Vec2 from, Vec2 to) {
    // For (2,0) and (0,-3) this is sqrt(4 * 9) = 6; the dot product is 0, so the angle is 90.
    const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < 1e-15f)
        return 0.0f;
    const float dot = engine::Mathf::clamp(Vec2::dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(dot) * engine::Mathf::Rad2Deg;
}

} // namespace

// Prepares a move that updateStateMovingToPoint carries out. The direction is taken once, from the
// starting point, and later steps compare against it to tell whether the target has been passed.
void ColorBall::moveTo(IBallMoveDelegate* del, Vec3 pos, float delay, BallState endState, bool enableTrail) {
    // Read before setState overwrites it: a ball already on its way keeps MovingToPoint as its end
    // state.
    const BallState before = state;
    setState(BallState::MovingToPoint);
    if (!isActive) {
        isActive = true;
        mRB->setSimulated(true);
    }
    moveToFoundSafe = false;
    moveToPos = pos;
    moveToDir = (pos - getPosition()).normalized();
    moveToDelay = delay;
    moveEndState = before == BallState::MovingToPoint ? BallState::MovingToPoint : endState;
    moveToDelegate = del;
    if (enableTrail)
        enableModeTrail(true);
}

// The state changes before the delegate is told, so a new move or state started from moveComplete
// is not overwritten here.
void ColorBall::finishMoveTo() {
    setState(moveEndState);
    if (moveToDelegate)
        moveToDelegate->moveComplete(this);
}

void ColorBall::updateStateMovingToPoint() {
    const float dt = fixedDelta();
    stateTime += dt;
    if (stateTime < moveToDelay)
        return;

    mRB->setVelocity({});
    // The ramp scales the speed: with dt 0.02, moveToSpeed 10 and p 0.5, the step is 0.1 units.
    const float p = engine::Mathf::clamp01(Anim::getPct(stateTime, moveToAccelerationTime, moveToMode));
    const float step = dt * moveToSpeed * p;
    const Vec2 body = mRB->position();
    const Vec3 o = moveToPos - Vec3{body.x, body.y, ballTransform()->position().z};
    const float e = o.magnitude();

    if (e > step) {
        const Vec2 next = body + o.normalized().xy() * step;
        mRB->movePosition(next);
        // Within moveToSafeDist the delegate is asked on each step until it agrees. The move ends
        // at once if that same step already brings the ball level with the target or past it along
        // moveToDir.
        if (!moveToFoundSafe && e < moveToSafeDist && moveToDelegate) {
            moveToFoundSafe = moveToDelegate->updateSafeDistance(this, moveToPos);
            const Vec3 ahead = moveToPos - Vec3{next.x, next.y, moveToPos.z};
            if (moveToFoundSafe && Vec3::dot(ahead, moveToDir) <= 0.0f)
                finishMoveTo();
        }
        return;
    }
    // A ball that has already passed the target stays where it is rather than jumping back.
    if (Vec3::dot(o, moveToDir) >= 0.0f)
        mRB->movePosition(moveToPos.xy());
    finishMoveTo();
}

// Undoes the parenting and body type set by stickToObstacle, but leaves simulation off; rollTo
// turns that on itself.
void ColorBall::detachFromObstacle() {
    ballTransform()->setParent(nullptr, true);
    isStuckToObstacle = false;
    mRB->setBodyType(engine::RigidbodyType2D::Dynamic);
}

void ColorBall::rollTo(Vec2 dir, float speed) {
    if (isStuckToObstacle) {
        detachFromObstacle();
        // The rolling sweep starts from lastPosition. Refreshing it keeps the first sweep from
        // covering the path along which the obstacle carried the ball.
        lastPosition = getPosition().xy();
        mRB->setSimulated(true);
    }
    setState(BallState::Rolling);
    slideDir = dir;
    // Velocity is set after setState because leaving some states, such as Bouncing or Ski, zeroes
    // it.
    mRB->setVelocity(dir * speed);
    mRB->setDrag(rollingDrag);
}

// Sets up a bounce along z on top of the flat roll. Negative z is off the plane, so a negative vel
// lifts the ball and a positive grav brings it back.
void ColorBall::startRollingBounce(float vel, float velMin, float grav, float bounciness) {
    rollingBounceVel = vel;
    rollingBounceVelMin = velMin;
    rollingBounceGrav = grav;
    rollingBounciness = bounciness;
    rollingBounceActive = true;
}

void ColorBall::stopRolling(Vec3 finalPos) {
    setState(BallState::Resting);
    targetRestPosition = finalPos;
    // exitResting clears this flag, so the target does not carry over into a later rest.
    snapToRestPosition = true;
}

Vec2 ColorBall::getStuckNormal() const {
    // stuckNormal is a local direction, so converting it at call time makes the result turn with
    // the transform.
    return transform()->transformDirection(Vec3{stuckNormal}).xy();
}

void ColorBall::stickToObstacle(const engine::RaycastHit2D& hit) {
    const float r = getSize();
    mRB->setVelocity({});
    mRB->setBodyType(engine::RigidbodyType2D::Kinematic);
    // With simulation off, the ball is carried by its new parent and physics does not move it.
    mRB->setSimulated(false);
    engine::Transform* t = ballTransform();
    t->setParent(hit.collider->transform(), true);
    // The centre sits one radius off the contact: a hit at (2,0) with normal (0,1) and r 0.5 gives
    // (2, 0.5).
    const Vec2 at = hit.point + hit.normal * r;
    t->setPosition({at.x, at.y, 0.0f});
    mRB->setPosition(at);
    stuckNormal = t->inverseTransformDirection(Vec3{hit.normal}).xy();
    isStuckToObstacle = true;
}

void ColorBall::updateStateRolling() {
    const float dt = fixedDelta();
    const Vec2 v = mRB->velocity();
    if (v.magnitude() <= rollingSpeedMin) {
        // A finished bounce can leave z slightly off the plane, and exitRolling flattens it just
        // for an active bounce, so it is reset here.
        engine::Transform* t = ballTransform();
        const Vec3 p = t->position();
        t->setPosition({p.x, p.y, 0.0f});
        mRB->setVelocity({});
        setState(BallState::Resting);
        return;
    }

    if (alignToRay) {
        // A dot product of about 1 means the ball still heads along the ray; the first step with
        // another heading drops the alignment.
        if (engine::Mathf::approximately(Vec2::dot(v.normalized(), rayToAlign.direction.xy()), 1.0f))
            updateRayAlignment();
        else
            alignToRay = false;
    }

    if (rollingBounceActive) {
        engine::Transform* t = ballTransform();
        const Vec3 p = t->position();
        rollingBounceVel += rollingBounceGrav * dt;
        float z = p.z + rollingBounceVel * dt;
        // The ball has crossed the plane, so the overshoot is mirrored and the speed reduced. With
        // z 0.03, velocity 3 and bounciness 0.5 it ends at -0.03 with velocity -1.5; below
        // rollingBounceVelMin the bounce ends.
        if (z > 0.0f) {
            rollingBounceVel = -(rollingBounceVel * rollingBounciness);
            z = -z;
            if (std::fabs(rollingBounceVel) < rollingBounceVelMin) {
                rollingBounceVel = 0.0f;
                rollingBounceActive = false;
            }
        }
        t->setPosition({p.x, p.y, z});
    }

    if (shouldStickToObstacles) {
        // Sweeping the path since lastPosition keeps a fast ball from skipping a thin obstacle
        // between steps. If it barely moved, its velocity supplies the direction.
        const Vec2 move = mRB->position() - lastPosition;
        const float len = move.magnitude();
        const Vec2 dir = len < Epsilon ? v.normalized() : move / len;
        const int n = engine::Physics2D::circleCast(lastPosition, getSize(), dir, rayCastResults1, len,
                                                    LayerModel::MaskIn(LayerModel::Obstacles) |
                                                        LayerModel::MaskIn(LayerModel::Boundary));
        for (int i = 0; i < n; ++i) {
            const engine::RaycastHit2D hit = rayCastResults1[static_cast<size_t>(i)];
            if (!hit.collider)
                continue;
            auto* ob = hit.collider->getComponent<ColorObstacle>();
            if (!ob || ob->colorType != colorType)
                continue;
            stickToObstacle(hit);
            setState(BallState::Resting);
        }
    }
}

void ColorBall::startBouncing(IBounceGameDelegate* newDel) {
    bounceDelegate = newDel;
    setState(BallState::Bouncing);
    mRB->setVelocity({});
    enableModeTrail(true);
    addForce();
}

void ColorBall::sendBounceEvents(engine::Collider2D* collider) {
    // The bounce comes first, so a trigger that alters the ball's motion has the last word.
    addForce();
    for (auto* t : collider->gameObject()->getComponentsInChildren<IDirectTriggerDelegate>())
        t->directBallTrigger(this);
}

void ColorBall::updateStateBouncing() {
    Vec2 v = mRB->velocity();
    // Sideways movement since the last step means the steering has taken effect; zeroing it keeps
    // the ball from drifting on.
    if (!engine::Mathf::approximately(mRB->position().x, lastPosition.x)) {
        v.x = 0.0f;
        mRB->setVelocity(v);
    }
    // No bounce test is made while the ball rises, so obstacles met on the way up do not relaunch
    // it.
    if (v.y >= 0.0f) {
        mRB->setGravityScale(gravityUp);
        return;
    }
    mRB->setGravityScale(gravityDown);

    const Vec2 move = mRB->position() - lastPosition;
    const float len = move.magnitude();
    const Vec2 dir = len < Epsilon ? Vec2{0.0f, -1.0f} : move / len;
    const int n = engine::Physics2D::circleCast(lastPosition, getSize(), dir, rayCastResults1, len,
                                                LayerModel::MaskIn(LayerModel::Obstacles));
    // The first hit that bounces ends the method, so touching two obstacles in one step launches
    // the ball once.
    for (int i = 0; i < n; ++i) {
        engine::Collider2D* c = rayCastResults1[static_cast<size_t>(i)].collider.get();
        if (!c)
            continue;
        if (auto* ic = c->getComponent<LevelItemCollider>()) {
            sendBounceEvents(c);
            if (auto* brick = dynamic_cast<LevelItemBrick*>(ic->parent.get()))
                brick->ballHitTrigger(this);
            return;
        }
        if (bounceOnColorObstacles) {
            auto* ob = c->getComponent<ColorObstacle>();
            if (ob && (ob->colorType == ColorModel::Preset::None || ob->colorType == colorType)) {
                sendBounceEvents(c);
                return;
            }
        }
    }
}

void ColorBall::startDragSlide() {
    setState(BallState::DragSlide);
    mRB->setVelocity({});
}

void ColorBall::startSki() {
    setState(BallState::Ski);
    mRB->setVelocity({});
}

void ColorBall::updateDragVelX(Vec3 worldPos, float speedMax) {
    const float dt = fixedDelta();
    if (dt <= Epsilon) {
        mRB->setVelocity({});
        return;
    }
    // This velocity would close the gap in one step: from x 2.8 to 3.0 in 0.02 s is 10, which a
    // speedMax of 6 cuts to 6.
    float vx = (worldPos.x - lastPosition.x) / dt;
    if (lerpSpeed)
        SmoothDamp::step(getPosition().x, worldPos.x, vx, lerpRate, speedMax, dt);
    vx = engine::Mathf::clamp(vx, -speedMax, speedMax);
    mRB->setVelocity({vx, mRB->velocity().y});
}

void ColorBall::updateDragVelY(Vec3 worldPos, float speedMax) {
    const float dt = fixedDelta();
    if (dt <= Epsilon) {
        mRB->setVelocity({});
        return;
    }
    const float vy = engine::Mathf::clamp((worldPos.y - lastPosition.y) / dt, -speedMax, speedMax);
    mRB->setVelocity({mRB->velocity().x, vy});
}

void ColorBall::updateStateDragSlide() {
    // Must precede updateDragVelX, which measures the gap from lastPosition.
    lastPosition = mRB->position();
    updateDragVelX(lastDragWorldPos, maxSidewaysSpeed);
    mRB->setVelocity({mRB->velocity().x, slideSpeed});
}

void ColorBall::startTrackingLine(IBallLineMovementDelegate* newMoveDelegate,
                                  ILevelItemLineDelegate* newLineDelegate, float newLineDist) {
    setState(BallState::LineTracking);
    mRB->setVelocity({});
    mRB->setGravityScale(0.0f);
    // Reset here as well as in exitLineTracking, because setState runs no hooks when the ball is
    // already tracking a line.
    lineSpeed = 0.0f;
    linePos = newLineDist;
    lineDelegate = newLineDelegate;
    lineMovementDelegate = newMoveDelegate;
}

void ColorBall::updateStateLineTracking() {
    const float dt = fixedDelta();
    mRB->setGravityScale(0.0f);
    const float g = lineSpeed < 0.0f ? fallScale() : gravityUp;
    // Gravity is integrated by hand along the line, with the body's own scale at 0 so it is not
    // applied twice. With gravity y -10, g 2 and dt 0.02, lineSpeed drops by 0.4.
    lineSpeed += dt * g * engine::Physics2D::gravity().y;
    if (!lineMovementDelegate)
        return;
    ILevelItemLineDelegate* item = lineDelegate.get();
    const Vec3 p = lineMovementDelegate->walkTheLine(dt * lineSpeed, linePos, item, true);
    // Storing the pointer back lets a change of line item during the walk carry into the next
    // step.
    lineDelegate = item;
    const Vec2 body = mRB->position();
    ballMoveDir = {p.x - body.x, p.y - body.y, 0.0f};
    // Offset over time brings the body to p in one step: 0.1 units in 0.02 s needs a speed of 5.
    mRB->setVelocity(dt > 1e-6f ? ballMoveDir.xy() / dt : Vec2{});
}

void ColorBall::updateStateSki() {
    lastPosition = mRB->position();
    const Vec2 v = mRB->velocity();
    float speed = v.magnitude();
    const float dt = fixedDelta();
    const Vec3 obj = getPosition();

    float yTarget = -targetPosUnitsFromBall;
    const bool straightDown = (skiSlopeDir - Vec3::down()).sqrMagnitude() < 1e-10f;
    // On a straight drop the aim point lies at least one unit below the ball. On other slopes it
    // is no lower than the slope direction: with -3 and a slope y of -0.8, the result is -0.8.
    yTarget = straightDown ? std::min(yTarget, skiSlopeDir.y) : std::max(yTarget, skiSlopeDir.y);
    const Vec3 t{lastDragWorldPos.x - obj.x, yTarget, lastDragWorldPos.z - obj.z};

    // A ball at rest has no heading to turn from, so it starts down the slope.
    const Vec3 startVec = speed != 0.0f ? Vec3{v.x, v.y, 0.0f} : skiSlopeDir;
    // skiTurnSpeed is a limit in radians per physics step, as it is not multiplied by dt.
    Vec3 d = rotateTowards(startVec, t, skiTurnSpeed, startVec.magnitude());

    if (ballDirectionIndicator) {
        const float deg = std::atan2(yTarget, t.x) * engine::Mathf::Rad2Deg;
        ballDirectionIndicator->transform()->setEulerAngles({0.0f, 0.0f, deg});
    }

    float a = angleBetween(d.xy(), skiSlopeDir.xy());
    const float maxAngle = skiTurningAngleMinMax.y;
    // A heading too far off the slope is pulled back to exactly maxAngle from it. The friction
    // angle is then measured from uphill: with a limit of 80, a heading at 120 gives 60.
    if (a > maxAngle) {
        a = std::min(angleBetween(d.xy(), -skiSlopeDir.xy()), maxAngle);
        d = rotateTowards(skiSlopeDir, d, maxAngle * engine::Mathf::Deg2Rad, d.magnitude());
    }
    // Friction grows with the turn: with limits 10 and 90, an angle of 55 gives 45 / 90, half of
    // skiTurningFrictionMax.
    const float b = skiTurningFrictionMax * engine::Mathf::clamp01((a - skiTurningAngleMinMax.x) / maxAngle);
    speed += dt * (skiAccelerationRate - b);
    speed = engine::Mathf::clamp(speed, skiMoveSpeedMinMax.x, skiMoveSpeedMinMax.y);
    mRB->setVelocity((d.normalized() * speed).xy());
}
