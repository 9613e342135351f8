/*
 * Maps screen points into the scene for input components. convertToWorld casts a camera ray onto a
 * plane of constant z, and objectUnder can then look for a 2D collider around the resulting point.
 * checkUIPointer answers separately whether the interface takes the touch.
 */
#include "play/InputControllerBase.h"

#include "engine/input/Input.h"
#include "engine/math/Plane.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "framework/LayerModel.h"

using engine::Vec3;

void InputControllerBase::init() {}

bool InputControllerBase::IsPointerOverUI() {
    return engine::Input::isPointerOverUI();
}

bool InputControllerBase::checkUIPointer(float x, float y) const {
    return IsPointerOverUI() || engine::Input::isPointerOverUI(engine::Vec2(x, y));
}

Vec3 InputControllerBase::convertToWorld(float x, float y, engine::GameObject* planeObject) {
    if (!mainCam)
        mainCam = engine::Camera::main();
    // Without a camera the screen coordinates pass through unchanged, at z 0.
    if (!mainCam)
        return Vec3(x, y, 0.0f);
    const engine::Ray ray = mainCam->screenPointToRay(Vec3(x, y, 0.0f));
    const Vec3 through = planeObject ? planeObject->transform()->position() : transform()->position();
    float distance = 0.0f;
    // A ray that does not meet the plane still needs a length, so the distance from this component
    // to the camera is used.
    if (!engine::Plane(Vec3::back(), through).raycast(ray, distance))
        distance = Vec3::distance(transform()->position(), mainCam->transform()->position());
    return ray.origin + ray.direction * distance;
}

engine::GameObject* InputControllerBase::objectUnder(Vec3 worldPoint, float radius) {
    engine::Collider2D* hit = engine::Physics2D::overlapCircle(worldPoint.xy(), radius, LayerModel::All);
    return hit ? hit->gameObject() : nullptr;
}
