/*
 * Finds the body, object and transform behind the colliders of a collision message or a ray hit.
 * None of these is stored: each accessor asks the collider when called, so the answer follows the
 * collider's present body, and a missing collider gives null.
 */
#include "engine/physics/Collision2D.h"

#include <algorithm>

#include "engine/physics/Collider2D.h"
#include "engine/physics/RaycastHit2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

Collision2D::Collision2D(Collider2D* collider, Collider2D* otherCollider, Vec2 relativeVelocity,
                         std::vector<ContactPoint2D> contacts)
    : mCollider(collider), mOtherCollider(otherCollider), mRelativeVelocity(relativeVelocity),
      mContacts(std::move(contacts)) {}

Rigidbody2D* Collision2D::rigidbody() const {
    return mCollider ? mCollider->attachedRigidbody() : nullptr;
}

Rigidbody2D* Collision2D::otherRigidbody() const {
    return mOtherCollider ? mOtherCollider->attachedRigidbody() : nullptr;
}

GameObject* Collision2D::gameObject() const {
    return mCollider ? mCollider->gameObject() : nullptr;
}

Transform* Collision2D::transform() const {
    return mCollider ? mCollider->transform() : nullptr;
}

// The smaller of the two sizes limits the copy: three contacts and room for two write the first
// two and return 2.
int Collision2D::getContacts(std::span<ContactPoint2D> results) const {
    size_t n = std::min(results.size(), mContacts.size());
    std::copy_n(mContacts.begin(), n, results.begin());
    return static_cast<int>(n);
}

Rigidbody2D* RaycastHit2D::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

Transform* RaycastHit2D::transform() const {
    return collider ? collider->transform() : nullptr;
}

} // namespace engine
