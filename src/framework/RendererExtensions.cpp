#include "framework/RendererExtensions.h"

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

bool RendererExtensions::IsVisibleFrom(const engine::Renderer* renderer, const engine::Camera* camera) {
    if (!renderer || !camera)
        return false;
    const engine::Bounds box = renderer->bounds();
    for (const engine::Plane& plane : camera->frustumPlanes()) {
        // The box corner farthest along the plane's normal decides whether the box is wholly outside.
        const engine::Vec3 n = plane.normal;
        const engine::Vec3 far(n.x >= 0 ? box.max().x : box.min().x, n.y >= 0 ? box.max().y : box.min().y,
                               n.z >= 0 ? box.max().z : box.min().z);
        if (engine::Vec3::dot(n, far) + plane.distance < 0.0f)
            return false;
    }
    return true;
}
