#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Bounds.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/ContactPoint2D.h"
#include "engine/physics/PhysicsMaterial2D.h"

namespace engine {

class Rigidbody2D;
class Physics2D;
namespace physics {
struct ColliderRecord;
class PhysicsWorld;
class ContactManager;
} // namespace physics

// Base of the five collider kinds. A collider under a Rigidbody2D (on its object or below it) is part of
// the nearest such body; one with no body above it is static and follows its transform. Its shape follows
// the object's full transform in the x/y plane, scale and mirroring included.
class Collider2D : public Behaviour {
public:
    ~Collider2D() override;

    bool isTrigger() const { return mIsTrigger; }
    void setIsTrigger(bool trigger);
    Vec2 offset() const { return mOffset; }
    void setOffset(Vec2 offset);
    // Used for the body's mass only when the body computes it (Rigidbody2D::useAutoMass).
    float density() const { return mDensity; }
    void setDensity(float density);
    const std::shared_ptr<PhysicsMaterial2D>& sharedMaterial() const { return mMaterial; }
    void setSharedMaterial(std::shared_ptr<PhysicsMaterial2D> material);
    // The surface in effect: this collider's material, else its body's, else the defaults.
    float friction() const;
    float bounciness() const;

    // The body this collider is part of, or null for a static collider.
    Rigidbody2D* attachedRigidbody() const;
    // True while the collider takes part in the simulation (enabled, on an active object, with a valid
    // shape, its body simulated).
    bool isSimulated() const;
    // World-space box around the shape (from the current transform also when not simulated).
    Bounds bounds() const;
    // Distance to another collider: negative when they overlap; invalid when either has no shape.
    ColliderDistance2D distance(const Collider2D& other) const;
    bool overlapPoint(Vec2 point) const;
    // Whether this collider touches the other after the last physics step.
    bool isTouching(const Collider2D& other) const;
    // Shapes in world space, as the physics engine sees them (the collider's current geometry).
    std::vector<ColliderShape> worldShapes() const;

    template <class F> static void fields(F& f) {
        f.template property<bool>("isTrigger", &Collider2D::isTrigger, &Collider2D::setIsTrigger);
        f.template property<Vec2>("offset", &Collider2D::offset, &Collider2D::setOffset);
        f.template property<float>("density", &Collider2D::density, &Collider2D::setDensity);
        f.template property<std::shared_ptr<PhysicsMaterial2D>>("material", &Collider2D::sharedMaterial,
                                                                &Collider2D::setSharedMaterial);
    }

    void onEngineEnable() override;
    void onEngineDisable() override;
    // A collider moved under another body joins that body.
    void onTransformParentChanged() override;

protected:
    // The designer's values checked without regard to scale; returns what is wrong, or an empty text.
    std::string validate() const;
    // The kind's own values (the offset is checked for every kind).
    virtual std::string validateShape() const = 0;
    // A box or capsule size: finite and positive on both axes.
    static std::string validateSize(Vec2 size);
    // Appends the shapes in body space; pieces that scale made degenerate are left out silently.
    virtual void buildShapes(const Affine2& toBody, std::vector<ColliderShape>& out) const = 0;
    // Polygon and edge colliders report the contacts of each piece; the single-shape kinds report the
    // deepest piece's contacts only (a capsule is built of three pieces).
    virtual bool isSingleShape() const { return true; }
    // Rebuilds the shape after one of the collider's values changed.
    void shapeChanged();

private:
    friend class physics::PhysicsWorld;
    friend class physics::ContactManager;
    friend class Physics2D;

    physics::ColliderRecord* mRecord = nullptr;
    bool mIsTrigger = false;
    Vec2 mOffset;
    float mDensity = 1.0f;
    std::shared_ptr<PhysicsMaterial2D> mMaterial;
    bool mProblemLogged = false;
};

} // namespace engine
