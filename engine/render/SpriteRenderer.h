#pragma once
#include <memory>

#include "engine/anim/ColorTarget.h"
#include "engine/math/Color.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

// Draws a sprite at its object's transform, tinted by colour and optionally mirrored.
class SpriteRenderer : public Renderer, public IColorTarget {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;

    template <class F> static void fields(F& f) {
        Renderer::fields(f);
        f("sprite", &SpriteRenderer::sprite);
        f("color", &SpriteRenderer::color);
        f("flipX", &SpriteRenderer::flipX);
        f("flipY", &SpriteRenderer::flipY);
    }

    Color getColor() const override { return color; }
    void setColor(Color c) override { color = c; }

    Bounds bounds() const override;
    bool hasContent() const override { return sprite != nullptr; }
    void draw(const RenderView& view) override;
};

} // namespace engine
