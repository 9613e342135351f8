/*
 * Turns a list of points into a flat ribbon of triangles that faces the camera. Repeated points
 * are dropped, the distance along the rest sets the texture coordinate, and each point is widened
 * into an edge of two projected corners. Neighbouring edges are then joined by two triangles, and
 * the whole ribbon goes out in one Draw::triangles call.
 */
#include "engine/render/Strip.h"

#include <cmath>

#include "engine/render/Texture.h"

namespace engine {

void drawStrip(const RenderView& view, const std::vector<StripPoint>& in, bool loop, const Texture* texture,
               BlendMode blend) {
    // Repeated points give no direction; keep the first of each run.
    std::vector<StripPoint> pts;
    pts.reserve(in.size() + 1);
    for (const StripPoint& p : in)
        if (pts.empty() || (p.position - pts.back().position).sqrMagnitude() > 1e-12f)
            pts.push_back(p);
    // A closed ribbon repeats its first point at the end, so u reaches 1 over the closing segment.
    if (loop && pts.size() > 2)
        pts.push_back(pts.front());
    size_t n = pts.size();
    if (n < 2)
        return;

    std::vector<float> along(n, 0.0f);
    for (size_t i = 1; i < n; ++i)
        along[i] = along[i - 1] + (pts[i].position - pts[i - 1].position).magnitude();
    float total = along.back() > 0.0f ? along.back() : 1.0f;

    struct Edge {
        DrawVertex a, b;
        bool ok;
    };
    std::vector<Edge> edges(n);
    for (size_t i = 0; i < n; ++i) {
        Vec3 prev = i > 0 ? pts[i].position - pts[i - 1].position : Vec3{};
        Vec3 next = i + 1 < n ? pts[i + 1].position - pts[i].position : Vec3{};
        if (loop && n > 2 && (i == 0 || i + 1 == n)) {
            // The closing point joins the first and last segments smoothly.
            prev = pts[n - 1].position - pts[n - 2].position;
            next = pts[1].position - pts[0].position;
        }
        Vec3 tangent = prev.normalized() + next.normalized();
        // A hairpin such as (1, 0, 0) followed by (-1, 0, 0) cancels out, so one segment alone
        // gives the direction.
        if (tangent.sqrMagnitude() < 1e-10f)
            tangent = next.sqrMagnitude() > 0 ? next : prev;
        Vec3 toEye = view.orthographic ? view.forward : pts[i].position - view.position;
        Vec3 side = Vec3::cross(tangent, toEye).normalized();
        // A tangent pointing along the line of sight leaves no cross product to widen by.
        if (side.sqrMagnitude() < 0.5f)
            side = view.up;
        Vec3 half = side * (pts[i].width * 0.5f);
        Edge& e = edges[i];
        e.ok = view.project(pts[i].position + half, e.a.x, e.a.y) &&
               view.project(pts[i].position - half, e.b.x, e.b.y);
        const Color& c = pts[i].color;
        e.a.r = e.b.r = c.r8();
        e.a.g = e.b.g = c.g8();
        e.a.b = e.b.b = c.b8();
        e.a.a = e.b.a = c.a8();
        // Length sets u, not the index: points 0, 1 and 4 units along get 0, 0.25 and 1.
        e.a.u = e.b.u = along[i] / total;
        e.a.v = 0.0f;
        e.b.v = 1.0f;
    }
    std::vector<DrawVertex> tris;
    tris.reserve((n - 1) * 6);
    // An edge that failed to project drops only the segments that touch it.
    for (size_t i = 0; i + 1 < n; ++i) {
        const Edge &p = edges[i], &q = edges[i + 1];
        if (!p.ok || !q.ok)
            continue;
        tris.insert(tris.end(), {p.a, q.a, q.b, p.a, q.b, p.b});
    }
    Draw::triangles(texture, tris.data(), static_cast<int>(tris.size()), blend);
}

} // namespace engine
