// Sliding (constant speed with dead zones and the swept bounce test) and Cruise.
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "framework/Extensions.h"
#include "framework/LayerModel.h"
#include "levels/LevelItem.h"
#include "levels/LevelItemBrick.h"
#include "obstacles/ColorObstacle.h"
#include "obstacles/LevelItemCollider.h"
#include "obstacles/ObstacleForcedBounce.h"
#include "play/ColorBall.h"
#include "play/ColorBallDelegates.h"

using engine::Vec2;
using engine::Vec3;
using engine::Mathf::Deg2Rad;
using engine::Mathf::Epsilon;

namespace {

// Shared by the dead-zone search and the bounce sweep, so both react to the same layers.
constexpr uint32_t kSlideMask =
    LayerModel::MaskIn(LayerModel::Obstacles) | LayerModel::MaskIn(LayerModel::Boundary);

// Sign for the dead zones: negative only below 0, so a zero component counts as positive.
float signOf(float v) {
    return v < 0.0f ? -1.0f : 1.0f;
}

} // namespace

void ColorBall::slideTo(Vec2 dir) {
    setState(BallState::Sliding);
    slideDir = dir;
    // Set after setState, since the exit hook of the previous state may zero the velocity.
    mRB->setVelocity(dir * slideSpeed);
    mRB->setSimulated(true);
}

// Launches like slideTo, but the Cruise step just holds the speed: it applies no dead zones and
// runs no swept bounce test.
void ColorBall::cruiseTo(Vec2 dir) {
    setState(BallState::Cruise);
    slideDir = dir;
    mRB->setVelocity(dir * slideSpeed);
    mRB->setSimulated(true);
}

// The body's velocity is not touched. holdSlideSpeed picks up the new speed on the next step, and
// the new direction matters there when the ball has stopped.
void ColorBall::setSlideSpeed(Vec2 newSlideDir, float newSlideSpeed) {
    slideDir = newSlideDir;
    slideSpeed = newSlideSpeed;
}

void ColorBall::setSlideSpeedStep(int newStep, float maxTime, bool trailOn) {
    speedDecayMode = Anim::Modes::None;
    // The delegate limits the step and supplies its speed. Without one, the step number is
    // recorded but speed and timer stay as they were. A step of 0 or less does not restart the
    // timer.
    if (ballSpeedDelegate) {
        if (newStep > 0)
            speedResetTime = maxTime;
        slideSpeedStep = ballSpeedDelegate->limitSpeedSteps(newStep);
        slideSpeed = ballSpeedDelegate->getSpeedForStep(slideSpeedStep);
    } else {
        slideSpeedStep = newStep;
    }
    if (trailOn)
        enableModeTrail(true);
}

// Holds a fixed speed until the timer in sweptBounceTest runs out; clearing the decay mode stops
// an earlier boost from overwriting it.
void ColorBall::setSlideSpeedDown(float speed, float maxTime) {
    speedResetTime = maxTime;
    slideSpeed = speed;
    speedDecayMode = Anim::Modes::None;
}

void ColorBall::setSlideSpeedUp(float speedBase, float speedHigh, float maxTime, Anim::Modes decayMode,
                                bool trailOn) {
    speedDecayMode = decayMode;
    // The full duration is kept beside the running timer because the decay is computed from the
    // two together.
    speedResetTimeMax = speedResetTime = maxTime;
    slideSpeed = slideSpeedDecayStart = speedHigh;
    slideSpeedDecayEnd = speedBase;
    if (trailOn)
        enableModeTrail(true);
    else
        disableTrail(true);
}

void ColorBall::holdSlideSpeed() {
    const Vec2 v = mRB->velocity();
    const float s = v.magnitude();
    if (std::fabs(s - slideSpeed) <= Epsilon)
        return;
    // A stopped ball has no direction to scale, so slideDir restarts it. Otherwise the heading is
    // kept: (3,4) with slideSpeed 10 is multiplied by 2 and becomes (6,8).
    if (s <= Epsilon)
        mRB->setVelocity(slideDir * slideSpeed);
    else
        mRB->setVelocity(v * (slideSpeed / s));
}

void ColorBall::updateStateCruise() {
    holdSlideSpeed();
}

// The order matters: speed and angle are corrected first, so the bounce test reflects the
// corrected velocity. A slideSpeed changed by the timer in that test reaches the body through
// holdSlideSpeed on the next step.
void ColorBall::updateStateSliding() {
    holdSlideSpeed();
    applyDeadZones();
    sweptBounceTest();
}

