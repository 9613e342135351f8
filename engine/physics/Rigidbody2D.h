#pragma once
#include <cstdint>
#include <memory>
#include <span>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsMaterial2D.h"

namespace engine {

class Collider2D;
namespace physics {
struct BodyRecord;
class PhysicsWorld;
} // namespace physics

enum class RigidbodyType2D : int32_t { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode2D : int32_t { Force = 0, Impulse = 1 };
enum class CollisionDetectionMode2D : int32_t { Discrete = 0, Continuous = 1 };

// A 2D rigid body. Every collider on its object and below it (down to the next body) is part of it.
// Dynamic bodies move their object after each physics step; kinematic and static ones follow their
// transform, and kinematic ones also their velocity and move requests. Angles are in degrees. A disabled
// body, like one that is not simulated, takes no part in the simulation, nor do its colliders.
class Rigidbody2D : public Behaviour {
public:
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return mBodyType; }
    void setBodyType(RigidbodyType2D type);
    bool isKinematic() const { return mBodyType == RigidbodyType2D::Kinematic; }
    void setIsKinematic(bool kinematic) {
        setBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
    }
    // Taken out of the simulation the body keeps its state; its contacts end (with exit messages).
    bool simulated() const { return mSimulated; }
    void setSimulated(bool simulated);

    Vec2 velocity() const;
    void setVelocity(Vec2 velocity);
    // Degrees per second, counter-clockwise positive.
    float angularVelocity() const;
    void setAngularVelocity(float degreesPerSecond);
    float gravityScale() const { return mGravityScale; }
    void setGravityScale(float scale);
    // Linear and angular drag (damping per second).
    float drag() const { return mDrag; }
    void setDrag(float drag);
    float angularDrag() const { return mAngularDrag; }
    void setAngularDrag(float drag);
    // The body's mass; with useAutoMass it comes from the colliders' areas and densities instead.
    float mass() const;
    void setMass(float mass);
    bool useAutoMass() const { return mUseAutoMass; }
    void setUseAutoMass(bool autoMass);
    // Rotational inertia about the centre of mass.
    float inertia() const;
    Vec2 worldCenterOfMass() const;
    bool freezeRotation() const { return mFreezeRotation; }
    void setFreezeRotation(bool freeze);
    CollisionDetectionMode2D collisionDetectionMode() const { return mCollisionDetection; }
    void setCollisionDetectionMode(CollisionDetectionMode2D mode);
    // Material of the attached colliders that have none of their own.
    const std::shared_ptr<PhysicsMaterial2D>& sharedMaterial() const { return mMaterial; }
    void setSharedMaterial(std::shared_ptr<PhysicsMaterial2D> material);

    // The body's pose: moves it at once (a teleport) and its object with it.
    Vec2 position() const;
    void setPosition(Vec2 position);
    float rotation() const;
    void setRotation(float degrees);
    // Requests to reach a pose during the next physics step (moving through what lies between, unlike
    // setPosition); the body's velocity is the same after the step as before.
    void movePosition(Vec2 position);
    void moveRotation(float degrees);

    void addForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    // Torque in the physics engine's units (radians); changes the angular velocity of dynamic bodies only.
    void addTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    // A sleeping body is not simulated until woken (by wakeUp, a new velocity or force, or a touch of an
    // awake body); putting it to sleep stops it.
    void sleep();
    void wakeUp();
    bool isAwake() const;
    bool isSleeping() const { return !isAwake(); }

    int attachedColliderCount() const;
    // Writes the colliders that are part of this body into the buffer; returns how many were written.
    int getAttachedColliders(std::span<Ref<Collider2D>> results) const;

    template <class F> static void fields(F& f) {
        using R = Rigidbody2D;
        f.template property<RigidbodyType2D>("bodyType", &R::bodyType, &R::setBodyType);
        f.template property<bool>("simulated", &R::simulated, &R::setSimulated);
        f.template property<float>("mass", &R::storedMass, &R::setMass);
        f.template property<bool>("useAutoMass", &R::useAutoMass, &R::setUseAutoMass);
        f.template property<float>("drag", &R::drag, &R::setDrag);
        f.template property<float>("angularDrag", &R::angularDrag, &R::setAngularDrag);
        f.template property<float>("gravityScale", &R::gravityScale, &R::setGravityScale);
        f.template property<bool>("freezeRotation", &R::freezeRotation, &R::setFreezeRotation);
        f.template property<CollisionDetectionMode2D>("collisionDetection", &R::collisionDetectionMode,
                                                      &R::setCollisionDetectionMode);
        f.template property<std::shared_ptr<PhysicsMaterial2D>>("material", &R::sharedMaterial,
                                                                &R::setSharedMaterial);
    }

    void onEngineEnable() override;
    void onEngineDisable() override;

private:
    friend class physics::PhysicsWorld;
    float storedMass() const { return mMass; }
    // Logs bad input once per body, with the object's path.
    bool rejectNonFinite(const char* what, float a, float b = 0.0f);

    physics::BodyRecord* mRecord = nullptr;
    RigidbodyType2D mBodyType = RigidbodyType2D::Dynamic;
    bool mSimulated = true;
    bool mUseAutoMass = false;
    bool mFreezeRotation = false;
    bool mAwake = true;
    bool mBadInputLogged = false;
    CollisionDetectionMode2D mCollisionDetection = CollisionDetectionMode2D::Discrete;
    float mMass = 1.0f;
    float mDrag = 0.0f;
    float mAngularDrag = 0.05f;
    float mGravityScale = 1.0f;
    Vec2 mVelocity;
    float mAngularVelocity = 0.0f; // degrees per second
    std::shared_ptr<PhysicsMaterial2D> mMaterial;
};

} // namespace engine
