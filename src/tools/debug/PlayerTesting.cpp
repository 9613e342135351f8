/*
 * Polls mouse button 0 each frame: the press frame decides whether a drag begins, later frames
 * move the object, and a frame without the button ends it. Both steps measure the pointer on the
 * same plane through the object, so the stored offset stays valid.
 */
#include "tools/debug/PlayerTesting.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/input/Input.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"

ENGINE_REGISTER_COMPONENT(PlayerTesting);

using engine::Vec3;

void PlayerTesting::update() {
    if (!engine::Input::getMouseButton(0)) {
        mDragging = false;
        return;
    }
    const Vec3 point = pointerWorldPoint();
    if (engine::Input::getMouseButtonDown(0)) {
        engine::Collider2D* hit = engine::Physics2D::overlapPoint(point.xy());
        // Colliders of child objects count too; a press that misses leaves the drag off until the
        // next press.
        mDragging = hit && (hit->gameObject() == gameObject() || hit->transform()->isChildOf(transform()));
        // Object at x 5 pressed at x 4 stores 1; pointer at x 7 then puts it at 8, with no jump.
        if (mDragging)
            offset = transform()->position() - point;
        return;
    }
    if (mDragging)
        transform()->setPosition(point + offset);
}

// The pointer on the plane the object stands in: the game camera looks in perspective, where a point at
// depth 0 would be the camera itself.
Vec3 PlayerTesting::pointerWorldPoint() const {
    const engine::Vec2 screen = engine::Input::mousePosition();
    engine::Camera* cam = engine::Camera::main();
    if (!cam)
        return Vec3(screen.x, screen.y, 0.0f);
    const engine::Ray ray = cam->screenPointToRay(Vec3(screen.x, screen.y, 0.0f));
    float distance = 0.0f;
    if (!engine::Plane(Vec3::back(), transform()->position()).raycast(ray, distance))
        return cam->screenToWorldPoint(Vec3(screen.x, screen.y, 0.0f));
    return ray.origin + ray.direction * distance;
}
