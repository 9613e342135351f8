#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A picture of the interface over its rectangle: a sprite tinted by the colour, or a solid rectangle
// without one (backdrops, blockers). A sliced image keeps its sprite's borders at their size and
// stretches the rest (panels, buttons); a tiled one repeats the sprite's inside instead. Borders are
// drawn at 100 canvas units per sprite unit over pixelsPerUnitMultiplier, and a vector sprite is
// rasterised for the size it is drawn at, so rounded corners stay crisp at any size. A filled image
// shows only part of itself: a bar along one axis, or a pie slice around its centre (countdowns,
// progress wheels).
class Image : public Graphic {
public:
    enum class Type : int32_t { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod : int32_t { Horizontal = 0, Vertical = 1, Radial360 = 4 };
    // Where the fill starts: Horizontal left 0 / right 1; Vertical bottom 0 / top 1; Radial360 bottom 0,
    // right 1, top 2, left 3.
    using FillOrigin = int32_t;

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = 0;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    // Keeps the sprite's proportions, centred in the rectangle (simple and filled images).
    bool preserveAspect = false;
    // Sliced and tiled images: whether the middle is drawn.
    bool fillCenter = true;
    // Larger values draw the borders and tiles smaller.
    float pixelsPerUnitMultiplier = 1.0f;
    // Canvas units one sprite unit covers at multiplier 1.
    static constexpr float kReferencePixelsPerUnit = 100.0f;

    template <class F> static void fields(F& f) {
        Graphic::fields(f);
        f("sprite", &Image::sprite);
        // "type" names the component in documents.
        f("imageType", &Image::type);

        f("fillMethod", &Image::fillMethod);
        f("fillOrigin", &Image::fillOrigin);
        f("fillAmount", &Image::fillAmount);
        f("fillClockwise", &Image::fillClockwise);
        f("preserveAspect", &Image::preserveAspect);
        f("fillCenter", &Image::fillCenter);
        f("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
    }

    // The part of the rectangle the picture covers (smaller than the rectangle when keeping the aspect).
    Rect drawnRect() const;
    // Canvas units per sprite unit for borders and tiles.
    float spriteScale() const;
    // The pieces a sliced or tiled image is drawn as, in its local space.
    void slices(std::vector<SliceQuad>& out) const;
    void draw(const UIDrawContext& ctx, Color color, Vec2 offset) const override;

private:
    void drawSlices(const UIDrawContext& ctx, Vec2 offset, Color color) const;
    void slicesOf(const Sprite& picture, std::vector<SliceQuad>& out) const;
    // The whole picture over r, a vector one from a raster of the size it is drawn at.
    void drawWhole(const UIDrawContext& ctx, const Rect& r, Vec2 offset, Color color) const;
    void drawRadial(const Rect& r, Vec2 offset, const Texture* texture, Color color, float amount) const;
};

} // namespace engine
