#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/math/Bounds.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"
#include "engine/render/Texture.h"
#include "engine/render/VectorShape.h"

namespace engine {

// A picture with its size in world units and its pivot: a PNG, or a vector shape rasterised
// anti-aliased at load. Loaded as an asset by path:
//   "sprites/star.png"                       an image at 100 pixels per unit, pivot in the centre
//   "sprites/ring.shape.json"                a vector shape (see VectorShape)
//   "sprites/logo.sprite.json"               {"image": "sprites/logo.png", "pixelsPerUnit": 256,
//                                             "pivot": [0.5, 0]}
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
};

} // namespace engine
