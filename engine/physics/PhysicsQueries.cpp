// Overlap queries, ray and shape casts, and collider distances. Shapes are measured by their exact
// geometry, without the thin skin Box2D keeps around polygons for its solver.
#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ShapeBuilder.h"

namespace engine::physics {
namespace {

// Collects the candidates of a broad-phase box query. Box2D tests its enlarged tree boxes, so a
// fixture in the list may still miss the real shape, and each caller must follow with an exact
// test.
class Gather : public b2QueryCallback {
public:
    explicit Gather(std::vector<b2Fixture*>& out) : mOut(out) {}
    bool ReportFixture(b2Fixture* fixture) override {
        mOut.push_back(fixture);
        return true;
    }

private:
    std::vector<b2Fixture*>& mOut;
};

constexpr float MaxCastDistance = 100000.0f;
// Within this separation two shapes touch.
constexpr float TouchTolerance = 0.5f * b2_linearSlop;

// The record pointer is kept in the fixture's user data. The result may be null, so callers let
// acceptForQuery check the fixture before they use it.
ColliderRecord* recordOf(const b2Fixture* f) {
    return reinterpret_cast<ColliderRecord*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

Vec2 toVec(b2Vec2 v) {
    return {v.x, v.y};
}

struct Separation {
    float separation = b2_maxFloat;
    b2Vec2 point{0.0f, 0.0f};  // on the first shape's surface
    b2Vec2 normal{0.0f, 1.0f}; // from the first shape toward the second
};

// Works on a copy, because the live fixture's radius must keep the skin for the solver. The cast
// is unchecked: the caller must already know the shape is a polygon.
b2PolygonShape corePolygon(const b2Shape& s) {
    b2PolygonShape p = static_cast<const b2PolygonShape&>(s);
    p.m_radius = 0.0f;
    return p;
}

b2EdgeShape coreEdge(const b2Shape& s) {
    b2EdgeShape e = static_cast<const b2EdgeShape&>(s);
    e.m_radius = 0.0f;
    return e;
}

// The contact manifold of two overlapping shapes, normal from a toward b; false when Box2D has none
// for the pair (edge against edge).
bool overlapManifold(const b2Shape& a, const b2Transform& xa, const b2Shape& b, const b2Transform& xb,
                     b2WorldManifold& out, int& points) {
    using T = b2Shape::Type;
    // Box2D's collide functions take each pair in one fixed order: polygon before circle, edge
    // before circle or polygon. Reversed pairs are computed swapped and remembered in flip.
    T ta = a.GetType(), tb = b.GetType();
    b2Manifold m;
    bool flip = false;
    if (ta == T::e_circle && tb == T::e_circle) {
        b2CollideCircles(&m, static_cast<const b2CircleShape*>(&a), xa, static_cast<const b2CircleShape*>(&b),
                         xb);
    } else if (ta == T::e_polygon && tb == T::e_circle) {
        b2PolygonShape pa = corePolygon(a);
        b2CollidePolygonAndCircle(&m, &pa, xa, static_cast<const b2CircleShape*>(&b), xb);
    } else if (ta == T::e_circle && tb == T::e_polygon) {
        b2PolygonShape pb = corePolygon(b);
        b2CollidePolygonAndCircle(&m, &pb, xb, static_cast<const b2CircleShape*>(&a), xa);
        flip = true;
    } else if (ta == T::e_polygon && tb == T::e_polygon) {
        b2PolygonShape pa = corePolygon(a), pb = corePolygon(b);
        b2CollidePolygons(&m, &pa, xa, &pb, xb);
    } else if (ta == T::e_edge && tb == T::e_circle) {
        b2EdgeShape ea = coreEdge(a);
        b2CollideEdgeAndCircle(&m, &ea, xa, static_cast<const b2CircleShape*>(&b), xb);
    } else if (ta == T::e_circle && tb == T::e_edge) {
        b2EdgeShape eb = coreEdge(b);
        b2CollideEdgeAndCircle(&m, &eb, xb, static_cast<const b2CircleShape*>(&a), xa);
        flip = true;
    } else if (ta == T::e_edge && tb == T::e_polygon) {
        b2EdgeShape ea = coreEdge(a);
        b2PolygonShape pb = corePolygon(b);
        b2CollideEdgeAndPolygon(&m, &ea, xa, &pb, xb);
    } else if (ta == T::e_polygon && tb == T::e_edge) {
        b2EdgeShape eb = coreEdge(b);
        b2PolygonShape pa = corePolygon(a);
        b2CollideEdgeAndPolygon(&m, &eb, xb, &pa, xa);
        flip = true;
    } else {
        return false;
    }
    if (m.pointCount == 0)
        return false;
    // The manifold stores local points relative to the shape passed first, so the transforms and
    // radii must go in with the same order as the collide call. Only then is the normal turned
    // round to run from a to b.
    if (flip)
        out.Initialize(&m, xb, coreRadius(b), xa, coreRadius(a));
    else
        out.Initialize(&m, xa, coreRadius(a), xb, coreRadius(b));
    if (flip)
        out.normal = -out.normal;
    points = m.pointCount;
    return true;
}

// How far apart two shapes are (negative when they overlap), measured on their exact geometry.
Separation separationOf(const b2Shape& a, const b2Transform& xa, const b2Shape& b, const b2Transform& xb) {
    Separation s;
    b2DistanceInput in;
    in.proxyA.Set(&a, 0);
    in.proxyB.Set(&b, 0);
    in.transformA = xa;
    in.transformB = xb;
    // Distance is taken between the bare cores and the radii are subtracted afterwards. For two
    // circles of radius 1 and 0.5 with centres 2 apart, the distance is 2, the separation 0.5, and
    // the point lies 1 from the first centre.
    in.useRadii = false;
    b2SimplexCache cache;
    // b2Distance reads the cache as a starting guess, so the count must be zero on a first call.
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    const float ra = coreRadius(a), rb = coreRadius(b);
    // Below this length the direction between the closest points is meaningless and dividing by it
    // would blow up.
    if (out.distance > 1e-6f) {
        b2Vec2 n = (1.0f / out.distance) * (out.pointB - out.pointA);
        s.separation = out.distance - ra - rb;
        s.normal = n;
        s.point = out.pointA + ra * n;
        return s;
    }
    // The cores overlap: the manifold knows the depth and the way out.
    b2WorldManifold wm;
    int count = 0;
    // Of up to two contact points the deepest one, with the smallest separation, is used.
    if (overlapManifold(a, xa, b, xb, wm, count)) {
        int k = 0;
        for (int i = 1; i < count; ++i)
            if (wm.separations[i] < wm.separations[k])
                k = i;
        s.separation = wm.separations[k];
        s.normal = wm.normal;
        // The world manifold puts its points midway between the two surfaces. Half the separation
        // moves the point onto the first shape: at -0.2 it shifts 0.1 along the normal, toward the
        // second shape.
        s.point = wm.points[k] - 0.5f * s.separation * s.normal;
        return s;
    }
    // Reached when there is no manifold, as with two crossing edges. The cores meet, so the gap is
    // minus both radii, and the normal keeps its default of straight up.
    s.separation = -(ra + rb);
    s.point = out.pointA;
    return s;
}

b2Transform transformOf(Vec2 p, float degrees) {
    return b2Transform(b2Vec2(p.x, p.y), b2Rot(degrees * b2_pi / 180.0f));
}

// Box2D reports fixtures along a ray in no particular order, so the hits are only stored here;
// filtering, merging and sorting come later.
class RayGather : public b2RayCastCallback {
public:
    explicit RayGather(std::vector<std::pair<b2Fixture*, b2RayCastOutput>>& out) : mOut(out) {}
    float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2& normal, float fraction) override {
        b2RayCastOutput o;
        o.normal = normal;
        o.fraction = fraction;
        mOut.emplace_back(f, o);
        return 1.0f; // every hit, not just the nearest
    }

private:
    std::vector<std::pair<b2Fixture*, b2RayCastOutput>>& mOut;
};

} // namespace

// Replaces the previous candidates, so a loop over mScratchFixtures must finish before the next
// call.
void PhysicsWorld::gatherFixtures(const b2AABB& box) {
    mScratchFixtures.clear();
    Gather g(mScratchFixtures);
    mWorld->QueryAABB(&g, box);
}

// Every query calls this after checking its arguments and before touching fixtures, so that
// pending changes are in the world when it looks.
void PhysicsWorld::prepareQuery() {
    flushPending();
    if (Physics2D::autoSyncTransforms())
        syncTransforms();
    // A new stamp makes the marks left on all records by earlier queries stale at once, with no
    // need to clear them one by one.
    ++mQueryStamp;
    mScratchHits.clear();
}

bool PhysicsWorld::acceptForQuery(const b2Fixture* fixture, uint32_t mask) const {
    const ColliderRecord* rec = recordOf(fixture);
    if (!rec)
        return false;
    // The mask is shifted down to the layer's bit: layer 3 passes mask 8, since 8 >> 3 is 1.
    int layer = rec->collider->gameObject()->layer();
    if (!((mask >> layer) & 1u))
        return false;
    return !fixture->IsSensor() || Physics2D::queriesHitTriggers();
}

// Keeps one hit per collider, however many fixtures it has. The stamp tells whether the collider
// already has a hit in this query, and queryHit is its index in mScratchHits, valid because the
// list only grows until writeHits. Hits at 3 and then 2 leave 2; a tie keeps the earlier one.
void PhysicsWorld::offerHit(ColliderRecord& rec, const RaycastHit2D& hit) {
    if (rec.queryStamp == mQueryStamp) {
        RaycastHit2D& old = mScratchHits[rec.queryHit];
        if (hit.distance < old.distance)
            old = hit;
        return;
    }
    rec.queryStamp = mQueryStamp;
    rec.queryHit = mScratchHits.size();
    mScratchHits.push_back(hit);
}

int PhysicsWorld::writeHits(std::span<RaycastHit2D> results) {
    auto byDistance = [](const RaycastHit2D& x, const RaycastHit2D& y) { return x.distance < y.distance; };
    // Only the part that fits is sorted: with five hits and room for two, the two nearest are
    // written and the other three dropped.
    size_t n = std::min(results.size(), mScratchHits.size());
    std::partial_sort(mScratchHits.begin(), mScratchHits.begin() + static_cast<long>(n), mScratchHits.end(),
                      byDistance);
    std::copy_n(mScratchHits.begin(), n, results.begin());
    mScratchHits.clear();
    return static_cast<int>(n);
}

int PhysicsWorld::overlapCircle(Vec2 point, float radius, std::span<Ref<Collider2D>> results, uint32_t mask) {
    // Written as a negated comparison so that a NaN radius is refused too. A radius of zero is
    // allowed.
    if (results.empty() || !(radius >= 0.0f) || !std::isfinite(point.x) || !std::isfinite(point.y))
        return 0;
    prepareQuery();
    b2CircleShape q;
    q.m_radius = radius;
    b2Transform qx(b2Vec2(point.x, point.y), b2Rot(0.0f));
    return overlapShape(q, qx, results, mask);
}

// Shared by the circle and box overlaps. The caller must have run prepareQuery, since the stamp is
// what marks colliders as already reported.
int PhysicsWorld::overlapShape(const b2Shape& q, const b2Transform& qx, std::span<Ref<Collider2D>> results,
                               uint32_t mask) {
    b2AABB box;
    q.ComputeAABB(&box, qx, 0);
    gatherFixtures(box);
    size_t n = 0;
    for (b2Fixture* f : mScratchFixtures) {
        // Overlaps have no distance to rank by, so a full buffer keeps whichever colliders the
        // broad phase listed first.
        if (n == results.size())
            break;
        ColliderRecord* rec = recordOf(f);
        if (!acceptForQuery(f, mask) || rec->queryStamp == mQueryStamp)
            continue;
        // The small allowance lets shapes that just touch count despite rounding. The record is
        // stamped only after this test, so a collider whose first fixture misses can still match
        // through another.
        if (separationOf(*f->GetShape(), f->GetBody()->GetTransform(), q, qx).separation > 1e-5f)
            continue;
        rec->queryStamp = mQueryStamp;
        results[n++] = rec->collider;
    }
    return static_cast<int>(n);
}

int PhysicsWorld::overlapBox(Vec2 point, Vec2 size, float angle, std::span<Ref<Collider2D>> results,
                             uint32_t mask) {
    if (results.empty() || !(size.x > 0.0f) || !(size.y > 0.0f) || !std::isfinite(size.x) ||
        !std::isfinite(size.y) || !std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(angle))
        return 0;
    prepareQuery();
    b2PolygonShape q;
    // SetAsBox takes half extents: a size of 4 by 2 becomes 2 by 1.
    q.SetAsBox(size.x * 0.5f, size.y * 0.5f);
    b2Transform qx = transformOf(point, angle);
    return overlapShape(q, qx, results, mask);
}

int PhysicsWorld::overlapPoint(Vec2 point, std::span<Ref<Collider2D>> results, uint32_t mask) {
    if (results.empty() || !std::isfinite(point.x) || !std::isfinite(point.y))
        return 0;
    prepareQuery();
    b2Vec2 p(point.x, point.y);
    b2AABB box;
    // The tiny box only gathers candidates; TestPoint decides. Box2D's edge shapes contain no
    // point, so they are not found this way.
    box.lowerBound = p - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = p + b2Vec2(1e-4f, 1e-4f);
    gatherFixtures(box);
    size_t n = 0;
    for (b2Fixture* f : mScratchFixtures) {
        if (n == results.size())
            break;
        ColliderRecord* rec = recordOf(f);
        if (!acceptForQuery(f, mask) || rec->queryStamp == mQueryStamp || !f->TestPoint(p))
            continue;
        rec->queryStamp = mQueryStamp;
        results[n++] = rec->collider;
    }
    return static_cast<int>(n);
}

int PhysicsWorld::overlapCollider(const ColliderRecord& record, std::span<Ref<Collider2D>> results,
                                  uint32_t mask) {
    // A disabled body has no broad-phase proxies, and GetAABB below needs one.
    if (results.empty() || record.fixtures.empty() || !record.body->body->IsEnabled())
        return 0;
    prepareQuery();
    // Marking the collider as already reported makes the duplicate check in the loop skip it. This
    // must follow prepareQuery, which changes the stamp.
    const_cast<ColliderRecord&>(record).queryStamp = mQueryStamp; // never itself
    size_t n = 0;
    std::vector<b2Fixture*> own = record.fixtures;
    for (b2Fixture* mine : own) {
        // Each of the collider's own fixtures gathers its own candidates, but all share one stamp,
        // so a neighbour touching two of them is written once.
        gatherFixtures(mine->GetAABB(0));
        for (b2Fixture* f : mScratchFixtures) {
            if (n == results.size())
                return static_cast<int>(n);
            ColliderRecord* rec = recordOf(f);
            if (!acceptForQuery(f, mask) || rec->queryStamp == mQueryStamp)
                continue;
            Separation s = separationOf(*f->GetShape(), f->GetBody()->GetTransform(), *mine->GetShape(),
                                        mine->GetBody()->GetTransform());
            if (s.separation > 1e-5f)
                continue;
            rec->queryStamp = mQueryStamp;
            results[n++] = rec->collider;
        }
    }
    return static_cast<int>(n);
}

int PhysicsWorld::raycast(Vec2 origin, Vec2 direction, float distance, std::span<RaycastHit2D> results,
                          uint32_t mask) {
    Vec2 dir = direction.normalized();
    if (results.empty() || dir == Vec2::zero() || !std::isfinite(origin.x) || !std::isfinite(origin.y) ||
        std::isnan(distance))
        return 0;
    prepareQuery();
    // The default distance is infinite, and multiplying it by a direction would give infinite or
    // NaN end points. Negative distances become 0.
    distance = std::clamp(distance, 0.0f, MaxCastDistance);
    b2Vec2 p1(origin.x, origin.y);
    // Box2D's ray cast does not report a shape that contains the ray's start, so those are found
    // by a point test. Such a hit has no surface normal and gets one facing back along the ray.
    if (Physics2D::queriesStartInColliders()) {
        b2AABB box;
        box.lowerBound = p1 - b2Vec2(1e-4f, 1e-4f);
        box.upperBound = p1 + b2Vec2(1e-4f, 1e-4f);
        gatherFixtures(box);
        for (b2Fixture* f : mScratchFixtures) {
            if (!acceptForQuery(f, mask) || !f->TestPoint(p1))
                continue;
            RaycastHit2D hit;
            hit.collider = recordOf(f)->collider;
            hit.point = hit.centroid = origin;
            hit.normal = -dir;
            offerHit(*recordOf(f), hit);
        }
    }
    b2Vec2 p2 = p1 + distance * b2Vec2(dir.x, dir.y);
    // Box2D asserts on a ray of no length, so a distance of 0 yields only the hits at the start.
    if ((p2 - p1).LengthSquared() > 0.0f) {
        std::vector<std::pair<b2Fixture*, b2RayCastOutput>> found;
        RayGather gather(found);
        mWorld->RayCast(&gather, p1, p2);
        for (auto& [f, out] : found) {
            if (!acceptForQuery(f, mask))
                continue;
            RaycastHit2D hit;
            hit.collider = recordOf(f)->collider;
            hit.fraction = out.fraction;
            // The fraction is relative to the clamped distance: 0.25 of a ray of 8 is a hit at 2.
            hit.distance = out.fraction * distance;
            hit.point = hit.centroid = origin + dir * hit.distance;
            hit.normal = toVec(out.normal);
            offerHit(*recordOf(f), hit);
        }
    }
    return writeHits(results);
}

int PhysicsWorld::shapeCast(const b2Shape& shape, Vec2 origin, float angle, Vec2 direction, float distance,
                            std::span<RaycastHit2D> results, uint32_t mask) {
    if (results.empty() || !std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(angle) ||
        std::isnan(distance) || std::isnan(direction.x) || std::isnan(direction.y))
        return 0;
    prepareQuery();
    Vec2 dir = direction.normalized();
    // Unlike raycast, a zero direction is accepted here and turns the cast into an overlap test at
    // the start.
    distance = dir == Vec2::zero() ? 0.0f : std::clamp(distance, 0.0f, MaxCastDistance);
    const b2Transform start = transformOf(origin, angle);
    const b2Vec2 travel = distance * b2Vec2(dir.x, dir.y);
    b2AABB box, end;
    shape.ComputeAABB(&box, start, 0);
    end.lowerBound = box.lowerBound + travel;
    end.upperBound = box.upperBound + travel;
    // The shape moves without turning, so the box around its start and end covers the whole path.
    box.Combine(end);
    gatherFixtures(box);
    const bool startInside = Physics2D::queriesStartInColliders();
    b2DistanceProxy castProxy;
    castProxy.Set(&shape, 0);
    // Set copies the shape's own radius, which for a polygon includes the skin; the exact radius
    // replaces it.
    castProxy.m_radius = coreRadius(shape);
    for (b2Fixture* f : mScratchFixtures) {
        if (!acceptForQuery(f, mask))
            continue;
        ColliderRecord* rec = recordOf(f);
        const b2Shape& fs = *f->GetShape();
        const b2Transform& fx = f->GetBody()->GetTransform();
        RaycastHit2D hit;
        hit.collider = rec->collider;
        Separation s = separationOf(fs, fx, shape, start);
        if (s.separation <= TouchTolerance) {
            // Starting inside, or touching and moving in (a shape touching and moving away is free to go).
            bool inside = s.separation < -TouchTolerance;
            // The normal points from the fixture to the cast shape, so a negative dot product
            // means approaching. A box resting on a floor with normal (0, 1) hits it when cast
            // down, while a sideways cast gives 0 and slides free.
            bool movingIn = distance == 0.0f || Vec2::dot(dir, toVec(s.normal)) < 0.0f;
            // A real overlap depends on the start setting, mere contact on the direction. A
            // fixture skipped here gives no hit further along the cast either.
            if (inside ? !startInside : !movingIn)
                continue;
            hit.point = toVec(s.point);
            hit.normal = toVec(s.normal);
            hit.centroid = origin;
            offerHit(*rec, hit);
            continue;
        }
        if (distance == 0.0f)
            continue;
        // The fixture is the still shape A and the cast shape the moving B, so lambda is the share
        // of the travel covered and the normal points out of the fixture.
        b2ShapeCastInput in;
        in.proxyA.Set(&fs, 0);
        in.proxyA.m_radius = coreRadius(fs);
        in.proxyB = castProxy;
        in.transformA = fx;
        in.transformB = start;
        in.translationB = travel;
        b2ShapeCastOutput out;
        if (!b2ShapeCast(&out, &in) || out.lambda < 0.0f || out.lambda > 1.0f)
            continue;
        hit.fraction = out.lambda;
        hit.distance = out.lambda * distance;
        hit.centroid = origin + dir * hit.distance;
        hit.normal = toVec(out.normal);
        // Box2D reports the point on a surface grown by its smallest radius; take it back to the geometry.
        float grown = std::max(in.proxyA.m_radius, b2_polygonRadius) - in.proxyA.m_radius;
        // With a fixture radius of 0 the point moves back by b2_polygonRadius; with a radius of
        // 0.5, larger than that minimum, it stays where it is.
        hit.point = toVec(out.point - grown * out.normal);
        offerHit(*rec, hit);
    }
    return writeHits(results);
}

// Compares every fixture pair and keeps the smallest separation, which is the deepest overlap if
// there is one. If either collider has no fixtures, the default result is returned. It does not
// call prepareQuery, so it measures the bodies where they stand now.
ColliderDistance2D PhysicsWorld::distance(const ColliderRecord& a, const ColliderRecord& b) {
    ColliderDistance2D best;
    for (b2Fixture* fa : a.fixtures)
        for (b2Fixture* fb : b.fixtures) {
            Separation s = separationOf(*fa->GetShape(), fa->GetBody()->GetTransform(), *fb->GetShape(),
                                        fb->GetBody()->GetTransform());
            if (best.isValid && s.separation >= best.distance)
                continue;
            best.isValid = true;
            best.distance = s.separation;
            best.normal = toVec(s.normal);
            best.pointA = toVec(s.point);
            // The second point follows from the first along the normal: a separation of -0.3
            // places it 0.3 back against the normal, inside the first collider.
            best.pointB = toVec(s.point + s.separation * s.normal);
        }
    return best;
}

} // namespace engine::physics
