/*
 * Draws the triangles of the MeshFilter beside it by projecting each vertex once, then assembling
 * triangles from the results by index. The filter is looked up on each call, so nothing here holds
 * a pointer to it between frames. The two scratch arrays run parallel to the vertices and are
 * refilled by each draw.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/render/MeshFilter.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(MeshFilter);
ENGINE_REGISTER_COMPONENT(MeshRenderer);

MeshFilter* MeshRenderer::filter() const {
    return getComponent<MeshFilter>();
}

bool MeshRenderer::hasContent() const {
    MeshFilter* f = filter();
    return f && !f->mesh.vertices.empty() && f->mesh.triangles.size() >= 3;
}

// Transforms the vertices themselves rather than a local box, so the result stays tight when the
// object is turned.
Bounds MeshRenderer::bounds() const {
    MeshFilter* f = filter();
    if (!f || f->mesh.vertices.empty())
        return Bounds(transform()->position(), Vec3::zero());
    const Mat4& m = transform()->localToWorldMatrix();
    Vec3 first = m.multiplyPoint3x4(f->mesh.vertices[0]);
    Vec3 mn = first, mx = first;
    for (const Vec3& v : f->mesh.vertices) {
        Vec3 p = m.multiplyPoint3x4(v);
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y), std::min(mn.z, p.z)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y), std::max(mx.z, p.z)};
    }
    return Bounds::minMax(mn, mx);
}

void MeshRenderer::draw(const RenderView& view) {
    MeshFilter* f = filter();
    if (!f)
        return;
    const Mesh& mesh = f->mesh;
    size_t n = mesh.vertices.size();
    const Mat4& m = transform()->localToWorldMatrix();
    mScratch.resize(n);
    mProjected.assign(n, 0);
    // Colours and texture coordinates count only with exactly one per vertex; otherwise the whole
    // array is ignored, which keeps the indexing below in range.
    bool hasColors = mesh.colors.size() == n, hasUv = mesh.uv.size() == n;
    for (size_t i = 0; i < n; ++i) {
        DrawVertex& d = mScratch[i];
        mProjected[i] = view.project(m.multiplyPoint3x4(mesh.vertices[i]), d.x, d.y) ? 1 : 0;
        Color c = hasColors ? mesh.colors[i] * color : color;
        d.r = c.r8(), d.g = c.g8(), d.b = c.b8(), d.a = c.a8();
        // Mesh texture coordinates run from the bottom of the image.
        d.u = hasUv ? mesh.uv[i].x : 0.0f;
        d.v = hasUv ? 1.0f - mesh.uv[i].y : 0.0f;
    }
    std::vector<DrawVertex> tris;
    tris.reserve(mesh.triangles.size());
    // One or two leftover indices are ignored: 7 indices make two triangles.
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        int32_t a = mesh.triangles[t], b = mesh.triangles[t + 1], c = mesh.triangles[t + 2];
        // Indices from outside data are checked, never trusted.
        if (a < 0 || b < 0 || c < 0 || static_cast<size_t>(std::max({a, b, c})) >= n)
            continue;
        // A triangle with a corner that did not project is dropped whole, not clipped.
        if (!mProjected[a] || !mProjected[b] || !mProjected[c])
            continue;
        tris.insert(tris.end(), {mScratch[a], mScratch[b], mScratch[c]});
    }
    Draw::triangles(sprite ? &sprite->texture() : nullptr, tris.data(), static_cast<int>(tris.size()),
                    blendMode);
}

} // namespace engine
