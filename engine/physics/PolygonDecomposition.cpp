/*
 * Splits outlines with holes into convex, counter-clockwise pieces of limited size. Paths are
 * cleaned, then nested by containment, so that odd depths are holes of the path around them. Each
 * solid path has its holes bridged into it, is cut into triangles by ear clipping, and the
 * triangles are merged back into larger convex pieces. From ear clipping on, pieces are index
 * lists into the bridged path, which must not change until they are turned into points. decompose
 * puts a mutex-guarded cache, shared by all callers, in front of this work.
 */
#include "engine/physics/PolygonDecomposition.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <unordered_map>

namespace engine {
namespace {

// Twice the signed area of the triangle o, a, b: positive when the turn is to the left. (0,0),
// (1,0), (1,1) gives 1.
float cross(Vec2 o, Vec2 a, Vec2 b) {
    return Vec2::cross(a - o, b - o);
}

// Longer side of the path's bounding box, from which the tolerances are scaled.
float extentOf(const std::vector<Vec2>& path) {
    if (path.empty())
        return 0.0f;
    Vec2 mn = path[0], mx = path[0];
    for (Vec2 p : path) {
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    }
    return std::max(mx.x - mn.x, mx.y - mn.y);
}

// Strictly inside the triangle abc (counter-clockwise), with a margin so points on its edges count as out.
bool strictlyInside(Vec2 p, Vec2 a, Vec2 b, Vec2 c, float eps) {
    // The margin is compared with doubled areas, not distances. With eps at 0 a point exactly on
    // an edge still counts as out, since its cross product is 0.
    return cross(a, b, p) > eps && cross(b, c, p) > eps && cross(c, a, p) > eps;
}

bool onSegmentInterior(Vec2 p, Vec2 a, Vec2 b, float eps) {
    Vec2 ab = b - a;
    float len2 = ab.sqrMagnitude();
    if (len2 <= 0.0f)
        return false;
    float t = Vec2::dot(p - a, ab) / len2;
    // The ends are cut off by a fraction of the length, so a vertex shared with the segment does
    // not count as lying on it.
    if (t <= 1e-4f || t >= 1.0f - 1e-4f)
        return false;
    // The cross product is the distance from the line times the length, so scaling eps by the
    // length compares distances without dividing. For a segment 2 long and a point 0.001 off it,
    // 0.002 is tested against 2 * eps.
    return std::fabs(Vec2::cross(ab, p - a)) <= eps * std::sqrt(len2);
}

// Joins a clockwise hole into a counter-clockwise outer path through a bridge from the hole's rightmost
// vertex to a vertex of the outer path it can see (the classic construction for ear clipping).
bool bridgeHole(std::vector<Vec2>& outer, const std::vector<Vec2>& hole) {
    size_t mi = 0;
    for (size_t i = 1; i < hole.size(); ++i)
        if (hole[i].x > hole[mi].x || (hole[i].x == hole[mi].x && hole[i].y > hole[mi].y))
            mi = i;
    const Vec2 m = hole[mi];

    // Nearest crossing of the ray from m toward +x with the outer path.
    float bestX = std::numeric_limits<float>::infinity();
    long hit = -1;
    const size_t n = outer.size();
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = outer[i], b = outer[(i + 1) % n];
        // Treating one end as open counts a vertex on the ray once, and skips horizontal edges, so
        // the division below never has a zero divisor.
        if ((a.y > m.y) == (b.y > m.y))
            continue;
        float x = a.x + (m.y - a.y) * (b.x - a.x) / (b.y - a.y);
        if (x >= m.x && x < bestX) {
            bestX = x;
            hit = static_cast<long>(i);
        }
    }
    // Nothing of the outer path lies to the right of the hole. The outer path has not been touched
    // yet, so the caller can go on with it.
    if (hit < 0)
        return false;
    const Vec2 ip{bestX, m.y};
    size_t ia = static_cast<size_t>(hit), ib = (ia + 1) % n;
    size_t pi = outer[ia].x > outer[ib].x ? ia : ib;
    // When the ray meets a vertex exactly, that vertex is directly visible and is taken whatever
    // the other end's x is.
    if ((outer[ia] - ip).sqrMagnitude() < 1e-12f)
        pi = ia;
    if ((outer[ib] - ip).sqrMagnitude() < 1e-12f)
        pi = ib;

