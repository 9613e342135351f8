#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Bounds.h"
#include "engine/render/Draw.h"
#include "engine/render/RenderView.h"

namespace engine {

// The base of everything drawn in the scene. Renderers draw by sorting layer, then order in layer, then
// depth (far first). The components of a renderer's object are told when it becomes visible to some
// camera or invisible to all (onBecameVisible, onBecameInvisible).
class Renderer : public Behaviour {
public:
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    BlendMode blendMode = BlendMode::Alpha;

    template <class F> static void fields(F& f) {
        f("sortingLayer", &Renderer::sortingLayerName);
        f("sortingOrder", &Renderer::sortingOrder);
        f("blendMode", &Renderer::blendMode);
    }

    Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    ~Renderer() override;

    int sortingLayerValue() const;
    // Seen by a camera in the last frame drawn.
    bool isVisible() const { return mVisible; }
    // World-space box around what is drawn.
    virtual Bounds bounds() const = 0;
    // False while there is nothing to draw (an empty trail); such renderers are invisible.
    virtual bool hasContent() const { return true; }
    // Whether an interface canvas above this renderer draws it in its own pass, in canvas space,
    // rather than the cameras.
    virtual bool drawsOnCanvas() const { return false; }

    // The render system's side. prepareFrame runs once a frame for renderers that ask for it
    // (trails and particles move on whether or not they are seen).
    virtual void prepareFrame() {}
    virtual void draw(const RenderView& view) = 0;
    void setVisible(bool visible);
    bool preparesFrames() const { return mPreparesFrames; }
    // Frame in which a camera last saw the renderer.
    uint64_t seenFrame = 0;

    void onEngineEnable() override;
    void onEngineDisable() override;

protected:
    bool mPreparesFrames = false;

private:
    bool mVisible = false;
    // Where the renderer sits in the render module's lists; -1 while not in one.
    int mRendererSlot = -1;
    int mPreparerSlot = -1;
    mutable int mLayerVersion = 0;
    mutable std::string mLayerCachedName;
    mutable int mLayerValue = 0;
};

} // namespace engine
