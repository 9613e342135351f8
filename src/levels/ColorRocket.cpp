/*
 * Flies a pooled rocket in fixed steps and turns it into a blast when its fuse runs out or a
 * trigger contact counts as a hit. A launch needs reset first, which finds the parts and arms the
 * fuse; trackingLaunch then supplies the delegate and the transform to follow. The state field
 * divides the two phases: flight and contacts are handled only in Rocket, and explode switches to
 * Bomb. Blast hits go through ColorBomb::reportHits, and a delayed routine deactivates the object
 * at the end. The query buffer is shared by all rockets, so hits must be read before another query
 * runs.
 */
#include "levels/ColorRocket.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "framework/LayerModel.h"
#include "framework/TimeModel.h"
#include "levels/ColorBomb.h"
#include "levels/ICollideGameDelegate.h"
#include "levels/LevelItemBrick.h"
#include "obstacles/LevelItemCollider.h"
#include "obstacles/ObstacleDamageModel.h"

ENGINE_REGISTER_COMPONENT(ColorRocket);

using engine::Vec2;
using engine::Vec3;

namespace {
constexpr float kRadToDeg = 57.29577951308232f;

// Looks among the children first and turns to the parents only when that finds nothing; a null
// object gives null.
template <class T> T* onSelfChildrenOrParents(engine::GameObject* go) {
    if (!go)
        return nullptr;
    if (T* t = go->getComponentInChildren<T>(true))
        return t;
    return go->getComponentInParent<T>(true);
}

// Turns v toward to by at most maxRadians, its length moving toward |to| by at most maxLength.
Vec2 rotateTowards(Vec2 v, Vec2 to, float maxRadians, float maxLength) {
    const float lv = v.magnitude(), lt = to.magnitude();
    // Without a usable direction in v there is no angle to turn from, so the result points
    // straight at to. If to is the short one, v keeps its direction and only its length shrinks.
    if (lv <= 1e-5f || lt <= 1e-5f)
        return engine::Mathf::moveTowards(lv, lt, maxLength) * (lt > 1e-5f ? to / lt : v);
    const float from = std::atan2(v.y, v.x);
    float delta = std::atan2(to.y, to.x) - from;
    // Brings the difference into half a turn either way, so the turn takes the short side. From
    // 3.0 to -3.0 the raw difference is -6.0, which becomes about 0.283 and crosses pi instead of
    // going back through 0.
    while (delta > 3.14159265f)
        delta -= 6.2831853f;
    while (delta < -3.14159265f)
        delta += 6.2831853f;
    const float turned = from + std::clamp(delta, -maxRadians, maxRadians);
    const float len = engine::Mathf::moveTowards(lv, lt, maxLength);
    return Vec2(std::cos(turned), std::sin(turned)) * len;
}
} // namespace

void ColorRocket::onEnable() {
    // Registration brings the ManagedFixedUpdate calls, and the live set is what pauseAllRockets
    // walks. onDisable must undo both, or a rocket in the pool would still be stepped and paused.
    ManagedUpdateController::RegisterFixedUpdate(this);
    ActiveRockets::join(this);
}

void ColorRocket::onDisable() {
    ManagedUpdateController::UnregisterFixedUpdate(this);
    ActiveRockets::leave(this);
}

// Parts already set are kept, so the searches run only for missing ones. resetRocket comes last
// because it switches the colliders found here.
void ColorRocket::reset() {
    if (!mColRocket && rocketParent)
        mColRocket = onSelfChildrenOrParents<engine::Collider2D>(rocketParent.get());
    if (!mColBomb && explosionParent)
        mColBomb = onSelfChildrenOrParents<engine::CircleCollider2D>(explosionParent.get());
    if (!mTransform)
        mTransform = transform();
    if (!mRB)
        mRB = onSelfChildrenOrParents<engine::Rigidbody2D>(gameObject());
    if (!damageModel)
        damageModel = onSelfChildrenOrParents<ObstacleDamageModel>(gameObject());
    mTransform->setLocalRotation(engine::Quat::identity());
    if (mRB) {
        mRB->setVelocity({});
        mRB->setAngularVelocity(0.0f);
        mRB->setRotation(0.0f);
    }
    resetRocket();
}