    // A reflex vertex inside the triangle (m, ip, p) would block the bridge: take the one nearest in angle.
    Vec2 p = outer[pi];
    // Below any real cosine, so the first blocking vertex found is accepted.
    float bestCos = -2.0f, bestDist = std::numeric_limits<float>::infinity();
    Vec2 t0 = m, t1 = ip, t2 = p;
    // strictlyInside needs counter-clockwise corners, and the order here depends on whether p is
    // above or below the ray.
    if (cross(t0, t1, t2) < 0.0f)
        std::swap(t1, t2);
    for (size_t i = 0; i < n; ++i) {
        if (i == pi)
            continue;
        Vec2 prev = outer[(i + n - 1) % n], v = outer[i], next = outer[(i + 1) % n];
        if (cross(prev, v, next) >= 0.0f)
            continue;
        if (!strictlyInside(v, t0, t1, t2, 0.0f))
            continue;
        Vec2 d = v - m;
        float len = d.magnitude();
        if (len <= 0.0f)
            continue;
        // Cosine of the angle between the direction to v and the +x ray: the largest value is the
        // smallest angle, and the shorter distance settles ties.
        float c = d.x / len;
        if (c > bestCos || (c == bestCos && len < bestDist)) {
            bestCos = c;
            bestDist = len;
            pi = i;
        }
    }

