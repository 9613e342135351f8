/*
 * Keeps a 2D body's settings in member fields and forwards them to a Box2D body while mRecord is
 * set. Without a record, setters store what has a field, getters answer from the fields or the
 * transform, and forces and move requests are dropped. Enabling hands the object to
 * PhysicsWorld::addBody; disabling and destruction go through removeBody. Changes that involve
 * more than one Box2D call, such as type, mass or surfaces, are left to the world's refresh
 * methods, which run after the field has its new value. Pose methods call syncBodyPose first, so
 * that a transform moved by other code is taken into account. Angles are degrees here and radians
 * in Box2D.
 */
#include "engine/physics/Rigidbody2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Rigidbody2D);

using physics::PhysicsWorld;

namespace {
b2Vec2 b2(Vec2 v) {
    return {v.x, v.y};
}
Vec2 vec(b2Vec2 v) {
    return {v.x, v.y};
}
} // namespace

Rigidbody2D::~Rigidbody2D() {
    // The world may already be gone at this point, so current() is tested for null, while
    // onEngineEnable uses get().
    if (mRecord)
        if (PhysicsWorld* w = PhysicsWorld::current())
            w->removeBody(this);
}

void Rigidbody2D::onEngineEnable() {
    PhysicsWorld::get().addBody(this);
}

void Rigidbody2D::onEngineDisable() {
    if (PhysicsWorld* w = PhysicsWorld::current())
        w->removeBody(this);
}

bool Rigidbody2D::rejectNonFinite(const char* what, float a, float b) {
    // Calls with one value leave b at its default 0, which is finite, so the result then rests on
    // a alone.
    if (std::isfinite(a) && std::isfinite(b))
        return false;
    // One flag serves all the setters: after a bad velocity has been logged, a bad mass on the
    // same body is still refused but no longer logged.
    if (!mBadInputLogged) {
        mBadInputLogged = true;
        Log::error("Rigidbody2D on " + (gameObject() ? gameObject()->path() : std::string("?")) + ": " +
                   what + " is not a number; ignored");
    }
    return true;
}

void Rigidbody2D::setBodyType(RigidbodyType2D type) {
    // An out-of-range value, such as a 7 cast from data, becomes Dynamic. This comes before the
    // comparison below, so on a body that is already Dynamic it changes nothing.
    if (type != RigidbodyType2D::Dynamic && type != RigidbodyType2D::Kinematic &&
        type != RigidbodyType2D::Static)
        type = RigidbodyType2D::Dynamic;
    if (type == mBodyType)
        return;
    mBodyType = type;
    if (mRecord)
        PhysicsWorld::current()->refreshBodyType(*mRecord);
}

void Rigidbody2D::setSimulated(bool simulated) {
    if (simulated == mSimulated)
        return;
    mSimulated = simulated;
    if (mRecord)
        PhysicsWorld::current()->refreshSimulated(*mRecord);
}

Vec2 Rigidbody2D::velocity() const {
    return mRecord ? vec(mRecord->body->GetLinearVelocity()) : mVelocity;
}

void Rigidbody2D::setVelocity(Vec2 v) {
    if (rejectNonFinite("velocity", v.x, v.y))
        return;
    // The field takes the value even when a body exists, but velocity() then reads the body, whose
    // velocity the simulation goes on changing.
    mVelocity = v;
    if (mRecord)
        mRecord->body->SetLinearVelocity(b2(v));
}

float Rigidbody2D::angularVelocity() const {
    // Box2D reports radians per second: a body turning at pi reads as 180 here.
    return mRecord ? mRecord->body->GetAngularVelocity() * Mathf::Rad2Deg : mAngularVelocity;
}

void Rigidbody2D::setAngularVelocity(float degreesPerSecond) {
    if (rejectNonFinite("angular velocity", degreesPerSecond))
        return;
    // On a frozen body any finite request is stored as 0, so no old spin comes back when rotation
    // is unfrozen.
    if (mFreezeRotation)
        degreesPerSecond = 0.0f;
    mAngularVelocity = degreesPerSecond;
    if (mRecord)
        mRecord->body->SetAngularVelocity(degreesPerSecond * Mathf::Deg2Rad);
}