void ColorRocket::resetRocket() {
    targetItem = nullptr;
    state = State::Rocket;
    // fuseLeft is 0 in a new object, so a launch without this would explode on its first fixed
    // step.
    fuseLeft = fuseTimeLength;
    explosionRad = 0.0f;
    // A pooled rocket's last blast may have ended early, when its object went back to the pool; its
    // shielded bricks must take a hit from this launch again.
    ignoredItems.clear();
    if (mColRocket)
        mColRocket->setEnabled(true);
    if (mColBomb)
        mColBomb->setEnabled(false);
    if (rocketParent) {
        rocketParent->setActive(true);
        rocketParent->transform()->setLocalRotation(engine::Quat::identity());
    }
    if (explosionParent)
        explosionParent->setActive(false);
    // Falls back to the rocket itself, so searching ahead means above the rocket. A target set
    // earlier is kept.
    if (!trackAheadTarget)
        trackAheadTarget = transform();
    isPaused = false;
    // smoothDamp carries this speed from step to step; a leftover value would swing the new
    // flight's tilt.
    smoothAngVel = 0.0f;
    if (explosionStyle == ExplosionStyle::Instantaneous && mColBomb)
        mColBomb->setRadius(explosionRadius);
}

// Restarts the speed curve and the rocket's visible parts, but leaves the fuse, the velocity and
// the old target to reset. A null xform gives a straight climb with no sideways drift.
void ColorRocket::trackingLaunch(ICollideGameDelegate* newDel, engine::Transform* xform) {
    collideDelegate = newDel;
    trackTransform = xform;
    moveTime = 0.0f;
    state = State::Rocket;
    if (mColRocket)
        mColRocket->setEnabled(true);
    if (mColBomb)
        mColBomb->setEnabled(false);
    damageModel = getComponent<ObstacleDamageModel>();
    if (rocketParent)
        rocketParent->setActive(true);
    if (explosionParent)
        explosionParent->setActive(false);
}

Vec2 ColorRocket::bodyPosition() const {
    if (mRB)
        return mRB->position();
    const Vec3 p = transform()->position();
    return {p.x, p.y};
}

void ColorRocket::ManagedFixedUpdate() {
    const float dt = TimeModel::Instance().fixedDeltaTime(TimeModel::Channel::Player);
    // A zero step on the Player channel holds the fuse as well as the motion, and so does
    // isPaused.
    if (state != State::Rocket || dt <= 0.0f || isPaused)
        return;
    fuseLeft -= dt;
    if (fuseLeft <= 0.0f) {
        explode();
        return;
    }
    if (motionStyle == MotionStyle::Homing)
        homingMove(dt);
    else
        trackingMove(dt);
}

// Maps the size of the step from the smoothAngDist range onto the smoothAngRange angles. With the
// defaults a dx of 0.2 is halfway between 0.1 and 0.3, giving 15 degrees, returned as -15 because
// it goes right.
float ColorRocket::tiltFor(float dx) const {
    if (dx == 0.0f)
        return 0.0f;
    const float d0 = smoothAngDist.x, d1 = smoothAngDist.y;
    const float off = std::fabs(dx);
    // An empty or reversed distance range would divide by zero or flip the ramp, so it becomes a
    // plain switch at d1.
    const float t = d1 > d0 ? std::clamp((off - d0) / (d1 - d0), 0.0f, 1.0f) : (off >= d1 ? 1.0f : 0.0f);
    const float angle = smoothAngRange.x + (smoothAngRange.y - smoothAngRange.x) * t;
    // Drifting left tilts counter-clockwise, right clockwise.
    return dx < 0.0f ? angle : -angle;
}

void ColorRocket::trackingMove(float dt) {
    if (!mRB)
        return;
    moveTime += dt;
    const float p = std::clamp(Anim::getPct(moveTime, moveSpeedTime, moveSpeedMode), 0.0f, 1.0f);
    const Vec2 at = mRB->position();
    float dx = trackTransform ? trackTransform->position().x - at.x : 0.0f;
    const float side = trackSpeedSide * dt;
    // Caps the drift without overshooting. With a speed of 1 and a step of 0.02, a gap of 0.5
    // moves 0.02, while a gap of 0.01 is closed exactly.
    if (std::fabs(dx) >= side)
        dx = dx < 0.0f ? -side : side;
    // Speed goes from the minimum to the maximum as p goes from 0 to 1. With the defaults p = 0.25
    // gives 0.5 units a second, or 0.01 in a step of 0.02.
    const float rise = (moveSpeedMinMax.x + (moveSpeedMinMax.y - moveSpeedMinMax.x) * p) * dt;
    mRB->movePosition({at.x + dx, at.y + rise});
    const float current = mRB->rotation();
    // Expresses the tilt as the nearest equivalent of the current angle, so the body never spins
    // the long way. At 350 with a tilt of -15 the target is 345.
    const float target = current + engine::Mathf::deltaAngle(current, tiltFor(dx));
    mRB->moveRotation(
        engine::Mathf::smoothDamp(current, target, smoothAngVel, smoothAngDamp, engine::Time::deltaTime()));
}

