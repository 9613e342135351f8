#pragma once
#include "engine/core/Application.h"

namespace engine {

class GameObject;
class Renderer;

// The render pass of the player loop: advances trails and particles, evaluates visibility groups, draws
// every enabled camera in depth order (clear, cull by layer mask and frustum, sort, draw), tells
// renderers whether they became visible, runs the overlays (the interface), takes a pending screenshot
// and shows the frame. Joins the loop when the first camera or renderer comes alive.
class RenderSystem : public PlayerLoopSystem {
public:
    static RenderSystem& instance();
    int order() const override { return 100; }
    void render() override;
    void shutdown() override;

    // Draws one frame now with the current scene (tools, benchmarks), without advancing anything.
    static void drawFrame();

    // Tells whether an object sits under an interface canvas; the interface sets it. Renderers that
    // draw on canvases (drawsOnCanvas) and answer yes are left to the canvas's pass.
    static void setCanvasQuery(bool (*underCanvas)(const GameObject*));
    static bool drawnByCanvas(const Renderer& renderer);

    // Off: frames still advance trails, particles and visibility groups but draw nothing (fast
    // headless runs).
    static inline bool drawingEnabled = true;
};

} // namespace engine
