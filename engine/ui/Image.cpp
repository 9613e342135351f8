#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/render/Draw.h"
#include "engine/render/Graphics.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Image);

Rect Image::drawnRect() const {
    RectTransform* rt = rectTransform();
    if (!rt)
        return {};
    Rect r = rt->rect();
    bool keepsAspect = preserveAspect && (type == Type::Simple || type == Type::Filled);
    if (!keepsAspect || !sprite || r.width <= 0.0f || r.height <= 0.0f)
        return r;
    const Texture& t = sprite->texture();
    if (t.width() <= 0 || t.height() <= 0)
        return r;
    float aspect = static_cast<float>(t.width()) / static_cast<float>(t.height());
    Vec2 c = r.center();
    // A square texture (aspect 1) in a 200 x 100 rectangle gives 2 > 1, so the width shrinks to
    // 100 and x moves in by 50. In a 100 x 200 one the height shrinks instead.
    if (r.width / r.height > aspect) {
        float w = r.height * aspect;
        return {c.x - w * 0.5f, r.y, w, r.height};
    }
    float h = r.width / aspect;
    return {r.x, c.y - h * 0.5f, r.width, h};
}

float Image::spriteScale() const {
    // A multiplier that is NaN, infinite, negative or close to zero counts as 1, which keeps the
    // division below finite and positive. A multiplier of 2 gives 50 canvas units per sprite unit.
    float m = std::isfinite(pixelsPerUnitMultiplier) && pixelsPerUnitMultiplier > 1e-3f
                  ? pixelsPerUnitMultiplier
                  : 1.0f;
    return kReferencePixelsPerUnit / m;
}

void Image::slices(std::vector<SliceQuad>& out) const {
    out.clear();
    if (sprite)
        slicesOf(*sprite, out);
}

// The sprite is a parameter because drawSlices passes one made for the screen's resolution, while
// slices passes the image's own.
void Image::slicesOf(const Sprite& picture, std::vector<SliceQuad>& out) const {
    out.clear();
    Rect r = drawnRect();
    if (r.width <= 0.0f || r.height <= 0.0f)
        return;
    float s = spriteScale();
    SpriteBorder units = picture.border();
    Rect uv = picture.uvRect();
    if (type == Type::Tiled) {
        // The tile is the sprite's used part without its borders, in sprite units. A size of 2
        // with a uv width of 0.5 and borders of 0.25 on both sides leaves 2 x 0.5 - 0.5 = 0.5, or
        // 50 canvas units at scale 100.
        Vec2 inner = Vec2::scale(picture.size(), {uv.width, uv.height}) -
                     Vec2{units.left + units.right, units.bottom + units.top};
        SliceGeometry::tiled(r, inner * s, units.scaled(s), uv, picture.uvBorder(), fillCenter, out);
    } else {
        SliceGeometry::sliced(r, units.scaled(s), uv, picture.uvBorder(), fillCenter, out);
    }
}

void Image::drawSlices(const UIDrawContext& ctx, Vec2 offset, Color c) const {
    // Kept between calls to reuse its storage; slicesOf empties it first.
    static thread_local std::vector<SliceQuad> quads;
    // A vector sprite drawn with one texel per screen pixel at this scale.
    float ppu = ctx.pixelsPerUnit > 0.0f ? ctx.pixelsPerUnit : 1.0f;
    const Sprite& drawn = sprite->atResolution(spriteScale() * ppu);
    slicesOf(drawn, quads);
    for (const SliceQuad& q : quads) {
        // A solid middle is a plain fill, far cheaper to draw than a stretched texture.
        bool plain = quads.size() == 9 && &q == &quads[4] && drawn.isSolidWhite(q.uv);
        drawLocalQuad(q.rect, offset, plain ? nullptr : &drawn.texture(), q.uv, c, true);
    }
}

void Image::draw(const UIDrawContext& ctx, Color c, Vec2 offset) const {
    Rect r = drawnRect();
    if (r.width <= 0.0f || r.height <= 0.0f || c.a <= 0.0f)
        return;
    if ((type == Type::Sliced || type == Type::Tiled) && sprite) {
        drawSlices(ctx, offset, c);
        return;
    }
    const Texture* tex = sprite ? &sprite->texture() : nullptr;
    float amount =
        type == Type::Filled ? Mathf::clamp01(std::isfinite(fillAmount) ? fillAmount : 0.0f) : 1.0f;
    if (amount <= 0.0f)
        return;
    if (type != Type::Filled || amount >= 1.0f) {
        drawWhole(ctx, r, offset, c);
        return;
    }
    if (fillMethod == FillMethod::Radial360) {
        drawRadial(r, offset, tex, c, amount);
        return;
    }
    // A bar: the part from the origin edge, with the matching part of the picture.
    bool vertical = fillMethod == FillMethod::Vertical;
    bool fromEnd = fillOrigin == 1;
    Rect part = r, uv{0, 0, 1, 1};
    if (vertical) {
        part.height = r.height * amount;
        uv.height = amount;
        if (fromEnd) {
            part.y = r.yMax() - part.height;
            uv.y = 1.0f - amount;
        }
    } else {
        part.width = r.width * amount;
        uv.width = amount;
        if (fromEnd) {
            part.x = r.xMax() - part.width;
            uv.x = 1.0f - amount;
        }
    }
    drawLocalQuad(part, offset, tex, uv, c);
}