void Rigidbody2D::setGravityScale(float scale) {
    if (rejectNonFinite("gravity scale", scale))
        return;
    mGravityScale = scale;
    if (mRecord)
        mRecord->body->SetGravityScale(scale);
}

void Rigidbody2D::setDrag(float drag) {
    if (rejectNonFinite("drag", drag))
        return;
    // Negative drag would speed the body up, so -2 is stored as 0.
    mDrag = std::max(0.0f, drag);
    if (mRecord)
        mRecord->body->SetLinearDamping(mDrag);
}

void Rigidbody2D::setAngularDrag(float drag) {
    if (rejectNonFinite("angular drag", drag))
        return;
    mAngularDrag = std::max(0.0f, drag);
    if (mRecord)
        mRecord->body->SetAngularDamping(mAngularDrag);
}

float Rigidbody2D::mass() const {
    // Box2D gives static and kinematic bodies a mass of 0, so for those the stored mass is
    // returned.
    return mRecord && mBodyType == RigidbodyType2D::Dynamic ? mRecord->body->GetMass() : mMass;
}

void Rigidbody2D::setMass(float mass) {
    if (rejectNonFinite("mass", mass))
        return;
    // The floor keeps the mass above zero: both 0 and -3 become 0.0001.
    mMass = std::max(0.0001f, mass);
    if (mRecord)
        PhysicsWorld::current()->refreshMass(*mRecord);
}

void Rigidbody2D::setUseAutoMass(bool autoMass) {
    mUseAutoMass = autoMass;
    if (mRecord)
        PhysicsWorld::current()->refreshMass(*mRecord);
}

float Rigidbody2D::inertia() const {
    if (!mRecord)
        return 0.0f;
    const b2Body* b = mRecord->body;
    // GetInertia is about the body's origin, so the parallel axis term is taken off. With mass 2,
    // a centre at (3, 0) and 20 about the origin, the result is 20 - 2 * 9 = 2.
    return b->GetInertia() - b->GetMass() * b2Dot(b->GetLocalCenter(), b->GetLocalCenter());
}

Vec2 Rigidbody2D::worldCenterOfMass() const {
    return mRecord ? vec(mRecord->body->GetWorldCenter()) : position();
}

void Rigidbody2D::setFreezeRotation(bool freeze) {
    mFreezeRotation = freeze;
    if (freeze)
        mAngularVelocity = 0.0f;
    if (mRecord) {
        // Changing this flag makes Box2D recompute its mass data from the fixtures, so refreshMass
        // has to follow it, not precede it.
        mRecord->body->SetFixedRotation(freeze);
        PhysicsWorld::current()->refreshMass(*mRecord);
    }
}

void Rigidbody2D::setCollisionDetectionMode(CollisionDetectionMode2D mode) {
    mCollisionDetection = mode;
    // Box2D sweeps a bullet against other moving bodies too, so that fast ones do not pass through
    // each other.
    if (mRecord)
        mRecord->body->SetBullet(mode == CollisionDetectionMode2D::Continuous);
}

void Rigidbody2D::setSharedMaterial(std::shared_ptr<PhysicsMaterial2D> material) {
    mMaterial = std::move(material);
    if (mRecord)
        PhysicsWorld::current()->refreshSurfaces(*mRecord);
}

Vec2 Rigidbody2D::position() const {
    if (!mRecord) {
        Vec3 p = transform()->position();
        return {p.x, p.y};
    }
    // A transform moved since the last step moves the body first.
    PhysicsWorld::current()->syncBodyPose(*mRecord);
    return vec(mRecord->body->GetPosition());
}

void Rigidbody2D::setPosition(Vec2 position) {
    if (rejectNonFinite("position", position.x, position.y))
        return;
    // The transform is changed first, keeping its z, and syncBodyPose then carries the pose to the
    // body. Setting the body alone would leave the two apart.
    Vec3 p = transform()->position();
    transform()->setPosition({position.x, position.y, p.z});
    if (mRecord) {
        PhysicsWorld::current()->syncBodyPose(*mRecord);
        mRecord->body->SetAwake(true);
    }
}