void ColorBall::applyDeadZones() {
    const Vec2 v = mRB->velocity();
    const Vec2 d = v.normalized();
    const float sx = std::sin(deadZoneX * Deg2Rad), cx = std::cos(deadZoneX * Deg2Rad);
    const float sy = std::sin(deadZoneY * Deg2Rad), cy = std::cos(deadZoneY * Deg2Rad);
    // The heading is closer to horizontal than deadZoneX degrees, so it is set to exactly that
    // angle. With 10 degrees, (1,0) becomes (0.985, 0.174) times slideSpeed.
    if (std::fabs(d.y) < sx) {
        mRB->setVelocity(Vec2{cx * signOf(d.x), sx * signOf(d.y)} * slideSpeed);
        return;
    }
    if (std::fabs(d.x) >= sy)
        return;

    // Nearly vertical: lean away from the nearest collider around the ball.
    float side = signOf(d.x);
    const Vec2 body = mRB->position();
    // The search circle is twice the ball's radius. If it finds nothing, the ball leans to the
    // side it already favours.
    const int n = engine::Physics2D::overlapCircle(body, mCol->radius() * 2.0f, hitCastResults, kSlideMask);
    engine::Collider2D* nearest = nullptr;
    if (n == 1) {
        nearest = hitCastResults[0].get();
    } else if (n > 1) {
        float best = 0.0f;
        for (int i = 0; i < n; ++i) {
            engine::Collider2D* c = hitCastResults[static_cast<size_t>(i)].get();
            if (!c)
                continue;
            const float dist = mCol->distance(*c).distance;
            // best has no meaning until a first collider is chosen, hence the null test before the
            // comparison.
            if (!nearest || dist < best) {
                nearest = c;
                best = dist;
            }
        }
    }
    // A collider centred to the right of the ball sends it left; one centred to the left or level
    // sends it right.
    if (nearest)
        side = nearest->bounds().center.x > body.x ? -1.0f : 1.0f;
    mRB->setVelocity(Vec2{sy * side, cy * signOf(d.y)} * slideSpeed);
}

// Returns a direction, which the caller multiplies by speed. The component that is too small takes
// its sign from v, so the ball keeps its travel along that axis: with deadZoneX 10, b (-1,0) and
// v.y -3 give (-0.985, -0.174).
Vec2 ColorBall::bounceDeadZones(Vec2 b, Vec2 v) const {
    const float sx = std::sin(deadZoneX * Deg2Rad), cx = std::cos(deadZoneX * Deg2Rad);
    const float sy = std::sin(deadZoneY * Deg2Rad), cy = std::cos(deadZoneY * Deg2Rad);
    if (std::fabs(b.y) < sx)
        return {cx * signOf(b.x), sx * signOf(v.y)};
    if (std::fabs(b.x) < sy)
        return {sy * signOf(v.x), cy * signOf(b.y)};
    return b;
}

void ColorBall::sweptBounceTest() {
    const float dt = fixedDelta();
    slideNoiseTime += dt;
    const bool noise = slideNoiseTime >= slideNoiseAfter;

    if (speedResetTime > 0.0f) {
        speedResetTime -= dt;
        if (speedDecayMode != Anim::Modes::None) {
            // The timer may just have dropped below zero, so the ratio is clamped. With a decay
            // from 10 to 6, a pct of 0.5 gives a speed of 8.
            const float pct =
                engine::Mathf::clamp01(Anim::getPct(speedResetTime, speedResetTimeMax, speedDecayMode));
            slideSpeed = slideSpeedDecayEnd + (slideSpeedDecayStart - slideSpeedDecayEnd) * pct;
        }
        // On expiry the speed for step 0 replaces the decayed value, provided there is a delegate
        // to supply it.
        if (speedResetTime <= 0.0f) {
            disableTrail(true);
            slideSpeedStep = 0;
            if (ballSpeedDelegate)
                slideSpeed = ballSpeedDelegate->getSpeedForStep(0);
        }
    }

    const Vec2 body = mRB->position();
    const Vec2 move = body - lastPosition;
    const float dist = move.magnitude();
    const Vec2 dir = dist < Epsilon ? mRB->velocity().normalized() : move / dist;
    const float r = getSize();
    // Taken before the loop, so a forced bounce keeps the speed the ball had on entering it.
    const Vec2 u = mRB->velocity();

    // The two buffers swap roles on each call, which keeps the last step's hits for comparison
    // without copying them.
    std::vector<engine::RaycastHit2D>& hits = mCastIntoSecond ? rayCastResults2 : rayCastResults1;
    const std::vector<engine::RaycastHit2D>& previous = mCastIntoSecond ? rayCastResults1 : rayCastResults2;
    mCastIntoSecond = !mCastIntoSecond;
    const int n = engine::Physics2D::circleCast(lastPosition, r, dir, hits, dist, kSlideMask);

    bool reflect = true;
    bool forced = true;
    for (int i = 0; i < n; ++i) {
        const engine::RaycastHit2D& hit = hits[static_cast<size_t>(i)];
        engine::Collider2D* c = hit.collider.get();
        if (!c)
            continue;
        bool newHit = true;
        // A collider also hit last step is not new, so a brick touched over several steps in a row
        // is triggered once.
        for (int j = 0; j < resHitsLast && j < static_cast<int>(previous.size()); ++j)
            if (previous[static_cast<size_t>(j)].collider.get() == c) {
                newHit = false;
                break;
            }

        // A forced bounce can still replace an ordinary reflection made earlier in the loop. It
        // clears both flags, so it happens at most once per step and later level items do not
        // reflect.
        if (reflect || forced) {
            if (auto* fb = c->getComponent<ObstacleForcedBounce>()) {
                const Vec3 b = fb->getBounceDir(Vec3{dir});
                mRB->setVelocity(bounceDeadZones(b.xy(), mRB->velocity()) * u.magnitude());
                reflect = false;
                forced = false;
            }
        }
        if (auto* ic = c->getComponent<LevelItemCollider>()) {
            reflect = itemBounce(hit, ic, r, reflect, noise, newHit);
        } else if (auto* ob = c->getComponent<ColorObstacle>(); ob && ob->colorType != colorType) {
            plainReflection(hit, noise);
            moveOutOfHitIfItHelps(hit, r);
            reflect = false;
        }
    }
    // Stored after the loop, which still needs the count belonging to the previous buffer.
    resHitsLast = n;
}