void Image::drawWhole(const UIDrawContext& ctx, const Rect& r, Vec2 offset, Color c) const {
    const Texture* tex = sprite ? &sprite->texture() : nullptr;
    if (!sprite || !sprite->shape() || !tex || tex->width() <= 0) {
        drawLocalQuad(r, offset, tex, {0, 0, 1, 1}, c);
        return;
    }
    // A vector picture drawn larger or smaller than it was rasterised is drawn from a raster made for
    // the size it covers on screen, so that an icon scaled up stays crisp.
    float ppu = ctx.pixelsPerUnit > 0.0f ? ctx.pixelsPerUnit : 1.0f;
    float wanted = r.width * ppu * sprite->pixelsPerUnit() / static_cast<float>(tex->width());
    // Up to the next quarter octave, so that an icon whose size is animated is rasterised a few times,
    // not on every frame.
    if (wanted > 0.0f && std::isfinite(wanted))
        wanted = std::exp2(std::ceil(std::log2(wanted) * 4.0f) / 4.0f);
    const Sprite& drawn = sprite->atResolution(wanted);
    if (&drawn == sprite.get()) {
        drawLocalQuad(r, offset, tex, {0, 0, 1, 1}, c);
        return;
    }
    // The load raster fills the rectangle, margin and all: the shape's own extent keeps its place.
    const Rect u = sprite->uvRect();
    const Rect body{r.x + u.x * r.width, r.y + u.y * r.height, u.width * r.width, u.height * r.height};
    drawLocalQuad(body, offset, &drawn.texture(), drawn.uvRect(), c);
}

void Image::drawRadial(const Rect& r, Vec2 offset, const Texture* texture, Color c, float amount) const {
    // A fan from the centre: the slice starts at the origin side and turns by amount x 360 degrees.
    // Between the rectangle's corners its edge is straight, so one triangle per side piece is exact.
    static constexpr float kStartAngles[] = {-90.0f, 0.0f, 90.0f, 180.0f};
    const float turn = 2.0f * Mathf::PI;
    float start = kStartAngles[std::clamp(fillOrigin, 0, 3)] * Mathf::Deg2Rad;
    float dir = fillClockwise ? -1.0f : 1.0f;
    float span = amount * turn;
    Vec2 centre = r.center();
    Vec2 half = r.size() * 0.5f;
    std::vector<float> steps{0.0f, span};
    for (Vec2 corner : {Vec2{r.xMax(), r.yMax()}, Vec2{r.xMin(), r.yMax()}, Vec2{r.xMin(), r.yMin()},
                        Vec2{r.xMax(), r.yMin()}}) {
        float a = std::atan2(corner.y - centre.y, corner.x - centre.x);
        // fmod keeps the sign of its first argument, so two turns are added to make it positive.
        // From the bottom (-90 degrees) clockwise, a square's lower left corner at -135 gives 45 +
        // 720, which wraps to 45.
        float along = std::fmod((a - start) * dir + 2.0f * turn, turn);
        if (along > 0.0f && along < span)
            steps.push_back(along);
    }
    std::sort(steps.begin(), steps.end());
    // The point where a ray from the centre leaves the rectangle.
    auto edge = [&](float along) {
        float a = start + along * dir;
        Vec2 d{std::cos(a), std::sin(a)};
        // A direction almost parallel to an axis never meets that pair of sides, so the other pair
        // decides.
        float tx = std::fabs(d.x) > 1e-6f ? half.x / std::fabs(d.x) : Mathf::Infinity;
        float ty = std::fabs(d.y) > 1e-6f ? half.y / std::fabs(d.y) : Mathf::Infinity;
        return centre + d * std::min(tx, ty);
    };
    const Mat4& m = transform()->localToWorldMatrix();
    float targetHeight = static_cast<float>(Graphics::height());
    auto vertex = [&](Vec2 local) {
        Vec2 p = m.multiplyPoint3x4(Vec3(local + offset)).xy();
        DrawVertex v;
        v.x = p.x;
        // World y grows upwards and vertex y downwards, hence the flip here and in v below.
        v.y = targetHeight - p.y;
        v.r = c.r8();
        v.g = c.g8();
        v.b = c.b8();
        v.a = c.a8();
        // Texture coordinates come from the point before the offset, so a shifted copy shows the
        // same picture.
        v.u = r.width > 0.0f ? (local.x - r.x) / r.width : 0.0f;
        v.v = r.height > 0.0f ? 1.0f - (local.y - r.y) / r.height : 0.0f;
        return v;
    };
    std::vector<DrawVertex> verts;
    DrawVertex mid = vertex(centre);
    for (size_t i = 1; i < steps.size(); ++i) {
        // Skips empty slivers, as when a corner falls almost exactly on an end of the slice.
        if (steps[i] - steps[i - 1] <= 1e-6f)
            continue;
        verts.insert(verts.end(), {mid, vertex(edge(steps[i - 1])), vertex(edge(steps[i]))});
    }
    Draw::triangles(texture, verts.data(), static_cast<int>(verts.size()));
}

} // namespace engine
