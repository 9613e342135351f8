/*
 * Covers the view in a dark colour except for a round, soft-edged light at the object's position.
 * draw works in target pixels: up to four plain rectangles fill the view around the light's
 * square, and a ring of triangles fills the square from the clear disc outwards. Both parts share
 * the rounded edges of that square, so any change to one must keep them meeting there.
 */
#include "modes/dungeon/DungeonDarkness.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Draw.h"
#include "engine/render/RenderView.h"

ENGINE_REGISTER_COMPONENT(DungeonDarkness);

using engine::Vec3;

namespace {
// A multiple of 8, so the square's corners are among the edge's directions.
constexpr int Segments = 48;
} // namespace

float DungeonDarkness::worldLightRadius() const {
    // The absolute value keeps the radius positive under a mirrored scale.
    return lightRadius * std::fabs(transform()->lossyScale().x);
}

engine::Bounds DungeonDarkness::bounds() const {
    // It covers whatever the camera sees.
    return engine::Bounds(transform()->position(), Vec3(1.0e4f, 1.0e4f, 0.0f));
}

void DungeonDarkness::draw(const engine::RenderView& view) {
    const Vec3 c = transform()->position();
    const float inner = worldLightRadius();
    // The edge fades between these two radii: an inner of 4 with softness 0.25 gives a soft of 5.
    const float soft = inner * (1.0f + softness);
    const uint8_t r8 = color.r8(), g8 = color.g8(), b8 = color.b8(), a8 = color.a8();
    if (a8 == 0)
        return;
    auto at = [&](Vec3 p, uint8_t alpha, engine::DrawVertex& v) {
        v.r = r8, v.g = g8, v.b = b8, v.a = alpha;
        return view.project(p, v.x, v.y);
    };
    // The light's square in target pixels (y down), and the view's.
    engine::DrawVertex lo, hi;
    if (!at({c.x - soft, c.y - soft, c.z}, a8, lo) || !at({c.x + soft, c.y + soft, c.z}, a8, hi))
        return;
    const float left = view.pixelRect.xMin(), right = view.pixelRect.xMax();
    // pixelRect counts y upwards, the vertices downwards: with a target height of 1080, a yMax of
    // 1000 becomes a top of 80.
    const float top = view.targetHeight - view.pixelRect.yMax(),
                bottom = view.targetHeight - view.pixelRect.yMin();
    // On whole pixels, so the fills and the edge meet without a seam.
    const float sqLeft = std::round(std::min(lo.x, hi.x)), sqRight = std::round(std::max(lo.x, hi.x));
    // Minimum and maximum are needed because y flips: the lower corner in the world has the larger
    // pixel y.
    const float sqTop = std::round(std::min(lo.y, hi.y)), sqBottom = std::round(std::max(lo.y, hi.y));
    auto snap = [&](engine::DrawVertex& v) {
        // Only the outer ring is snapped. An edge at 99.6 was rounded to 100, so a vertex at 99.6
        // must move there too.
        for (float edge : {sqLeft, sqRight})
            if (std::fabs(v.x - edge) < 1.0f)
                v.x = edge;
        for (float edge : {sqTop, sqBottom})
            if (std::fabs(v.y - edge) < 1.0f)
                v.y = edge;
    };

    // Plain dark round the square, as rectangle fills (origin bottom left).
    auto fill = [&](float x0, float yTop, float x1, float yBottom) {
        x0 = std::max(x0, left), x1 = std::min(x1, right);
        yTop = std::max(yTop, top), yBottom = std::min(yBottom, bottom);
        // Strips wholly outside the view come out empty or inverted after clipping and are
        // skipped.
        if (x1 > x0 && yBottom > yTop)
            engine::Draw::fillRect(engine::Rect(x0, view.targetHeight - yBottom, x1 - x0, yBottom - yTop),
                                   color, blendMode);
    };
    // The upper and lower strips take the full width and the side strips only the square's height,
    // so no pixel is blended twice.
    fill(left, top, right, sqTop);
    fill(left, sqBottom, right, bottom);
    fill(left, sqTop, sqLeft, sqBottom);
    fill(sqRight, sqTop, right, sqBottom);
    // The square lies outside the view, and the fills have already covered all of it.
    if (sqRight <= left || sqLeft >= right || sqBottom <= top || sqTop >= bottom)
        return;
    // A light wider than the view leaves nothing dark in it.
    const float cx = (sqLeft + sqRight) * 0.5f, cy = (sqTop + sqBottom) * 0.5f;
    // Recovers the clear radius in pixels: a half width of 250 with softness 0.25 gives 200. If
    // the view's farthest corner is within it, there is nothing to darken.
    const float lit = (sqRight - sqLeft) * 0.5f / (1.0f + softness);
    const float far = std::max({std::hypot(left - cx, top - cy), std::hypot(right - cx, top - cy),
                                std::hypot(left - cx, bottom - cy), std::hypot(right - cx, bottom - cy)});
    if (far <= lit)
        return;

    // Inside the square: the soft edge from clear to dark, then dark out to the square.
    std::array<engine::DrawVertex, Segments * 12> tri;
    int n = 0;
    std::array<engine::DrawVertex, 3> ring[Segments + 1];
    for (int i = 0; i <= Segments; ++i) {
        // The modulo gives the last direction exactly the first one's angle, so the ring closes
        // without a gap.
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i % Segments) / Segments;
        const float dx = std::cos(a), dy = std::sin(a);
        // Stretches the direction to the square's edge: at 0 degrees it is soft itself, at 45
        // degrees about 1.414 times soft, the corner.
        const float toSquare = soft / std::max(std::fabs(dx), std::fabs(dy));
        if (!at({c.x + dx * inner, c.y + dy * inner, c.z}, 0, ring[i][0]) ||
            !at({c.x + dx * soft, c.y + dy * soft, c.z}, a8, ring[i][1]) ||
            !at({c.x + dx * toSquare, c.y + dy * toSquare, c.z}, a8, ring[i][2]))
            return;
        snap(ring[i][2]);
    }
    for (int i = 0; i < Segments; ++i)
        for (int band = 0; band < 2; ++band) {
            // Band 0 fades from alpha 0 to full, band 1 is evenly dark; the disc inside gets no
            // triangles and stays clear.
            const engine::DrawVertex &a = ring[i][band], &b = ring[i + 1][band];
            const engine::DrawVertex &d = ring[i][band + 1], &e = ring[i + 1][band + 1];
            tri[n++] = a, tri[n++] = b, tri[n++] = e;
            tri[n++] = a, tri[n++] = e, tri[n++] = d;
        }
    engine::Draw::triangles(nullptr, tri.data(), n, blendMode);
}
