#pragma once
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"

namespace engine {

// Widths of a picture's edges that keep their size when it is stretched (nine-slice borders).
struct SpriteBorder {
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
    float top = 0.0f;

    bool any() const { return left > 0.0f || bottom > 0.0f || right > 0.0f || top > 0.0f; }
    SpriteBorder scaled(float s) const { return {left * s, bottom * s, right * s, top * s}; }
    bool operator==(const SpriteBorder&) const = default;
};

// One piece of a sliced or tiled picture: where it goes and which part of the texture it shows (uv
// 0..1 from the bottom left).
struct SliceQuad {
    Rect rect;
    Rect uv;
};

// The pieces that draw a picture over `rect`. `border` is the drawn size of its edges, `uv` the part
// of the texture the picture covers and `uvBorder` its edges' share of that part.
class SliceGeometry {
public:
    // Nine pieces (fewer where an edge is zero, no centre unless fillCenter): corners keep their size,
    // edges stretch along, the centre both ways. A rectangle smaller than two borders shrinks them all
    // by one share, so the corners meet, never overlap and keep their shape.
    static void sliced(const Rect& rect, SpriteBorder border, const Rect& uv, SpriteBorder uvBorder,
                       bool fillCenter, std::vector<SliceQuad>& out);
    // Corners as sliced; edges and centre repeat the inner picture at `tile` (its drawn size, or the
    // whole picture's without borders) from the bottom left, the last tile cut where the rectangle ends.
    // Tiles too small for the rectangle are enlarged so that no more than maxTiles are drawn.
    static void tiled(const Rect& rect, Vec2 tile, SpriteBorder border, const Rect& uv, SpriteBorder uvBorder,
                      bool fillCenter, std::vector<SliceQuad>& out);
    // Borders fitted into a rectangle of this size.
    static SpriteBorder fitted(SpriteBorder border, Vec2 size);

    static constexpr int maxTiles = 4096;
};

} // namespace engine
