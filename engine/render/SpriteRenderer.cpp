#include "engine/render/SpriteRenderer.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(SpriteRenderer);

namespace {
// The sprite's corners in world space: bottom left, bottom right, top right, top left.
void corners(const SpriteRenderer& r, Vec3 out[4]) {
    Rect lr = r.sprite->localRect();
    const Mat4& m = r.transform()->localToWorldMatrix();
    out[0] = m.multiplyPoint3x4({lr.xMin(), lr.yMin(), 0});
    out[1] = m.multiplyPoint3x4({lr.xMax(), lr.yMin(), 0});
    out[2] = m.multiplyPoint3x4({lr.xMax(), lr.yMax(), 0});
    out[3] = m.multiplyPoint3x4({lr.xMin(), lr.yMax(), 0});
}
} // namespace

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
    uint8_t r8 = color.r8(), g8 = color.g8(), b8 = color.b8(), a8 = color.a8();
    for (auto& x : v)
        x.r = r8, x.g = g8, x.b = b8, x.a = a8;
    // Top left, top right, bottom right; top left, bottom right, bottom left.
    DrawVertex tri[6] = {v[3], v[2], v[1], v[3], v[1], v[0]};
    Draw::triangles(&sprite->texture(), tri, 6, blendMode);
}

} // namespace engine