float Rigidbody2D::rotation() const {
    if (!mRecord)
        return PhysicsWorld::angleOf(PhysicsWorld::affineOf(*transform())) * Mathf::Rad2Deg;
    PhysicsWorld::current()->syncBodyPose(*mRecord);
    return mRecord->body->GetAngle() * Mathf::Rad2Deg;
}

void Rigidbody2D::setRotation(float degrees) {
    if (rejectNonFinite("rotation", degrees))
        return;
    // The turn is applied about world z as a difference, which keeps any tilt about the other
    // axes. From 90 to 450 the difference is 360: the transform ends where it was, while the
    // body's angle below becomes 450.
    float current = rotation();
    transform()->setRotation(Quat::angleAxis(degrees - current, Vec3::forward()) * transform()->rotation());
    if (mRecord) {
        PhysicsWorld::current()->syncBodyPose(*mRecord);
        // Keep the angle exactly as asked (the transform only knows it modulo a turn).
        mRecord->body->SetTransform(mRecord->body->GetPosition(), degrees * Mathf::Deg2Rad);
        mRecord->angle = degrees * Mathf::Deg2Rad;
        mRecord->body->SetAwake(true);
    }
}

void Rigidbody2D::movePosition(Vec2 position) {
    // The finite check stands first so that bad input is logged even without a record. The move
    // itself is just noted in the record; a second call before it is carried out replaces the
    // target.
    if (rejectNonFinite("move position", position.x, position.y) || !mRecord)
        return;
    PhysicsWorld::current()->syncBodyPose(*mRecord);
    mRecord->movePending = true;
    mRecord->moveTarget = b2(position);
}

void Rigidbody2D::moveRotation(float degrees) {
    if (rejectNonFinite("move rotation", degrees) || !mRecord || mFreezeRotation)
        return;
    PhysicsWorld::current()->syncBodyPose(*mRecord);
    mRecord->rotatePending = true;
    mRecord->rotateTarget = degrees * Mathf::Deg2Rad;
}

void Rigidbody2D::addForce(Vec2 force, ForceMode2D mode) {
    if (rejectNonFinite("force", force.x, force.y) || !mRecord)
        return;
    // An impulse changes the velocity at once, while a force accumulates and acts over the next
    // step. The true argument wakes a sleeping body.
    if (mode == ForceMode2D::Impulse)
        mRecord->body->ApplyLinearImpulseToCenter(b2(force), true);
    else
        mRecord->body->ApplyForceToCenter(b2(force), true);
}

void Rigidbody2D::addTorque(float torque, ForceMode2D mode) {
    if (rejectNonFinite("torque", torque) || !mRecord || mFreezeRotation)
        return;
    if (mode == ForceMode2D::Impulse)
        mRecord->body->ApplyAngularImpulse(torque, true);
    else
        mRecord->body->ApplyTorque(torque, true);
}

void Rigidbody2D::sleep() {
    mAwake = false;
    // Putting a Box2D body to sleep also clears its velocities and the forces gathered so far.
    if (mRecord)
        mRecord->body->SetAwake(false);
}

void Rigidbody2D::wakeUp() {
    mAwake = true;
    if (mRecord)
        mRecord->body->SetAwake(true);
}

bool Rigidbody2D::isAwake() const {
    return mRecord ? mRecord->body->IsAwake() : mAwake;
}

int Rigidbody2D::attachedColliderCount() const {
    return mRecord ? static_cast<int>(mRecord->colliders.size()) : 0;
}

int Rigidbody2D::getAttachedColliders(std::span<Ref<Collider2D>> results) const {
    if (!mRecord)
        return 0;
    // The smaller size wins: a buffer of 2 on a body with 5 colliders gets the first 2, and a
    // larger buffer keeps its remaining entries unchanged.
    size_t n = std::min(results.size(), mRecord->colliders.size());
    for (size_t i = 0; i < n; ++i)
        results[i] = mRecord->colliders[i]->collider;
    return static_cast<int>(n);
}

} // namespace engine
