#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/ComponentRegistry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(SpriteRenderer);

namespace {
// The sprite's corners in world space: bottom left, bottom right, top right, top left.
void corners(const SpriteRenderer& r, Vec3 out[4]) {
    Rect lr = r.drawnRect();
    const Mat4& m = r.transform()->localToWorldMatrix();
    out[0] = m.multiplyPoint3x4({lr.xMin(), lr.yMin(), 0});
    out[1] = m.multiplyPoint3x4({lr.xMax(), lr.yMin(), 0});
    out[2] = m.multiplyPoint3x4({lr.xMax(), lr.yMax(), 0});
    out[3] = m.multiplyPoint3x4({lr.xMin(), lr.yMax(), 0});
}
// An upright sprite far larger than the view (a darkness with a lit hole, scaled up) is cut to the
// view first, its texture coordinates with it: the software renderer walks every pixel it is given.
// False when nothing of it is in view. Corners: bottom left, bottom right, top right, top left, y down.
bool clipUpright(const RenderView& view, DrawVertex v[4]) {
    constexpr float eps = 0.01f;
    const bool upright = std::fabs(v[0].x - v[3].x) < eps && std::fabs(v[1].x - v[2].x) < eps &&
                         std::fabs(v[0].y - v[1].y) < eps && std::fabs(v[2].y - v[3].y) < eps &&
                         v[1].x > v[0].x && v[0].y > v[3].y;
    if (!upright || view.pixelRect.width <= 0.0f || view.pixelRect.height <= 0.0f)
        return true;
    const float left = view.pixelRect.xMin(), right = view.pixelRect.xMax();
    const float top = view.targetHeight - view.pixelRect.yMax(),
                bottom = view.targetHeight - view.pixelRect.yMin();
    const float x0 = v[0].x, x1 = v[1].x, yTop = v[3].y, yBottom = v[0].y;
    if (x1 <= left || x0 >= right || yBottom <= top || yTop >= bottom)
        return false;
    const float cx0 = std::max(x0, left), cx1 = std::min(x1, right);
    const float cyTop = std::max(yTop, top), cyBottom = std::min(yBottom, bottom);
    if (cx0 == x0 && cx1 == x1 && cyTop == yTop && cyBottom == yBottom)
        return true;
    const float u0 = v[0].u, u1 = v[1].u, vt = v[3].v, vb = v[0].v;
    auto u = [&](float x) { return u0 + (x - x0) / (x1 - x0) * (u1 - u0); };
    auto t = [&](float y) { return vt + (y - yTop) / (yBottom - yTop) * (vb - vt); };
    v[0].x = v[3].x = cx0, v[1].x = v[2].x = cx1;
    v[3].y = v[2].y = cyTop, v[0].y = v[1].y = cyBottom;
    v[0].u = v[3].u = u(cx0), v[1].u = v[2].u = u(cx1);
    v[3].v = v[2].v = t(cyTop), v[0].v = v[1].v = t(cyBottom);
    return true;
}

// A turned sprite (under a rolled camera, or rotated itself) reaching outside the view is cut to the
// view as a polygon, its texture coordinates with it: the software renderer misreads the texture for
// triangles that reach far beyond its target. Returns the number of corners left (0, or 3 to 8).
int clipTurned(const RenderView& view, const DrawVertex in[4], DrawVertex out[8]) {
    const float left = view.pixelRect.xMin(), right = view.pixelRect.xMax();
    const float top = view.targetHeight - view.pixelRect.yMax(),
                bottom = view.targetHeight - view.pixelRect.yMin();
    DrawVertex a[8], b[8];
    int n = 4;
    std::copy(in, in + 4, a);
    // Each pass keeps the side of one edge: inside(v) >= 0, crossing at the edge's coordinate.
    auto pass = [&](auto inside, bool alongX, float edge) {
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const DrawVertex& p = a[i];
            const DrawVertex& q = a[(i + 1) % n];
            const bool pin = inside(p) >= 0.0f, qin = inside(q) >= 0.0f;
            if (pin)
                b[m++] = p;
            if (pin != qin) {
                const float t = alongX ? (edge - p.x) / (q.x - p.x) : (edge - p.y) / (q.y - p.y);
                DrawVertex c = p;
                c.x = alongX ? edge : p.x + t * (q.x - p.x);
                c.y = alongX ? p.y + t * (q.y - p.y) : edge;
                c.u = p.u + t * (q.u - p.u);
                c.v = p.v + t * (q.v - p.v);
                b[m++] = c;
            }
        }
        n = m;
        std::copy(b, b + m, a);
    };
    pass([&](const DrawVertex& v) { return v.x - left; }, true, left);
    pass([&](const DrawVertex& v) { return right - v.x; }, true, right);
    pass([&](const DrawVertex& v) { return v.y - top; }, false, top);
    pass([&](const DrawVertex& v) { return bottom - v.y; }, false, bottom);
    if (n < 3)
        return 0;
    std::copy(a, a + n, out);
    return n;
}

bool outsideView(const RenderView& view, const DrawVertex v[4]) {
    const float left = view.pixelRect.xMin(), right = view.pixelRect.xMax();
    const float top = view.targetHeight - view.pixelRect.yMax(),
                bottom = view.targetHeight - view.pixelRect.yMin();
    for (int i = 0; i < 4; ++i)
        if (v[i].x < left || v[i].x > right || v[i].y < top || v[i].y > bottom)
            return true;
    return false;
}
} // namespace