// The result tells the loop whether later level items may still reflect the ball. It stays true
// when this item lets the ball through.
bool ColorBall::itemBounce(const engine::RaycastHit2D& hit, LevelItemCollider* itemCollider, float r,
                           bool reflect, bool noise, bool newHit) {
    LevelItem* item = LevelItem::of(itemCollider->parent.get());
    if (auto* brick = dynamic_cast<LevelItemBrick*>(item)) {
        bool passes = false;
        if (reflect) {
            // An invincible ball passes through a brick unless the brick is a boundary or
            // shielded. The hit is still reported below.
            if (brick->isBoundary || !isInvincible() || brick->isShielded()) {
                squaredReflection(hit, noise);
                moveOutOfHitIfItHelps(hit, r);
            } else {
                passes = true;
            }
        }
        if (newHit)
            brick->ballHitTrigger(this);
        return passes;
    }
    if (!reflect)
        return false;
    // An item whose endlessForceSwitch matches the ball's colour lets it pass.
    if (item && item->endlessForceSwitch == colorType)
        return true;
    squaredReflection(hit, noise);
    moveOutOfHitIfItHelps(hit, r);
    return false;
}

void ColorBall::squaredReflection(const engine::RaycastHit2D& hit, bool noise) {
    Vec2 n = hit.normal;
    if (forceSquaredSlideBounces) {
        if (auto* box = dynamic_cast<engine::BoxCollider2D*>(hit.collider.get())) {
            const Vec2 right = box->transform()->right().xy();
            const Vec2 up = box->transform()->up().xy();
            const float l = Vec2::dot(n, right);
            const float m = Vec2::dot(n, up);
            // Dropping the smaller component snaps a corner normal to a face of the box. On an
            // unrotated box, (0.8, 0.6) becomes (0.8, 0) and then (1, 0).
            if (std::fabs(l) > std::fabs(m))
                n -= up * m;
            else
                n -= right * l;
            n = n.normalized();
        }
    }
    const Vec2 v = mRB->velocity();
    mRB->setVelocity(noise ? Extensions::ReflectWithNoise(v, n, slideNoisePct)
                           : Extensions::ReflectSafe(v, n));
}

void ColorBall::plainReflection(const engine::RaycastHit2D& hit, bool noise) {
    const Vec2 n = hit.normal;
    const Vec2 v = mRB->velocity();
    mRB->setVelocity(noise ? Extensions::ReflectWithNoise(v, n, slideNoisePct)
                           : Extensions::ReflectSafe(v, n));
    // The contact is recorded here but not in squaredReflection.
    lastHitPos = Vec3{hit.point};
    lastHitNorm = Vec3{n};
}

// Must run after the reflection, since it judges by the new velocity. The result is true just when
// a ball already moving away had to be moved.
bool ColorBall::moveOutOfHitIfItHelps(const engine::RaycastHit2D& hit, float r) {
    const Vec2 n = hit.normal;
    // The centre of a ball just touching the surface: a hit at (5,0) with normal (-1,0) and r 0.5
    // gives (4.5, 0).
    const Vec2 out = hit.point + n * r;
    if (Vec2::dot(mRB->velocity(), n) > 0.0f) {
        if (Vec2::dot(mRB->position() - hit.point, n) > 0.0f)
            return false;
        mRB->setPosition(out);
        return true;
    }
    mRB->setPosition(out);
    return false;
}
