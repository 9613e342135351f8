#pragma once
#include <array>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"

namespace engine {

enum class CameraClearFlags : int32_t { SolidColor = 0, DepthOnly = 1, Nothing = 2 };

// A view of the scene: perspective (vertical field of view) or orthographic, looking along its object's
// forward axis (+z), so the game's rig frames the z = 0 plane from negative z.
//
// Coordinates: screen points are pixels of the target with the origin at the bottom left; viewport
// points run 0..1 over the camera's rectangle; a screen or viewport point's z is the distance in world
// units in front of the camera.
class Camera : public Behaviour {
public:
    bool orthographic = false;
    float fieldOfView = 60.0f;     // vertical, degrees
    float orthographicSize = 5.0f; // half the view height in world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Rect rect{0, 0, 1, 1}; // viewport on the target, fractions
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    int32_t cullingMask = -1; // layers drawn
    float depth = 0.0f;       // cameras draw in ascending depth

    template <class F> static void fields(F& f) {
        f("orthographic", &Camera::orthographic);
        f("fieldOfView", &Camera::fieldOfView);
        f("orthographicSize", &Camera::orthographicSize);
        f("nearClipPlane", &Camera::nearClipPlane);
        f("farClipPlane", &Camera::farClipPlane);
        f("rect", &Camera::rect);
        f("backgroundColor", &Camera::backgroundColor);
        f("clearFlags", &Camera::clearFlags);
        f("cullingMask", &Camera::cullingMask);
        f("depth", &Camera::depth);
    }

    // The first enabled camera tagged "MainCamera", or null.
    static Camera* main();
    // Enabled cameras in drawing order.
    static std::vector<Camera*> allCameras();

    // Width over height of the camera's pixel rectangle, unless set by hand.
    float aspect() const;
    void setAspect(float aspect) { mAspect = aspect; }
    void resetAspect() { mAspect = 0.0f; }
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    Mat4 worldToCameraMatrix() const;
    Mat4 cameraToWorldMatrix() const;
    Mat4 projectionMatrix() const;

    Vec3 worldToViewportPoint(Vec3 world) const;
    Vec3 worldToScreenPoint(Vec3 world) const;
    Vec3 viewportToWorldPoint(Vec3 viewport) const;
    Vec3 screenToWorldPoint(Vec3 screen) const;
    Vec3 screenToViewportPoint(Vec3 screen) const;
    Vec3 viewportToScreenPoint(Vec3 viewport) const;
    // The ray from the near plane through a point (its z is ignored).
    Ray viewportPointToRay(Vec3 viewport) const;
    Ray screenPointToRay(Vec3 screen) const;

    // The six planes bounding the view, normals inward: left, right, bottom, top, near, far.
    std::array<Plane, 6> frustumPlanes() const;
    // Whether a box or sphere (world space) is at least partly inside the view.
    bool isVisible(const Bounds& bounds) const;
    bool isVisible(Vec3 centre, float radius) const;
    // Whether an object on that layer is drawn by this camera.
    bool drawsLayer(int layer) const { return (static_cast<uint32_t>(cullingMask) >> (layer & 31)) & 1u; }

    void onEngineEnable() override;
    void onEngineDisable() override;

private:
    float mAspect = 0.0f;
};

// Frustum tests shared by the camera and visibility groups.
bool planesIntersect(const std::array<Plane, 6>& planes, const Bounds& bounds);
bool planesIntersect(const std::array<Plane, 6>& planes, Vec3 centre, float radius);

} // namespace engine