void SpriteRenderer::drawSlices(const RenderView& view) {
    static thread_local std::vector<SliceQuad> quads;
    Rect r = drawnRect();
    SpriteBorder units = sprite->border();
    Rect uv = sprite->uvRect();
    if (drawMode == DrawMode::Tiled) {
        Vec2 inner = Vec2::scale(sprite->size(), {uv.width, uv.height}) -
                     Vec2{units.left + units.right, units.bottom + units.top};
        SliceGeometry::tiled(r, inner, units, uv, sprite->uvBorder(), true, quads);
    } else {
        SliceGeometry::sliced(r, units, uv, sprite->uvBorder(), true, quads);
    }
    const Mat4& m = transform()->localToWorldMatrix();
    uint8_t r8 = color.r8(), g8 = color.g8(), b8 = color.b8(), a8 = color.a8();
    static thread_local std::vector<DrawVertex> tris;
    tris.clear();
    for (const SliceQuad& q : quads) {
        Rect place = q.rect;
        float u0 = q.uv.xMin(), u1 = q.uv.xMax(), v0 = q.uv.yMin(), v1 = q.uv.yMax();
        // Mirroring flips the pieces' places and their texture across the centre.
        if (flipX) {
            place.x = r.xMin() + r.xMax() - q.rect.xMax();
            std::swap(u0, u1);
        }
        if (flipY) {
            place.y = r.yMin() + r.yMax() - q.rect.yMax();
            std::swap(v0, v1);
        }
        const Vec2 at[4] = {{place.xMin(), place.yMin()},
                            {place.xMax(), place.yMin()},
                            {place.xMax(), place.yMax()},
                            {place.xMin(), place.yMax()}};
        const Vec2 st[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        DrawVertex v[4];
        for (int i = 0; i < 4; ++i) {
            if (!view.project(m.multiplyPoint3x4({at[i].x, at[i].y, 0}), v[i].x, v[i].y))
                return;
            // Texture rows run from the top.
            v[i].u = st[i].x;
            v[i].v = 1.0f - st[i].y;
            v[i].r = r8, v[i].g = g8, v[i].b = b8, v[i].a = a8;
        }
        tris.insert(tris.end(), {v[3], v[2], v[1], v[3], v[1], v[0]});
    }
    Draw::triangles(&sprite->texture(), tris.data(), static_cast<int>(tris.size()), blendMode);
}

Vec2 SpriteRenderer::drawnSize() const {
    if (!sprite)
        return {};
    if (drawMode == DrawMode::Simple)
        return sprite->size();
    auto clean = [](float v) { return std::isfinite(v) ? std::max(0.0f, v) : 0.0f; };
    return {clean(size.x), clean(size.y)};
}

Rect SpriteRenderer::drawnRect() const {
    if (!sprite)
        return {};
    if (drawMode == DrawMode::Simple)
        return sprite->localRect();
    Vec2 s = drawnSize();
    Vec2 p = sprite->pivot();
    return {-p.x * s.x, -p.y * s.y, s.x, s.y};
}

Bounds SpriteRenderer::bounds() const {
    if (!sprite)
        return Bounds(transform()->position(), Vec3::zero());
    Vec3 c[4];
    corners(*this, c);
    Vec3 mn = c[0], mx = c[0];
    for (const Vec3& p : c) {
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y), std::min(mn.z, p.z)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y), std::max(mx.z, p.z)};
    }
    return Bounds::minMax(mn, mx);
}

void SpriteRenderer::draw(const RenderView& view) {
    if (!sprite)
        return;
    if (drawMode != DrawMode::Simple) {
        drawSlices(view);
        return;
    }
    Vec3 c[4];
    corners(*this, c);
    DrawVertex v[4];
    for (int i = 0; i < 4; ++i)
        if (!view.project(c[i], v[i].x, v[i].y))
            return;
    // Texture rows run from the top; the sprite's bottom edge samples v = 1.
    float u0 = flipX ? 1.0f : 0.0f, u1 = 1.0f - u0;
    float vb = flipY ? 0.0f : 1.0f, vt = 1.0f - vb;
    v[0].u = u0, v[0].v = vb;
    v[1].u = u1, v[1].v = vb;
    v[2].u = u1, v[2].v = vt;
    v[3].u = u0, v[3].v = vt;
    if (!clipUpright(view, v))
        return;
    uint8_t r8 = color.r8(), g8 = color.g8(), b8 = color.b8(), a8 = color.a8();
    for (auto& x : v)
        x.r = r8, x.g = g8, x.b = b8, x.a = a8;
    const bool hasView = view.pixelRect.width > 0.0f && view.pixelRect.height > 0.0f;
    if (hasView && outsideView(view, v)) {
        // Still outside after the upright cut: a turned quad, cut as a polygon and drawn as a fan.
        DrawVertex poly[8];
        const int n = clipTurned(view, v, poly);
        if (n == 0)
            return;
        DrawVertex fan[18];
        int k = 0;
        for (int i = 1; i + 1 < n; ++i) {
            fan[k++] = poly[0];
            fan[k++] = poly[i];
            fan[k++] = poly[i + 1];
        }
        Draw::triangles(&sprite->texture(), fan, k, blendMode);
        return;
    }
    // Top left, top right, bottom right; top left, bottom right, bottom left.
    DrawVertex tri[6] = {v[3], v[2], v[1], v[3], v[1], v[0]};
    Draw::triangles(&sprite->texture(), tri, 6, blendMode);
}

} // namespace engine
