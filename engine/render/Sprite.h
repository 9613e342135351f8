#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/math/Bounds.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"
#include "engine/render/SliceGeometry.h"
#include "engine/render/Texture.h"
#include "engine/render/VectorShape.h"

namespace engine {

// A picture with its size in world units and its pivot: a PNG, or a vector shape rasterised
// anti-aliased at load. Loaded as an asset by path:
//   "sprites/star.png"                       an image at 100 pixels per unit, pivot in the centre
//   "sprites/ring.shape.json"                a vector shape (see VectorShape)
//   "sprites/logo.sprite.json"               {"image": "sprites/logo.png", "pixelsPerUnit": 256,
//                                             "pivot": [0.5, 0], "border": [8, 8, 8, 8]}
// "border" gives the nine-slice edges (left, bottom, right, top) that keep their size when the sprite
// is drawn sliced or tiled: in pixels of an image, in world units in a shape document.
// A missing or broken file is logged once and gives a magenta square (isPlaceholder).
class Sprite : public Asset {
public:
    static std::shared_ptr<Sprite> create(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100.0f,
                                          Vec2 pivot = {0.5f, 0.5f});
    static std::shared_ptr<Sprite> fromShape(const VectorShape& shape);
    // Raster resolution of shapes that do not set their own: the display's pixels per world unit.
    // Unless set, the target's height over the 14 units the game camera frames.
    static float shapePixelsPerUnit();
    static void setShapePixelsPerUnit(float ppu);
    // The magenta square drawn for anything that failed to load (one unit wide).
    static std::shared_ptr<Sprite> placeholder();
    // A soft white disc, the particles' default look.
    static std::shared_ptr<Sprite> softDisc();

    const Texture& texture() const { return *mTexture; }
    const std::shared_ptr<Texture>& sharedTexture() const { return mTexture; }
    float pixelsPerUnit() const { return mPixelsPerUnit; }
    // Pivot as a fraction of the image from its bottom left.
    Vec2 pivot() const { return mPivot; }
    // Size in world units.
    Vec2 size() const;
    // The image's rectangle in the sprite's own units around its pivot.
    Rect localRect() const;
    Bounds bounds() const;
    bool isPlaceholder() const { return mPlaceholder; }
    // Nine-slice edges in the sprite's own units; none unless its document gives them.
    SpriteBorder border() const { return mBorder; }
    void setBorder(SpriteBorder border);
    // The edges as shares of the texture region the sprite covers.
    SpriteBorder uvBorder() const;
    // The part of the texture the picture covers (a shape's raster has a margin round it), uv from the
    // bottom left.
    Rect uvRect() const { return mUvRect; }
    // A shape sprite rasterised again at `pixelsPerUnit` (rounded), so that drawn large or small its
    // edges stay one texel to a pixel; kept for reuse. Image sprites answer themselves.
    const Sprite& atResolution(float pixelsPerUnit) const;
    // Whether every texel under a uv region is opaque white, so it can be drawn as a plain fill
    // (the middle of a rounded panel); the last answer is kept.
    bool isSolidWhite(const Rect& uv) const;
    // The vector shape a sprite was drawn from, if any.
    const std::optional<VectorShape>& shape() const { return mShape; }
    // Closed counter-clockwise paths around the sprite in its own units: a shape's exact outline, or
    // the convex hull of an image's opaque texels.
    std::vector<std::vector<Vec2>> outline() const;

private:
    std::shared_ptr<Texture> mTexture;
    float mPixelsPerUnit = 100.0f;
    Vec2 mPivot{0.5f, 0.5f};
    bool mPlaceholder = false;
    std::optional<VectorShape> mShape;
    SpriteBorder mBorder;
    Rect mUvRect{0.0f, 0.0f, 1.0f, 1.0f};
    mutable std::vector<std::pair<int, std::shared_ptr<Sprite>>> mResolutions;
    mutable Rect mSolidAsked{-1.0f, -1.0f, 0.0f, 0.0f};
    mutable bool mSolidAnswer = false;
};

} // namespace engine