    // Both bridge ends appear twice, once going in and once coming back. With pi = 1 and mi = 0, a
    // square and a triangular hole become o0 o1 h0 h1 h2 h0 o1 o2 o3: 4 + 3 + 2 = 9 vertices.
    std::vector<Vec2> merged;
    merged.reserve(n + hole.size() + 2);
    for (size_t i = 0; i <= pi; ++i)
        merged.push_back(outer[i]);
    for (size_t k = 0; k <= hole.size(); ++k)
        merged.push_back(hole[(mi + k) % hole.size()]);
    merged.push_back(outer[pi]);
    for (size_t i = pi + 1; i < n; ++i)
        merged.push_back(outer[i]);
    outer.swap(merged);
    return true;
}

// Triangles hold indices into the clipped path. When complete is false, those found before
// clipping got stuck are still there and usable.
struct Triangulation {
    std::vector<std::vector<int>> triangles;
    bool complete = true;
};

// Ear clipping of a counter-clockwise path that may touch itself along bridges.
Triangulation earClip(const std::vector<Vec2>& v, float eps) {
    Triangulation out;
    const int n = static_cast<int>(v.size());
    // The vertices still to be clipped form a ring of links. Removing one only relinks its
    // neighbours, so indices stay valid and the two copies of a bridge end stay distinct.
    std::vector<int> prev(static_cast<size_t>(n)), next(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        prev[static_cast<size_t>(i)] = (i + n - 1) % n;
        next[static_cast<size_t>(i)] = (i + 1) % n;
    }
    auto at = [&](int i) { return v[static_cast<size_t>(i)]; };
    // Squared because it is compared with a doubled area, not with a length.
    const float areaEps = eps * eps;
    int remaining = n, i = 0, sinceEar = 0;
    while (remaining > 3) {
        // A whole lap without a removal means the ring cannot change any more, and the loop would
        // never end.
        if (sinceEar > remaining) {
            out.complete = false;
            return out;
        }
        int p = prev[static_cast<size_t>(i)], q = next[static_cast<size_t>(i)];
        Vec2 a = at(p), b = at(i), c = at(q);
        float c2 = cross(a, b, c);
        bool remove = false, emit = false;
        Vec2 ac = c - a;
        float len = ac.magnitude();
        if (len <= eps || std::fabs(Vec2::cross(ac, b - a)) <= eps * len) {
            remove = true; // collinear or a zero-width spike: no area to keep
        } else if (c2 > areaEps) {
            bool blocked = false;
            for (int j = next[static_cast<size_t>(q)]; j != p; j = next[static_cast<size_t>(j)]) {
                Vec2 x = at(j);
                // A bridge end has a twin at the same position, which must not block the ear that
                // uses it as a corner.
                if (x == a || x == b || x == c)
                    continue;
                // A vertex on the diagonal blocks too, otherwise the cut would run through it and
                // the triangles would not meet corner to corner.
                if (strictlyInside(x, a, b, c, 0.0f) || onSegmentInterior(x, a, c, eps)) {
                    blocked = true;
                    break;
                }
            }
            remove = emit = !blocked;
        }
        if (remove) {
            if (emit)
                out.triangles.push_back({p, i, q});
            next[static_cast<size_t>(p)] = q;
            prev[static_cast<size_t>(q)] = p;
            --remaining;
            sinceEar = 0;
            // Steps back, because p has a new neighbour and may have become an ear or collinear.
            i = p;
        } else {
            i = q;
            ++sinceEar;
        }
    }
    // The last three vertices need no blocking test, only some area. A path of n vertices gives at
    // most n - 2 triangles: a square loses one ear and ends here with the second.
    int p = prev[static_cast<size_t>(i)], q = next[static_cast<size_t>(i)];
    if (cross(at(p), at(i), at(q)) > areaEps)
        out.triangles.push_back({p, i, q});
    return out;
}

// Hertel-Mehlhorn: removes diagonals between pieces while the union stays convex and small enough.
std::vector<std::vector<int>> mergeConvex(const std::vector<Vec2>& v, std::vector<std::vector<int>> pieces,
                                          int maxVertices, float eps) {
    // Packs a directed edge into one number. Neighbouring counter-clockwise pieces run along a
    // shared edge in opposite directions, so the neighbour across u to w is the owner of w to u.
    // Bridge copies have different indices, so pieces are not joined across a bridge.
    auto key = [](int a, int b) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
    };
    std::unordered_map<uint64_t, size_t> edgeOwner;
    // Merged pieces are only marked dead, not erased, so the ids in edgeOwner stay valid.
    std::vector<bool> alive(pieces.size(), true);
    auto addEdges = [&](size_t id) {
        auto& poly = pieces[id];
        for (size_t k = 0; k < poly.size(); ++k)
            edgeOwner[key(poly[k], poly[(k + 1) % poly.size()])] = id;
    };
    auto dropEdges = [&](size_t id) {
        auto& poly = pieces[id];
        for (size_t k = 0; k < poly.size(); ++k) {
            auto it = edgeOwner.find(key(poly[k], poly[(k + 1) % poly.size()]));
            // An entry that now belongs to another piece must survive.
            if (it != edgeOwner.end() && it->second == id)
                edgeOwner.erase(it);
        }
    };
    for (size_t id = 0; id < pieces.size(); ++id)
        addEdges(id);

    auto convex = [&](const std::vector<int>& poly) {
        const size_t m = poly.size();
        for (size_t k = 0; k < m; ++k) {
            Vec2 a = v[static_cast<size_t>(poly[(k + m - 1) % m])], b = v[static_cast<size_t>(poly[k])],
                 c = v[static_cast<size_t>(poly[(k + 1) % m])];
            // Scaled by the longer edge, so a corner may bend inward by roughly eps. Collinear
            // points pass.
            if (cross(a, b, c) < -eps * std::max((b - a).magnitude(), (c - b).magnitude()))
                return false;
        }
        return true;
    };

