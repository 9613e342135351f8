/*
 * Converts collider shapes to Box2D shapes and checks beforehand what Box2D would assert on. For
 * polygons, makeB2Shape runs validHull and passes the hull to setPolygonFromHull, which relies on
 * its order and minimum area and checks nothing itself. massFits is a separate test on a whole
 * body, repeating Box2D's mass sums without changing the body.
 */
#include "engine/physics/ShapeBuilder.h"

#include <algorithm>
#include <cmath>

namespace engine::physics {
namespace {
bool finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
} // namespace

int validHull(const Vec2* points, int count, b2Vec2 (&hull)[b2_maxPolygonVertices]) {
    // Weld a little more generously than Box2D does, so its own welding never drops a point we keep.
    const float weld = 0.6f * b2_linearSlop;
    b2Vec2 ps[b2_maxPolygonVertices];
    int n = 0;
    // Reading stops once the array is full, so later points are neither used nor checked for being
    // finite.
    for (int i = 0; i < count && n < b2_maxPolygonVertices; ++i) {
        if (!finite(points[i]))
            return 0;
        b2Vec2 v(points[i].x, points[i].y);
        bool unique = true;
        // Points are compared with those kept, not with those dropped. With a weld distance of
        // 0.003, x values 0, 0.002 and 0.004 keep the first and the third.
        for (int j = 0; j < n && unique; ++j)
            unique = b2DistanceSquared(v, ps[j]) >= weld * weld;
        if (unique)
            ps[n++] = v;
    }
    if (n < 3)
        return 0;

    // Gift wrapping from the rightmost point, as Box2D does.
    int i0 = 0;
    // An extreme point is sure to be a hull corner; among equal x the lowest y is taken, so the
    // start is not in the middle of a vertical edge.
    for (int i = 1; i < n; ++i)
        if (ps[i].x > ps[i0].x || (ps[i].x == ps[i0].x && ps[i].y < ps[i0].y))
            i0 = i;
    int idx[b2_maxPolygonVertices];
    int m = 0, ih = i0;
    for (;;) {
        // Rounding could keep the walk from returning to its start; this ends it before idx
        // overflows.
        if (m >= b2_maxPolygonVertices)
            return 0;
        idx[m] = ih;
        int ie = 0;
        for (int j = 1; j < n; ++j) {
            if (ie == ih) {
                ie = j;
                continue;
            }
            b2Vec2 r = ps[ie] - ps[idx[m]], v = ps[j] - ps[idx[m]];
            float c = b2Cross(r, v);
            // A negative cross product puts j to the right of the current edge, so j replaces the
            // candidate and the hull runs counter-clockwise. On a tie the further point wins: from
            // (2, 0), (2, 2) replaces (2, 1), which drops out as collinear.
            if (c < 0.0f || (c == 0.0f && v.LengthSquared() > r.LengthSquared()))
                ie = j;
        }
        ++m;
        ih = ie;
        if (ie == i0)
            break;
    }
    if (m < 3)
        return 0;
    for (int i = 0; i < m; ++i)
        hull[i] = ps[idx[i]];
    float area = 0.0f;
    for (int i = 1; i + 1 < m; ++i)
        area += 0.5f * b2Cross(hull[i] - hull[0], hull[i + 1] - hull[0]);
    // Written as a negation so that NaN fails too. A right triangle with legs of 0.004 has an area
    // of 0.000008 and is refused.
    if (!(area > 1e-5f))
        return 0;
    return m;
}

void setPolygonFromHull(b2PolygonShape& polygon, const b2Vec2* hull, int count) {
    // What b2PolygonShape::Set does once it has its hull, in its order and float arithmetic: the hull
    // is ours already, and a pulsing part takes a new outline every step.
    polygon.m_count = count;
    for (int i = 0; i < count; ++i)
        polygon.m_vertices[i] = hull[i];
    for (int i = 0; i < count; ++i) {
        const b2Vec2 edge = polygon.m_vertices[i + 1 < count ? i + 1 : 0] - polygon.m_vertices[i];
        // Crossing with 1 turns the edge clockwise, which is outward on a counter-clockwise hull:
        // (1, 0) gives (0, -1).
        polygon.m_normals[i] = b2Cross(edge, 1.0f);
        polygon.m_normals[i].Normalize();
    }
    b2Vec2 c(0.0f, 0.0f);
    float area = 0.0f;
    const b2Vec2 s = hull[0];
    const float inv3 = 1.0f / 3.0f;
    for (int i = 0; i < count; ++i) {
        // Working relative to the first corner keeps numbers small far from the origin. The first
        // and last triangles have no area; for (0, 0), (3, 0), (0, 3) just i = 1 counts, with area
        // 4.5 and centroid (1, 1).
        const b2Vec2 p1 = hull[0] - s;
        const b2Vec2 p2 = hull[i] - s;
        const b2Vec2 p3 = i + 1 < count ? hull[i + 1] - s : hull[0] - s;
        const b2Vec2 e1 = p2 - p1;
        const b2Vec2 e2 = p3 - p1;
        const float triangleArea = 0.5f * b2Cross(e1, e2);
        area += triangleArea;
        c += triangleArea * inv3 * (p1 + p2 + p3);
    }
    polygon.m_centroid = (1.0f / area) * c + s;
}

const b2Shape* makeB2Shape(const ColliderShape& shape, ShapeStorage& storage) {
    switch (shape.kind) {
    case ColliderShape::Kind::Circle:
        if (!finite(shape.center) || !std::isfinite(shape.radius) || !(shape.radius > 1e-5f))
            return nullptr;
        storage.circle.m_p.Set(shape.center.x, shape.center.y);
        storage.circle.m_radius = shape.radius;
        return &storage.circle;
    case ColliderShape::Kind::Polygon: {
        b2Vec2 hull[b2_maxPolygonVertices];
        int n = validHull(shape.vertices.data(), shape.count, hull);
        if (n < 3)
            return nullptr;
        setPolygonFromHull(storage.polygon, hull, n);
        return &storage.polygon;
    }
    case ColliderShape::Kind::Edge: {
        if (shape.count < 2 || !finite(shape.vertices[0]) || !finite(shape.vertices[1]))
            return nullptr;
        b2Vec2 a(shape.vertices[0].x, shape.vertices[0].y), b(shape.vertices[1].x, shape.vertices[1].y);
        // An edge no longer than Box2D's linear slop counts as a point.
        if (b2DistanceSquared(a, b) <= b2_linearSlop * b2_linearSlop)
            return nullptr;
        storage.edge.SetTwoSided(a, b);
        return &storage.edge;
    }
    }
    return nullptr;
}

bool massFits(const b2Body& body, const b2Shape* extra, float extraDensity,
              const std::vector<b2Fixture*>& leaving) {
    // The sums of b2Body::ResetMassData, in its order and float arithmetic.
    float mass = 0.0f, inertia = 0.0f;
    b2Vec2 center = b2Vec2_zero;
    auto add = [&](const b2Shape& shape, float density) {
        if (density == 0.0f)
            return;
        b2MassData md;
        shape.ComputeMass(&md, density);
        mass += md.mass;
        center += md.mass * md.center;
        inertia += md.I;
    };
    // CreateFixture puts a new fixture at the head of the list, and the order of float additions
    // can change the rounded result.
    if (extra)
        add(*extra, extraDensity);
    for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext())
        if (std::find(leaving.begin(), leaving.end(), f) == leaving.end())
            add(*f->GetShape(), f->GetDensity());
    if (!std::isfinite(mass) || !std::isfinite(inertia) || !finite(Vec2{center.x, center.y}))
        return false;
    if (mass > 0.0f)
        center *= 1.0f / mass;
    // The sum is about the body's origin and must stay positive once moved to the centre of mass.
    // A mass of 1 at distance 100 with an own inertia of 0.000001 sums to 10000 in float, and
    // 10000 - 10000 = 0 fails.
    if (inertia > 0.0f)
        return inertia - mass * b2Dot(center, center) > 0.0f;
    return true;
}

float coreRadius(const b2Shape& shape) {
    return shape.GetType() == b2Shape::e_circle ? shape.m_radius : 0.0f;
}

} // namespace engine::physics
