/*
 * Connects a collider component to the physics world and answers questions about its geometry and
 * surface. Enabling adds it to the world and disabling removes it; while mRecord is set, the
 * setters pass it to the world so that the trigger state, surface, shape or fixtures follow the
 * new value. Without a record they only store the value. The setters rely on a current world
 * existing whenever there is a record, while the distance and touch queries check for both.
 */
#include "engine/physics/Collider2D.h"

#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/ShapeBuilder.h"

namespace engine {

using physics::ColliderRecord;
using physics::PhysicsWorld;

Collider2D::~Collider2D() {
    // The engine disables every live component before deleting it; this only guards against misuse.
    if (mRecord)
        if (PhysicsWorld* w = PhysicsWorld::current())
            w->removeCollider(this);
}

void Collider2D::onEngineEnable() {
    PhysicsWorld::get().addCollider(this);
}

void Collider2D::onEngineDisable() {
    if (PhysicsWorld* w = PhysicsWorld::current())
        w->removeCollider(this);
}

std::string Collider2D::validate() const {
    if (!std::isfinite(offset().x) || !std::isfinite(offset().y))
        return "offset is not a number";
    return validateShape();
}

std::string Collider2D::validateSize(Vec2 size) {
    if (!std::isfinite(size.x) || !std::isfinite(size.y))
        return "size is not a number";
    if (!(size.x > 0.0f) || !(size.y > 0.0f))
        return "size (" + std::to_string(size.x) + ", " + std::to_string(size.y) + ") is not positive";
    return {};
}

// The collider is removed and added again, so that its place under a body is settled afresh for
// the new parent. A disabled one is skipped, since enabling adds it later.
void Collider2D::onTransformParentChanged() {
    if (!isActiveAndEnabled())
        return;
    if (PhysicsWorld* w = PhysicsWorld::current())
        w->removeCollider(this);
    PhysicsWorld::get().addCollider(this);
}

// An unchanged value returns early and leaves the world alone.
void Collider2D::setIsTrigger(bool trigger) {
    if (mIsTrigger == trigger)
        return;
    mIsTrigger = trigger;
    if (mRecord)
        PhysicsWorld::current()->refreshTrigger(*mRecord);
}

void Collider2D::setOffset(Vec2 offset) {
    mOffset = offset;
    shapeChanged();
}

void Collider2D::setDensity(float density) {
    mDensity = density;
    // The fixtures carry the density: they are built again.
    if (mRecord)
        PhysicsWorld::current()->rebuildCollider(*mRecord);
}

void Collider2D::setSharedMaterial(std::shared_ptr<PhysicsMaterial2D> material) {
    mMaterial = std::move(material);
    if (mRecord)
        PhysicsWorld::current()->refreshSurface(*mRecord);
}

void Collider2D::shapeChanged() {
    if (mRecord)
        PhysicsWorld::current()->reshapeCollider(*mRecord);
}

float Collider2D::friction() const {
    if (mMaterial)
        return mMaterial->friction;
    Rigidbody2D* rb = attachedRigidbody();
    return rb && rb->sharedMaterial() ? rb->sharedMaterial()->friction : PhysicsMaterial2D::DefaultFriction;
}

float Collider2D::bounciness() const {
    if (mMaterial)
        return mMaterial->bounciness;
    Rigidbody2D* rb = attachedRigidbody();
    return rb && rb->sharedMaterial() ? rb->sharedMaterial()->bounciness
                                      : PhysicsMaterial2D::DefaultBounciness;
}

// An attached record already names the body, so the hierarchy is searched only without one, for
// instance while the collider is disabled. A static collider gives null.
Rigidbody2D* Collider2D::attachedRigidbody() const {
    if (mRecord && mRecord->state == ColliderRecord::State::Attached)
        return mRecord->body->rigidbody;
    return gameObject() ? gameObject()->getComponentInParent<Rigidbody2D>() : nullptr;
}

// The order of the tests matters: the body is followed only once the record is known to be
// attached.
bool Collider2D::isSimulated() const {
    return mRecord && mRecord->state == ColliderRecord::State::Attached && !mRecord->fixtures.empty() &&
           mRecord->body->body->IsEnabled();
}

// An invalid offset or shape, or a transform that is not finite, gives an empty list.
std::vector<ColliderShape> Collider2D::worldShapes() const {
    std::vector<ColliderShape> out;
    if (!gameObject() || !validate().empty())
        return out;
    Affine2 world = PhysicsWorld::affineOf(*transform());
    if (world.isFinite())
        buildShapes(world, out);
    return out;
}

// Merges one box per piece, taken from the live fixtures while simulated and otherwise from shapes
// built with the current transform. The physics is flat, so z comes from the transform and the
// depth is zero.
Bounds Collider2D::bounds() const {
    float z = transform() ? transform()->position().z : 0.0f;
    bool any = false;
    b2AABB box;
    auto add = [&](const b2AABB& b) {
        // The first box is copied rather than combined, because a default b2AABB holds no
        // meaningful bounds to merge with.
        if (any) {
            box.Combine(b);
        } else {
            box = b;
            any = true;
        }
    };
    if (isSimulated()) {
        for (b2Fixture* f : mRecord->fixtures) {
            b2AABB b;
            const b2Shape& s = *f->GetShape();
            s.ComputeAABB(&b, f->GetBody()->GetTransform(), 0);
            // Polygons and edges carry a thin skin for the solver; bounds are of the geometry.
            b2Vec2 skin(s.m_radius - physics::coreRadius(s), s.m_radius - physics::coreRadius(s));
            b.lowerBound += skin;
            b.upperBound -= skin;
            add(b);
        }
    } else {
        for (const ColliderShape& s : worldShapes()) {
            b2AABB b;
            if (s.kind == ColliderShape::Kind::Circle) {
                b.lowerBound.Set(s.center.x - s.radius, s.center.y - s.radius);
                b.upperBound.Set(s.center.x + s.radius, s.center.y + s.radius);
            } else {
                b.lowerBound.Set(s.vertices[0].x, s.vertices[0].y);
                // The box starts as the single point of the first vertex and grows to take in the
                // others.
                b.upperBound = b.lowerBound;
                for (int i = 1; i < s.count; ++i) {
                    b2Vec2 v(s.vertices[static_cast<size_t>(i)].x, s.vertices[static_cast<size_t>(i)].y);
                    b.lowerBound = b2Min(b.lowerBound, v);
                    b.upperBound = b2Max(b.upperBound, v);
                }
            }
            add(b);
        }
    }
    // With no shape to measure, the result is an empty box at the object's position, or at the
    // origin when there is no transform.
    if (!any)
        return Bounds({transform() ? transform()->position().x : 0.0f,
                       transform() ? transform()->position().y : 0.0f, z},
                      {});
    // Box2D's extents are half-widths, hence the doubling: a box from (1, 0) to (3, 1) has extents
    // (1, 0.5) and gives size (2, 1).
    b2Vec2 c = box.GetCenter(), e = box.GetExtents();
    return Bounds({c.x, c.y, z}, {2.0f * e.x, 2.0f * e.y, 0.0f});
}

// Needs a world and a record on both sides; otherwise the default-constructed result is returned.
ColliderDistance2D Collider2D::distance(const Collider2D& other) const {
    PhysicsWorld* w = PhysicsWorld::current();
    if (!w || !mRecord || !other.mRecord)
        return {};
    return w->distance(*mRecord, *other.mRecord);
}

bool Collider2D::overlapPoint(Vec2 point) const {
    if (!isSimulated())
        return false;
    // One piece containing the point is enough. Box2D's edge shapes have no inside and answer
    // false here.
    for (b2Fixture* f : mRecord->fixtures)
        if (f->TestPoint(b2Vec2(point.x, point.y)))
            return true;
    return false;
}

bool Collider2D::isTouching(const Collider2D& other) const {
    PhysicsWorld* w = PhysicsWorld::current();
    return w && mRecord && other.mRecord && w->isTouching(*mRecord, *other.mRecord);
}

} // namespace engine
