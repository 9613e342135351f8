#pragma once
#include <memory>

#include "engine/anim/ColorTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class MeshFilter;

// Draws the mesh of the MeshFilter on its object with the vertex colours (white where there are none),
// tinted by `color`, textured by `sprite` when one is set.
class MeshRenderer : public Renderer, public IColorTarget {
public:
    Color color = Color::white();
    std::shared_ptr<Sprite> sprite;

    template <class F> static void fields(F& f) {
        Renderer::fields(f);
        f("color", &MeshRenderer::color);
        f("sprite", &MeshRenderer::sprite);
    }

    Color getColor() const override { return color; }
    void setColor(Color c) override { color = c; }

    Bounds bounds() const override;
    bool hasContent() const override;
    void draw(const RenderView& view) override;

private:
    MeshFilter* filter() const;
    std::vector<DrawVertex> mScratch;
    std::vector<uint8_t> mProjected;
};

} // namespace engine
