#pragma once
#include <span>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/ContactPoint2D.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class GameObject;
class Transform;

// What a collision message tells its receiver: the collider it touched (`collider`), its own
// (`otherCollider`), both bodies, the contact points and the relative velocity (the touched body's
// minus the receiver's, before the step resolved the contact). Exit messages carry no points.
class Collision2D {
public:
    Collision2D() = default;
    Collision2D(Collider2D* collider, Collider2D* otherCollider, Vec2 relativeVelocity,
                std::vector<ContactPoint2D> contacts);

    Collider2D* collider() const { return mCollider.get(); }
    Collider2D* otherCollider() const { return mOtherCollider.get(); }
    Rigidbody2D* rigidbody() const;
    Rigidbody2D* otherRigidbody() const;
    GameObject* gameObject() const;
    Transform* transform() const;
    Vec2 relativeVelocity() const { return mRelativeVelocity; }

    int contactCount() const { return static_cast<int>(mContacts.size()); }
    const ContactPoint2D& getContact(int index) const { return mContacts.at(static_cast<size_t>(index)); }
    // Copies the contact points into a fixed buffer; returns how many were written.
    int getContacts(std::span<ContactPoint2D> results) const;
    std::span<const ContactPoint2D> contacts() const { return mContacts; }

private:
    Ref<Collider2D> mCollider;
    Ref<Collider2D> mOtherCollider;
    Vec2 mRelativeVelocity;
    std::vector<ContactPoint2D> mContacts;
};

} // namespace engine