void ColorRocket::homingMove(float dt) {
    if (!gameObject()->activeInHierarchy() || !mRB)
        return;
    // A target is kept until it is destroyed; a nearer enemy does not replace it in flight.
    bool haveTarget = targetItem || getNewTarget();
    if (haveTarget) {
        LevelItem* target = targetItem.get();
        if (auto* brick = dynamic_cast<LevelItemBrick*>(target); brick && brick->hasBeenDestroyed()) {
            if (!getNewTarget())
                return;
        } else if (target && isEnemy && isEnemy(target) && enemyDestroyed && enemyDestroyed(target)) {
            // A failed search leaves the old targetItem in place, so haveTarget is what keeps the
            // steering below from chasing it.
            haveTarget = getNewTarget();
        }
    }
    if (haveTarget && targetItem) {
        const Vec2 v = mRB->velocity();
        const float s = v.magnitude();
        const Vec3 tp = targetItem->transform()->position();
        const Vec2 to = Vec2(tp.x, tp.y) - mRB->position();
        // A resting rocket has no heading, so it turns from straight up. Only the direction of the
        // result is used; the speed is worked out separately below.
        const Vec2 turned = s != 0.0f ? rotateTowards(v, to, turnSpeed, s)
                                      : rotateTowards(Vec2(0.0f, 1.0f), to, turnSpeed, moveSpeedMinMax.y);
        const float speed = std::clamp(s + accelerationRate * dt, moveSpeedMinMax.x, moveSpeedMinMax.y);
        const float len = turned.magnitude();
        const Vec2 dir = len <= 1e-5f ? Vec2{} : turned / len;
        if (rocketParent && len > 1e-5f)
            rocketParent->transform()->setUp(Vec3(dir.x, dir.y, 0.0f));
        mRB->setVelocity(dir * speed);
        return;
    }
    // Without a target a moving rocket keeps its course, and one at rest is sent upward at the
    // minimum speed.
    if (mRB->velocity().sqrMagnitude() == 0.0f)
        mRB->setVelocity({0.0f, moveSpeedMinMax.x});
}

// Tries the items below the object, then climbs the ancestors from the nearest up, since a
// collider may sit on a different object than its enemy. Until isEnemy is set nothing counts as an
// enemy.
LevelItem* ColorRocket::enemyOn(engine::GameObject* go) {
    if (!isEnemy || !go)
        return nullptr;
    for (LevelItem* item : go->getComponentsInChildren<LevelItem>(true))
        if (isEnemy(item))
            return item;
    for (engine::Transform* t = go->transform()->parent(); t; t = t->parent())
        for (LevelItem* item : t->gameObject()->getComponents<LevelItem>())
            if (isEnemy(item))
                return item;
    return nullptr;
}

bool ColorRocket::getNewTarget() {
    const int hits = engine::Physics2D::overlapCircle(bodyPosition(), enemyCheckRadius, explodeResults,
                                                      LayerModel::MaskIn(LayerModel::Obstacles));
    // An enemy with several colliders can be listed more than once, which does not change which
    // one is closest.
    std::vector<LevelItem*> candidates;
    for (int i = 0; i < hits; ++i)
        if (explodeResults[static_cast<size_t>(i)])
            if (LevelItem* enemy = enemyOn(explodeResults[static_cast<size_t>(i)]->gameObject()))
                candidates.push_back(enemy);
    if (candidates.empty())
        return false;
    LevelItem* found =
        findClosest(candidates, transform(), trackTargetsAheadOfTarget, trackAheadTarget.get());
    if (!found)
        return false;
    targetItem = found;
    return true;
}

// Resolves a collider to its item through the LevelItemCollider marker above it. A collider with a
// LevelItemBrick on its own object is refused, whatever targetType says.
bool ColorRocket::isTargetCollider(engine::Collider2D* other) const {
    if (other->getComponent<LevelItemBrick>())
        return false;
    auto* marker = other->gameObject()->getComponentInParent<LevelItemCollider>(true);
    LevelItem* item = marker && marker->parent ? LevelItem::of(marker->parent.get()) : nullptr;
    if (!item)
        return false;
    const bool bricks = targetType == TargetType::Brick || targetType == TargetType::All;
    const bool enemies = targetType == TargetType::Enemy || targetType == TargetType::All;
    if (bricks && dynamic_cast<LevelItemBrick*>(item))
        return true;
    return enemies && isEnemy && isEnemy(item);
}