    bool changed = true;
    while (changed) {
        changed = false;
        for (size_t id = 0; id < pieces.size(); ++id) {
            if (!alive[id])
                continue;
            bool merged = true;
            while (merged) {
                merged = false;
                auto& poly = pieces[id];
                for (size_t k = 0; k < poly.size(); ++k) {
                    int u = poly[k], w = poly[(k + 1) % poly.size()];
                    auto it = edgeOwner.find(key(w, u));
                    if (it == edgeOwner.end() || it->second == id || !alive[it->second])
                        continue;
                    size_t other = it->second;
                    const auto& q = pieces[other];
                    // The two shared vertices are counted in both pieces: two triangles make 3 + 3
                    // - 2 = 4, and two pentagons make 8.
                    if (static_cast<int>(poly.size() + q.size()) - 2 > maxVertices)
                        continue;
                    // This piece from w round to u, then the other's vertices strictly between u and w.
                    std::vector<int> joined;
                    // With poly 0 1 2, q 0 2 3 and the shared edge u = 2, w = 0, this copies 0 1
                    // 2, and the loop over q adds only 3, giving 0 1 2 3.
                    for (size_t s = 0; s < poly.size(); ++s)
                        joined.push_back(poly[(k + 1 + s) % poly.size()]);
                    size_t qu = static_cast<size_t>(std::find(q.begin(), q.end(), u) - q.begin());
                    for (size_t s = 1; s + 1 < q.size(); ++s)
                        joined.push_back(q[(qu + s) % q.size()]);
                    if (!convex(joined))
                        continue;
                    dropEdges(id);
                    dropEdges(other);
                    alive[other] = false;
                    pieces[id] = std::move(joined);
                    addEdges(id);
                    merged = changed = true;
                    // The piece has a new outline, so k no longer fits it. The scan starts over,
                    // since edges refused before may now merge.
                    break;
                }
            }
        }
    }
    std::vector<std::vector<int>> out;
    for (size_t id = 0; id < pieces.size(); ++id)
        if (alive[id])
            out.push_back(std::move(pieces[id]));
    return out;
}

} // namespace

