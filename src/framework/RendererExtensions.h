#pragma once

namespace engine {
class Camera;
class Renderer;
} // namespace engine

class RendererExtensions {
public:
    // True when the renderer's world box meets the camera's view frustum.
    static bool IsVisibleFrom(const engine::Renderer* renderer, const engine::Camera* camera);
};