void ColorRocket::onTriggerEnter2D(engine::Collider2D* other) {
    if (!other || state == State::Bomb)
        return;
    const int layer = other->gameObject()->layer();
    if (layer != LayerModel::Obstacles && layer != LayerModel::PhysicalObstacles)
        return;
    // A solid collider on these layers sets the rocket off whatever its targetType; a trigger does
    // so only if it belongs to a target.
    if (!other->isTrigger() || isTargetCollider(other))
        explode();
}

void ColorRocket::explode() {
    // Set before the bomb collider is enabled, so contacts it causes are dropped by
    // onTriggerEnter2D. The fuse and trigger paths check the state before calling; explode itself
    // does not, and each call starts its own routines.
    state = State::Bomb;
    if (mColRocket)
        mColRocket->setEnabled(false);
    if (mColBomb)
        mColBomb->setEnabled(true);
    if (mRB)
        mRB->setVelocity({});
    if (rocketParent)
        rocketParent->setActive(false);
    if (explosionParent)
        explosionParent->setActive(true);
    if (explosionStyle == ExplosionStyle::Expansion)
        startRoutine(expansion());
    else
        instantBlast();
    // Counted from the explosion, not from the end of the blast. An expansion with the defaults
    // takes 0.5 s plus about 80 frames, some 1.8 s at 60 frames a second, so the 1.5 s delay can
    // end it first.
    startRoutine(disableAfter(explosionDisableDelay));
}

void ColorRocket::instantBlast() {
    // The delegate hears of the explosion before any brick is reported.
    if (collideDelegate)
        collideDelegate->rocketExploded(this);
    const int hits = engine::Physics2D::overlapCircle(bodyPosition(), explosionRadius, explodeResults,
                                                      LayerModel::MaskIn(LayerModel::Obstacles));
    // An enemy-only rocket reports no bricks. With a single pass, the ignore list only matters for
    // a shielded brick found through several colliders.
    if (targetType != TargetType::Enemy)
        ColorBomb::reportHits(explodeResults.data(), hits, collideDelegate, damageModel.get(), ignoredItems);
}

engine::Routine ColorRocket::expansion() {
    co_await engine::wait(explosionDelay);
    while (explosionRad <= explosionRadius) {
        // The centre is read again on each pass, so the circle follows the body if it moves.
        const int hits = engine::Physics2D::overlapCircle(bodyPosition(), explosionRad, explodeResults,
                                                          engine::Physics2D::AllLayers);
        if (targetType != TargetType::Enemy)
            ColorBomb::reportHits(explodeResults.data(), hits, collideDelegate, damageModel.get(),
                                  ignoredItems);
        explosionRad += explosionSpeed;
        co_await engine::nextFrame();
        co_await engine::nextFrame();
    }
    explosionRad = 0.0f;
    ignoredItems.clear();
}

engine::Routine ColorRocket::disableAfter(float delayTime) {
    co_await engine::wait(delayTime);
    // The object may already have been deactivated during the wait.
    if (gameObject()->activeSelf())
        gameObject()->setActive(false);
}

void ColorRocket::pauseRocket() {
    if (!gameObject()->activeInHierarchy() || !mRB)
        return;
    const Vec2 v = mRB->velocity();
    // Saved before the body is stopped, because homing flight steers from its current velocity.
    // Tracking flight moves by position and is held by isPaused alone.
    prePauseVelocity = {v.x, v.y, 0.0f};
    mRB->setVelocity({});
    isPaused = true;
}

void ColorRocket::unpauseRocket() {
    if (!gameObject()->activeInHierarchy() || !mRB)
        return;
    // Gives the velocity back before the flag is cleared, so the next homing step continues on the
    // old heading and speed.
    mRB->setVelocity({prePauseVelocity.x, prePauseVelocity.y});
    prePauseVelocity = {};
    isPaused = false;
}

void ColorRocket::pauseAllRockets() {
    // Reaches the rockets that joined in onEnable; pauseRocket itself skips those not active in
    // the hierarchy or without a body.
    ActiveRockets::forEach([](ColorRocket* rocket) { rocket->pauseRocket(); });
}

void ColorRocket::unpauseAllRockets() {
    ActiveRockets::forEach([](ColorRocket* rocket) { rocket->unpauseRocket(); });
}
