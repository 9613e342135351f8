/*
 * Splits a rectangle into textured quads around a border, so that corners keep their shape while
 * the edges and centre stretch or repeat. Both entry points empty the output list, shrink the
 * border to fit, and cut each axis into three spans, in the rectangle and in the texture alike.
 * The stretched form pairs those spans into at most nine quads; the tiled form walks the middle
 * spans tile by tile. Nothing is kept between calls.
 */
#include "engine/render/SliceGeometry.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Cuts along one axis: the positions (3 spans) in the rectangle and in the texture.
struct Cuts {
    float at[4];
    float uv[4];
};

// With start 0, length 100, lo 10 and hi 20 the positions are 0, 10, 80, 100. The cuts stay in
// rising order only if lo + hi fits in length, which is why callers pass the border through
// fitted() first.
Cuts cuts(float start, float length, float lo, float hi, float uvStart, float uvLength, float uvLo,
          float uvHi) {
    return {{start, start + lo, start + length - hi, start + length},
            {uvStart, uvStart + uvLo, uvStart + uvLength - uvHi, uvStart + uvLength}};
}

// The finite test also turns NaN and infinity into 0, so a bad border counts as no border.
float clean(float v) {
    return std::isfinite(v) && v > 0.0f ? v : 0.0f;
}

SpriteBorder cleaned(SpriteBorder b) {
    return {clean(b.left), clean(b.bottom), clean(b.right), clean(b.top)};
}

void push(std::vector<SliceQuad>& out, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
          float v1) {
    // A zero border gives spans without width or height; dropping them here spares the callers a
    // case for each missing side.
    if (x1 - x0 <= 0.0f || y1 - y0 <= 0.0f)
        return;
    out.push_back({Rect::minMax(x0, y0, x1, y1), Rect::minMax(u0, v0, u1, v1)});
}

// Spans of `length` repeating `tile`: each span's start, length and share of a whole tile.
template <class Fn> void repeat(float start, float length, float tile, Fn fn) {
    if (length <= 0.0f)
        return;
    // Without a usable tile size the loop could not advance properly, so one span stretches the
    // whole picture over the length.
    if (!(tile > 0.0f) || !std::isfinite(tile)) {
        fn(start, length, 1.0f);
        return;
    }
    // Length 25 with tile 10 gives spans 10, 10 and 5, the last with share 0.5 so its texture is
    // cut rather than squeezed. The small tolerance avoids a sliver tile from rounding.
    for (float at = 0.0f; at < length - 1e-4f; at += tile) {
        float span = std::min(tile, length - at);
        fn(start + at, span, span / tile);
    }
}

} // namespace

SpriteBorder SliceGeometry::fitted(SpriteBorder b, Vec2 size) {
    b = cleaned(b);
    float w = b.left + b.right, h = b.bottom + b.top;
    // Both ways by the same share, so that a round corner stays round on a rectangle too low or too
    // narrow for it.
    float s = 1.0f;
    // Left and right of 20 in a width of 30 give 30 / 40 = 0.75, and bottom and top shrink by that
    // share too.
    if (w > size.x && w > 0.0f)
        s = std::max(0.0f, size.x) / w;
    if (h > size.y && h > 0.0f)
        s = std::min(s, std::max(0.0f, size.y) / h);
    return b.scaled(s);
}

void SliceGeometry::sliced(const Rect& rect, SpriteBorder border, const Rect& uv, SpriteBorder uvBorder,
                           bool fillCenter, std::vector<SliceQuad>& out) {
    out.clear();
    SpriteBorder b = fitted(border, rect.size());
    // The texture border is not scaled with the fitted one, so a shrunken corner still shows its
    // whole picture.
    SpriteBorder ub = cleaned(uvBorder);
    Cuts x = cuts(rect.x, rect.width, b.left, b.right, uv.x, uv.width, ub.left, ub.right);
    Cuts y = cuts(rect.y, rect.height, b.bottom, b.top, uv.y, uv.height, ub.bottom, ub.top);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter)
                continue;
            push(out, x.at[i], y.at[j], x.at[i + 1], y.at[j + 1], x.uv[i], y.uv[j], x.uv[i + 1], y.uv[j + 1]);
        }
}

void SliceGeometry::tiled(const Rect& rect, Vec2 tile, SpriteBorder border, const Rect& uv,
                          SpriteBorder uvBorder, bool fillCenter, std::vector<SliceQuad>& out) {
    out.clear();
    SpriteBorder b = fitted(border, rect.size());
    SpriteBorder ub = cleaned(uvBorder);
    Cuts x = cuts(rect.x, rect.width, b.left, b.right, uv.x, uv.width, ub.left, ub.right);
    Cuts y = cuts(rect.y, rect.height, b.bottom, b.top, uv.y, uv.height, ub.bottom, ub.top);
    float innerW = x.at[2] - x.at[1], innerH = y.at[2] - y.at[1];
    // Enough tiles to cover the inner part, never more than the limit.
    if (tile.x > 0.0f && tile.y > 0.0f && innerW > 0.0f && innerH > 0.0f) {
        float n = std::ceil(innerW / tile.x) * std::ceil(innerH / tile.y);
        if (!(n <= static_cast<float>(maxTiles))) {
            // Both sides grow by the root because the count falls with the tile's area: four times
            // the limit gives 2 * 1.01 = 2.02. The extra hundredth leaves room for rounding up.
            float grow = std::sqrt(n / static_cast<float>(maxTiles)) * 1.01f;
            tile = tile * grow;
        }
    }
    float u0 = x.uv[1], du = x.uv[2] - x.uv[1], v0 = y.uv[1], dv = y.uv[2] - y.uv[1];
    // Corners.
    for (int j : {0, 2})
        for (int i : {0, 2})
            push(out, x.at[i], y.at[j], x.at[i + 1], y.at[j + 1], x.uv[i], y.uv[j], x.uv[i + 1], y.uv[j + 1]);
    // Bottom and top edges repeat along x, left and right along y.
    for (int j : {0, 2})
        repeat(x.at[1], innerW, tile.x, [&](float at, float span, float share) {
            push(out, at, y.at[j], at + span, y.at[j + 1], u0, y.uv[j], u0 + du * share, y.uv[j + 1]);
        });
    for (int i : {0, 2})
        repeat(y.at[1], innerH, tile.y, [&](float at, float span, float share) {
            push(out, x.at[i], at, x.at[i + 1], at + span, x.uv[i], v0, x.uv[i + 1], v0 + dv * share);
        });
    if (!fillCenter)
        return;
    repeat(y.at[1], innerH, tile.y, [&](float ay, float sy, float shareY) {
        repeat(x.at[1], innerW, tile.x, [&](float ax, float sx, float shareX) {
            push(out, ax, ay, ax + sx, ay + sy, u0, v0, u0 + du * shareX, v0 + dv * shareY);
        });
    });
}

} // namespace engine
