#pragma once
#include <memory>

#include "engine/anim/ColorTarget.h"
#include "engine/math/Color.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

// Draws a sprite at its object's transform, tinted by colour and optionally mirrored. Sliced and tiled
// sprites cover `size` (world units, around the sprite's pivot) with their borders kept as they are
// (paddles and bars of any length); simple ones their own size.
class SpriteRenderer : public Renderer, public IColorTarget {
public:
    enum class DrawMode : int32_t { Simple = 0, Sliced = 1, Tiled = 2 };

    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
    DrawMode drawMode = DrawMode::Simple;
    Vec2 size{1.0f, 1.0f};

    template <class F> static void fields(F& f) {
        Renderer::fields(f);
        f("sprite", &SpriteRenderer::sprite);
        f("color", &SpriteRenderer::color);
        f("flipX", &SpriteRenderer::flipX);
        f("flipY", &SpriteRenderer::flipY);
        f("drawMode", &SpriteRenderer::drawMode);
        f("size", &SpriteRenderer::size);
    }

    // The size drawn in the sprite's own units: `size` when sliced or tiled, else the sprite's.
    Vec2 drawnSize() const;
    // The rectangle drawn, around the pivot, in the object's local units.
    Rect drawnRect() const;

    Color getColor() const override { return color; }
    void setColor(Color c) override { color = c; }

    Bounds bounds() const override;
    bool hasContent() const override { return sprite != nullptr; }
    void draw(const RenderView& view) override;

private:
    void drawSlices(const RenderView& view);
};

} // namespace engine