// Shoelace sum, positive for counter-clockwise paths; the unit square gives 2 * 0.5 = 1. Summed in
// double because large products nearly cancel when a small path lies far from the origin.
float PolygonDecomposition::signedArea(const std::vector<Vec2>& path) {
    double a = 0.0;
    for (size_t i = 0, n = path.size(); i < n; ++i) {
        const Vec2 p = path[i], q = path[(i + 1) % n];
        a += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return static_cast<float>(a * 0.5);
}

// Even-odd test: each edge crossed by the ray toward +x flips the answer, whatever the winding. A
// point on the outline can come out either way, so nesting relies on a majority of points.
bool PolygonDecomposition::contains(const std::vector<Vec2>& path, Vec2 p) {
    bool inside = false;
    for (size_t i = 0, n = path.size(), j = n - 1; i < n; j = i++) {
        Vec2 a = path[i], b = path[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

bool PolygonDecomposition::isConvex(const std::vector<Vec2>& path, float tolerance) {
    const size_t n = path.size();
    if (n < 3)
        return false;
    // Multiplying by the winding's sign lets clockwise paths pass the same test.
    float sign = signedArea(path) >= 0.0f ? 1.0f : -1.0f;
    for (size_t i = 0; i < n; ++i)
        if (sign * cross(path[(i + n - 1) % n], path[i], path[(i + 1) % n]) < -tolerance * tolerance)
            return false;
    return true;
}

// Relative to size, so an outline is treated alike at different scales: 100 units across gives
// 0.001. The floor keeps tiny paths from getting a tolerance near zero.
float PolygonDecomposition::toleranceFor(const std::vector<Vec2>& path) {
    return std::max(extentOf(path) * 1e-5f, 1e-7f);
}

std::vector<Vec2> PolygonDecomposition::cleanPath(const std::vector<Vec2>& path, float tolerance) {
    std::vector<Vec2> pts;
    pts.reserve(path.size());
    for (Vec2 p : path) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return {};
        // Compared with the last point kept, not the last one read, so a run of tiny steps still
        // leaves a point once it has gone far enough.
        if (!pts.empty() && (p - pts.back()).magnitude() <= tolerance)
            continue;
        pts.push_back(p);
    }
    // Many outlines repeat their first point at the end to close the path; here closing is
    // implied.
    while (pts.size() > 1 && (pts.front() - pts.back()).magnitude() <= tolerance)
        pts.pop_back();
    // Drop points that lie on the line through their neighbours, until none is left.
    bool removed = true;
    while (removed && pts.size() >= 3) {
        removed = false;
        for (size_t i = 0; i < pts.size() && pts.size() >= 3; ++i) {
            const size_t n = pts.size();
            Vec2 a = pts[(i + n - 1) % n], b = pts[i], c = pts[(i + 1) % n];
            Vec2 ac = c - a;
            float len = ac.magnitude();
            // When both neighbours coincide there is no line to measure against, so the point goes
            // only if it sits on them too. A spike's tip is left for earClip to remove.
            bool degenerate = len <= tolerance ? (b - a).magnitude() <= tolerance
                                               : std::fabs(Vec2::cross(ac, b - a)) <= tolerance * len;
            if (degenerate) {
                pts.erase(pts.begin() + static_cast<long>(i));
                removed = true;
                // The next point has moved into this slot and must be tested as well. At 0 the
                // unsigned index wraps round and the loop's ++i brings it back to 0.
                --i;
            }
        }
    }
    if (pts.size() < 3)
        return {};
    return pts;
}

namespace {

// Every copy of a level item outlines the same sprites again: the pieces of an outline are kept, so
// that placing a level does not decompose each ring arc anew. Bounded; cleared when full.
struct DecompositionMemo {
    std::map<std::pair<int, std::vector<float>>, PolygonDecomposition::Result> results;
    std::mutex mutex;
    static constexpr size_t kMaxEntries = 512;
};

// Created on first use and shared by all threads, so results may be touched only while holding the
// mutex.
DecompositionMemo& memo() {
    static DecompositionMemo m;
    return m;
}

// Equal keys need the same vertex limit and the same coordinates in the same order. Paths (1,2)
// (3,4) and (5,6) become inf 1 2 3 4 inf 5 6.
std::pair<int, std::vector<float>> memoKey(const std::vector<std::vector<Vec2>>& paths, int maxVertices) {
    std::pair<int, std::vector<float>> key{maxVertices, {}};
    for (const auto& path : paths) {
        // A separator that no finite point holds keeps [a b][c] apart from [a][b c].
        key.second.push_back(std::numeric_limits<float>::infinity());
        for (Vec2 p : path) {
            key.second.push_back(p.x);
            key.second.push_back(p.y);
        }
    }
    return key;
}

} // namespace

PolygonDecomposition::Result PolygonDecomposition::decompose(const std::vector<std::vector<Vec2>>& paths,
                                                             int maxVertices) {
    // Outlines with points that are not numbers are reported afresh and never kept (nor could they be
    // ordered as keys).
    for (const auto& path : paths)
        for (Vec2 p : path)
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                return decomposeUncached(paths, maxVertices);
    auto key = memoKey(paths, maxVertices);
    DecompositionMemo& m = memo();
    {
        std::lock_guard<std::mutex> lock(m.mutex);
        if (auto it = m.results.find(key); it != m.results.end())
            return it->second;
    }
    // Runs without the lock so that other outlines need not wait. Two threads may work out the
    // same one; emplace keeps the first and both results are equal.
    Result result = decomposeUncached(paths, maxVertices);
    std::lock_guard<std::mutex> lock(m.mutex);
    if (m.results.size() >= DecompositionMemo::kMaxEntries)
        m.results.clear();
    m.results.emplace(std::move(key), result);
    return result;
}

PolygonDecomposition::Result
PolygonDecomposition::decomposeUncached(const std::vector<std::vector<Vec2>>& paths, int maxVertices) {
    Result result;
    // A triangle is the smallest possible piece, so a lower limit could not be met.
    maxVertices = std::max(3, maxVertices);
    std::vector<std::vector<Vec2>> clean;
    // Maps cleaned paths back to the caller's numbering for messages: if path 0 is rejected, path
    // 1 becomes clean[0] and source[0] is 1.
    std::vector<size_t> source;
    for (size_t i = 0; i < paths.size(); ++i) {
        const auto& path = paths[i];
        bool finite = std::all_of(path.begin(), path.end(),
                                  [](Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); });
        // Tested before cleanPath, which also returns nothing for such points and would lead to
        // the wrong message.
        if (!finite) {
            result.problems.push_back("path " + std::to_string(i) + " holds a point that is not a number");
            continue;
        }
        auto c = cleanPath(path, toleranceFor(path));
        if (c.empty()) {
            result.problems.push_back("path " + std::to_string(i) + " has fewer than three distinct points");
            continue;
        }
        clean.push_back(std::move(c));
        source.push_back(i);
    }

    // Nesting depth by the majority of a path's points lying inside each other path.
    const size_t count = clean.size();
    std::vector<int> depth(count, 0);
    std::vector<std::vector<bool>> inside(count, std::vector<bool>(count, false));
    for (size_t i = 0; i < count; ++i)
        for (size_t j = 0; j < count; ++j) {
            if (i == j)
                continue;
            size_t in = 0;
            for (Vec2 p : clean[i])
                in += contains(clean[j], p) ? 1 : 0;
            // A strict majority: of four points at least three must be inside. A few points
            // touching the other outline do not decide it.
            if (in * 2 > clean[i].size()) {
                inside[i][j] = true;
                ++depth[i];
            }
        }
    std::vector<std::vector<size_t>> holesOf(count);
    for (size_t i = 0; i < count; ++i) {
        // Even depths are solid, so an island inside a hole has depth 2 and is split as a polygon
        // of its own.
        if (depth[i] % 2 == 0)
            continue;
        long parent = -1;
        // The parent is one level further out, and the smallest such path by area when several
        // qualify.
        for (size_t j = 0; j < count; ++j)
            if (inside[i][j] && depth[j] == depth[i] - 1 &&
                (parent < 0 ||
                 std::fabs(signedArea(clean[j])) < std::fabs(signedArea(clean[static_cast<size_t>(parent)]))))
                parent = static_cast<long>(j);
        if (parent >= 0)
            holesOf[static_cast<size_t>(parent)].push_back(i);
    }

    for (size_t o = 0; o < count; ++o) {
        if (depth[o] % 2 != 0)
            continue;
        std::vector<Vec2> poly = clean[o];
        if (signedArea(poly) < 0.0f)
            std::reverse(poly.begin(), poly.end());
        const float tol = toleranceFor(poly);

        // An outline that is already convex and small enough is kept whole, without the triangle
        // round trip.
        if (holesOf[o].empty() && static_cast<int>(poly.size()) <= maxVertices && isConvex(poly, tol)) {
            result.pieces.push_back(std::move(poly));
            continue;
        }
        // Rightmost holes first, so later bridges never cross earlier ones.
        std::vector<std::vector<Vec2>> holes;
        for (size_t h : holesOf[o]) {
            auto hole = clean[h];
            // Holes must run against the outer path, so that the solid part stays on the left all
            // along the joined path.
            if (signedArea(hole) > 0.0f)
                std::reverse(hole.begin(), hole.end());
            holes.push_back(std::move(hole));
        }
        auto maxX = [](const std::vector<Vec2>& p) {
            float m = -std::numeric_limits<float>::infinity();
            for (Vec2 q : p)
                m = std::max(m, q.x);
            return m;
        };
        std::sort(holes.begin(), holes.end(),
                  [&](const auto& a, const auto& b) { return maxX(a) > maxX(b); });
        for (const auto& hole : holes)
            if (!bridgeHole(poly, hole))
                result.problems.push_back("a hole of path " + std::to_string(source[o]) +
                                          " could not be joined");

        Triangulation tri = earClip(poly, tol);
        if (!tri.complete)
            result.problems.push_back("path " + std::to_string(source[o]) +
                                      " crosses itself; the part that could not be split is left out");
        // An incomplete triangulation is merged too, so the part already split still yields
        // pieces.
        for (auto& piece : mergeConvex(poly, std::move(tri.triangles), maxVertices, tol)) {
            std::vector<Vec2> pts;
            for (int idx : piece)
                pts.push_back(poly[static_cast<size_t>(idx)]);
            result.pieces.push_back(std::move(pts));
        }
    }
    return result;
}

} // namespace engine
