/*
 * Moves an object along with a physics body or with another transform, once per managed late
 * update. For effects, attach is the way in: an effect that has this component is handed to
 * setParent, while any other is put under the holder and turned once. The setParent overloads
 * place the object at once, so it need not wait for the next pass; ManagedLateUpdate then repeats
 * the placement, and a body takes precedence over a transform.
 */
#include "framework/FollowTrackedObject.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(FollowTrackedObject);

using engine::Vec2;
using engine::Vec3;

float FollowTrackedObject::angleForVelocity(Vec2 velocity) {
    const float speed = velocity.magnitude();
    // The division below needs a speed above zero, so a nearly still body counts as standing.
    if (speed <= 0.00001f)
        return 0.0f;
    return Vec2::signedAngle(Vec2::up(), velocity / speed);
}

void FollowTrackedObject::attach(engine::GameObject* fx, engine::Rigidbody2D* body, engine::Transform* holder,
                                 Vec2 velocity, std::optional<Vec2> offset) {
    if (!fx)
        return;
    if (auto* follow = fx->getComponent<FollowTrackedObject>()) {
        // Without an offset the effect keeps the one its template gives it.
        if (offset)
            follow->setParent(body, velocity, *offset);
        else
            follow->setParent(body, velocity);
        return;
    }
    fx->transform()->setParent(holder, false);
    // Cleared after the holder becomes the parent, so that the zero is measured from the holder.
    fx->transform()->setLocalPosition({});
    fx->transform()->setRotation(engine::Quat::euler(0.0f, 0.0f, angleForVelocity(velocity)));
}

void FollowTrackedObject::turnTo(Vec2 velocity) {
    transform()->setRotation(engine::Quat::euler(0.0f, 0.0f, angleForVelocity(velocity)));
}

void FollowTrackedObject::ManagedLateUpdate() {
    if (parentRB) {
        const Vec2 p = parentRB->position();
        // A body has only x and y, so z becomes 0 and offset.z plays no part; the transform branch
        // adds the whole offset.
        transform()->setPosition(Vec3(p.x + offset.x, p.y + offset.y, 0.0f));
        if (trackVelocity)
            turnTo(parentRB->velocity());
    } else if (parent) {
        transform()->setPosition(parent->position() + offset);
    }
}

void FollowTrackedObject::setParent(engine::Rigidbody2D* body, Vec2 velocity) {
    // Stored before the null test, so passing null ends the following of an earlier body and
    // leaves the object where it is.
    parentRB = body;
    if (!body)
        return;
    const Vec2 p = body->position();
    transform()->setPosition(Vec3(p.x, p.y, 0.0f));
    if (setInitialVelocity)
        turnTo(velocity);
}

void FollowTrackedObject::setParent(engine::Rigidbody2D* body, Vec2 velocity, Vec2 withOffset) {
    offset = Vec3(withOffset.x, withOffset.y, 0.0f);
    parentRB = body;
    if (!body)
        return;
    const Vec2 p = body->position();
    transform()->setPosition(Vec3(p.x + offset.x, p.y + offset.y, 0.0f));
    if (setInitialVelocity)
        turnTo(velocity);
}

void FollowTrackedObject::setParent(engine::Transform* target) {
    parent = target;
    if (target)
        transform()->setPosition(target->position());
}
