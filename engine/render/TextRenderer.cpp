/*
 * Draws text as one textured quad in the world. Pixels become local units by characterSize over
 * the pixel size used, and localRect places the result by alignment, so bounds and draw share one
 * layout. bounds has no view and measures at a fixed pixel size, while draw picks the size from
 * the text's depth in the view.
 */
#include "engine/render/TextRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Backend.h"
#include "engine/render/Texture.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(TextRenderer);

namespace {
constexpr int kMeasureSize = 64;
}

const Font& TextRenderer::usedFont() const {
    return font ? *font : *Font::defaultFont();
}

Vec2 TextRenderer::localSize() const {
    if (text.empty())
        return {};
    TextStyle style;
    style.pixelSize = kMeasureSize;
    style.align = alignment;
    Vec2 px = Draw::measureText(usedFont(), text, style);
    // Text measured 128 pixels wide at size 64 with characterSize 0.5 is 128 * 0.5 / 64 = 1 unit
    // wide.
    return px * (characterSize / static_cast<float>(kMeasureSize));
}

Rect TextRenderer::localRect(Vec2 size) const {
    float left = alignment == TextAlign::Left    ? 0.0f
                 : alignment == TextAlign::Right ? -size.x
                                                 : -size.x * 0.5f;
    return {left, -size.y * 0.5f, size.x, size.y};
}

Bounds TextRenderer::bounds() const {
    Rect r = localRect(localSize());
    const Mat4& m = transform()->localToWorldMatrix();
    Vec3 c[4] = {m.multiplyPoint3x4({r.xMin(), r.yMin(), 0}), m.multiplyPoint3x4({r.xMax(), r.yMin(), 0}),
                 m.multiplyPoint3x4({r.xMax(), r.yMax(), 0}), m.multiplyPoint3x4({r.xMin(), r.yMax(), 0})};
    // Starting from a corner keeps the box from taking in a point the text does not reach.
    Bounds b(c[0], Vec3::zero());
    for (const Vec3& p : c)
        b.encapsulate(p);
    return b;
}

void TextRenderer::draw(const RenderView& view) {
    const Mat4& m = transform()->localToWorldMatrix();
    float scale = transform()->lossyScale().y;
    float depth = view.depthOf(transform()->position());
    // Drawn at the pixel size it covers, in even steps so a slowly moving camera reuses the texture.
    int px =
        static_cast<int>(std::lround(characterSize * std::fabs(scale) * view.pixelsPerUnitAt(depth) / 2.0f)) *
        2;
    // A size of 0 would divide by zero below. In range, 37.5 pixels gives lround(18.75) * 2 = 38.
    px = std::clamp(px, 4, 512);
    TextStyle style;
    style.pixelSize = px;
    style.align = alignment;
    const Texture* tex = backend::textTexture(usedFont(), text, style);
    // The rendered texture gives the size here, so its texels are not stretched to fit the layout
    // measured at 64.
    Vec2 size =
        tex ? Vec2{static_cast<float>(tex->width()), static_cast<float>(tex->height())} * (characterSize / px)
            : localSize();
    Rect r = localRect(size);
    Vec3 c[4] = {m.multiplyPoint3x4({r.xMin(), r.yMin(), 0}), m.multiplyPoint3x4({r.xMax(), r.yMin(), 0}),
                 m.multiplyPoint3x4({r.xMax(), r.yMax(), 0}), m.multiplyPoint3x4({r.xMin(), r.yMax(), 0})};
    DrawVertex v[4];
    for (int i = 0; i < 4; ++i)
        if (!view.project(c[i], v[i].x, v[i].y))
            return;
    // A font that failed to load shows where its text would be.
    Color col = tex ? color : Color::magenta();
    // Corners start at the bottom left and texture rows at the top, so the bottom corners take v =
    // 1.
    const float us[4] = {0, 1, 1, 0}, vs[4] = {1, 1, 0, 0};
    for (int i = 0; i < 4; ++i) {
        v[i].u = us[i];
        v[i].v = vs[i];
        v[i].r = col.r8(), v[i].g = col.g8(), v[i].b = col.b8(), v[i].a = col.a8();
    }
    DrawVertex tri[6] = {v[3], v[2], v[1], v[3], v[1], v[0]};
    Draw::triangles(tex, tri, 6, tex ? blendMode : BlendMode::Alpha);
}

} // namespace engine
