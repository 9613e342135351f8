/*
 * Maps points between world, viewport and screen space and tests what lies inside a camera's view.
 * World points pass through the view and projection matrices to the viewport, and pixelRect then
 * places them on the target; the reverse path rebuilds the view-space point directly from the
 * field of view or orthographic size. Visibility derives six planes from the same matrices.
 * Enabled cameras are kept in a shared registry list, which main and allCameras read.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/render/Graphics.h"
#include "engine/render/Registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Camera);

Camera* Camera::main() {
    for (Camera* c : registry::cameras())
        if (c->gameObject()->compareTag("MainCamera"))
            return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    // Sorting a copy leaves the registry in the order of enabling, which main() goes by. The
    // stable sort keeps that order among cameras of equal depth.
    std::vector<Camera*> out = registry::cameras();
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

void Camera::onEngineEnable() {
    auto& list = registry::cameras();
    // The search keeps a camera from being listed, and so returned by allCameras, twice.
    if (std::find(list.begin(), list.end(), this) == list.end())
        list.push_back(this);
    registry::ensureRenderSystem();
}

void Camera::onEngineDisable() {
    auto& list = registry::cameras();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

Rect Camera::pixelRect() const {
    float w = static_cast<float>(Graphics::width()), h = static_cast<float>(Graphics::height());
    // The edges are clamped, not the size, so a part outside the target is cut off: x from -0.25
    // to 0.5 on 800 pixels gives 0 to 400.
    float x0 = Mathf::clamp01(rect.xMin()), y0 = Mathf::clamp01(rect.yMin());
    float x1 = Mathf::clamp01(rect.xMax()), y1 = Mathf::clamp01(rect.yMax());
    return Rect::minMax(x0 * w, y0 * h, x1 * w, y1 * h);
}

int Camera::pixelWidth() const {
    return static_cast<int>(std::lround(pixelRect().width));
}
int Camera::pixelHeight() const {
    return static_cast<int>(std::lround(pixelRect().height));
}

float Camera::aspect() const {
    // Zero, the default and what resetAspect restores, means the ratio follows the pixel
    // rectangle. An empty rectangle gives 1 to avoid a division by zero.
    if (mAspect > 0.0f)
        return mAspect;
    Rect r = pixelRect();
    return r.height > 0.0f && r.width > 0.0f ? r.width / r.height : 1.0f;
}

Mat4 Camera::cameraToWorldMatrix() const {
    const Transform* t = transform();
    // The object's scale is left out, so a scaled parent does not stretch the view.
    return Mat4::trs(t->position(), t->rotation(), Vec3::one());
}

Mat4 Camera::worldToCameraMatrix() const {
    return cameraToWorldMatrix().inverse();
}

Mat4 Camera::projectionMatrix() const {
    // Near stays positive and far beyond it, so the depth range is not empty: with both set to 0
    // they become 0.0001 and 0.0011.
    float n = std::max(1e-4f, nearClipPlane);
    float f = std::max(n + 1e-3f, farClipPlane);
    if (orthographic)
        return Mat4::orthographic(orthographicSize, aspect(), n, f);
    return Mat4::perspective(std::clamp(fieldOfView, 1e-3f, 179.0f), aspect(), n, f);
}

Vec3 Camera::worldToViewportPoint(Vec3 world) const {
    Vec3 v = worldToCameraMatrix().multiplyPoint3x4(world);
    Vec4 clip = projectionMatrix() * Vec4(v, 1.0f);
    // Keeps the division defined for a point in the camera's own plane, where w is 0.
    float w = std::fabs(clip.w) > 1e-20f ? clip.w : 1e-20f;
    // The range -1..1 becomes 0..1, so 0.5 maps to 0.75. The z is the view-space depth, not the
    // projected one, because viewportToWorldPoint needs it to get back; it is negative behind the
    // camera.
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, v.z};
}

Vec3 Camera::viewportToScreenPoint(Vec3 vp) const {
    Rect r = pixelRect();
    return {r.x + vp.x * r.width, r.y + vp.y * r.height, vp.z};
}

Vec3 Camera::screenToViewportPoint(Vec3 s) const {
    Rect r = pixelRect();
    // An empty rectangle gives 0 instead of dividing by zero.
    return {r.width > 0 ? (s.x - r.x) / r.width : 0.0f, r.height > 0 ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    return viewportToScreenPoint(worldToViewportPoint(world));
}

Vec3 Camera::viewportToWorldPoint(Vec3 vp) const {
    float nx = vp.x * 2.0f - 1.0f, ny = vp.y * 2.0f - 1.0f;
    Vec3 view;
    if (orthographic) {
        // The view's size does not depend on depth here: with size 5 and aspect 2, the right edge
        // lies at x = 10 for any z.
        view = {nx * orthographicSize * aspect(), ny * orthographicSize, vp.z};
    } else {
        // The clamp must match the one in projectionMatrix, or the two directions would disagree.
        // At 60 degrees and depth 10 the top edge is at tan(30) * 10, about 5.77.
        float t = std::tan(std::clamp(fieldOfView, 1e-3f, 179.0f) * Mathf::Deg2Rad * 0.5f);
        view = {nx * t * aspect() * vp.z, ny * t * vp.z, vp.z};
    }
    return cameraToWorldMatrix().multiplyPoint3x4(view);
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    return viewportToWorldPoint(screenToViewportPoint(screen));
}

Ray Camera::viewportPointToRay(Vec3 vp) const {
    Vec3 origin = viewportToWorldPoint({vp.x, vp.y, nearClipPlane});
    // Orthographic rays run parallel to the view; perspective ones spread from the camera's
    // position through the near plane point.
    if (orthographic)
        return Ray(origin, transform()->forward());
    return Ray(origin, origin - transform()->position());
}

Ray Camera::screenPointToRay(Vec3 screen) const {
    return viewportPointToRay(screenToViewportPoint(screen));
}

std::array<Plane, 6> Camera::frustumPlanes() const {
    Mat4 m = projectionMatrix() * worldToCameraMatrix();
    auto row = [&](int i) { return Vec4(m.at(i, 0), m.at(i, 1), m.at(i, 2), m.at(i, 3)); };
    Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // A point is inside when its clip x, y and z lie between -w and w. Since -w <= x means (r3 +
    // r0) . p >= 0, sums and differences of rows are the planes, with normals inward.
    Vec4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    std::array<Plane, 6> out;
    for (int i = 0; i < 6; ++i) {
        Vec3 n = raw[i].xyz();
        // Unit normals make plane distances world units, which the comparison with a sphere's
        // radius needs.
        float len = n.magnitude();
        if (len < 1e-12f)
            len = 1.0f;
        out[i].normal = n / len;
        out[i].distance = raw[i].w / len;
    }
    return out;
}

bool planesIntersect(const std::array<Plane, 6>& planes, const Bounds& b) {
    for (const Plane& p : planes) {
        // The box corner furthest along the normal.
        Vec3 far{b.center.x + (p.normal.x >= 0 ? b.extents.x : -b.extents.x),
                 b.center.y + (p.normal.y >= 0 ? b.extents.y : -b.extents.y),
                 b.center.z + (p.normal.z >= 0 ? b.extents.z : -b.extents.z)};
        // If even this corner is behind a plane, the whole box is. For normal (1, 0, 0) through
        // the origin, centre x -3 and extent 2 give -1, so the box is out.
        if (p.getDistanceToPoint(far) < 0.0f)
            return false;
    }
    return true;
}

bool planesIntersect(const std::array<Plane, 6>& planes, Vec3 centre, float radius) {
    for (const Plane& p : planes)
        if (p.getDistanceToPoint(centre) < -radius)
            return false;
    return true;
}

bool Camera::isVisible(const Bounds& bounds) const {
    // The planes are built anew on each call; for many objects, call frustumPlanes once and pass
    // the result to planesIntersect.
    return planesIntersect(frustumPlanes(), bounds);
}
bool Camera::isVisible(Vec3 centre, float radius) const {
    return planesIntersect(frustumPlanes(), centre, radius);
}

} // namespace engine
