#pragma once
#include <cstdint>
#include <memory>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A picture of the interface over its rectangle: a sprite tinted by the colour, or a solid rectangle
// without one (backdrops, blockers). A filled image shows only part of itself: a bar along one axis, or
// a pie slice around its centre (countdowns, progress wheels).
class Image : public Graphic {
public:
    enum class Type : int32_t { Simple = 0, Filled = 3 };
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
    // Keeps the sprite's proportions, centred in the rectangle.
    bool preserveAspect = false;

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
    }

    // The part of the rectangle the picture covers (smaller than the rectangle when keeping the aspect).
    Rect drawnRect() const;
    void draw(const UIDrawContext& ctx, Color color, Vec2 offset) const override;

private:
    void drawRadial(const Rect& r, Vec2 offset, const Texture* texture, Color color, float amount) const;
};

} // namespace engine
