/*
 * Keeps a box as centre and half size, and derives its corners whenever a test or a change needs
 * them. Growing to take in a point goes through the corners and back. Boxes that only touch count
 * as overlapping, and points on a face as inside.
 */
#pragma once
#include <algorithm>

#include "engine/math/Vec3.h"

namespace engine {

// Axis-aligned box by centre and half extents.
struct Bounds {
    Vec3 center;
    Vec3 extents;

    constexpr Bounds() = default;
    constexpr Bounds(Vec3 c, Vec3 size) : center(c), extents(size * 0.5f) {}
    // Expects mn to be no greater than mx on each axis; otherwise the extents turn negative and
    // contains() finds no point.
    static Bounds minMax(Vec3 mn, Vec3 mx) { return Bounds((mn + mx) * 0.5f, mx - mn); }

    constexpr Vec3 size() const { return extents * 2.0f; }
    constexpr Vec3 min() const { return center - extents; }
    constexpr Vec3 max() const { return center + extents; }
    // On one axis, a box from -1 to 1 given the point 5 becomes -1 to 5: centre 2, extent 3.
    void encapsulate(Vec3 p) {
        Vec3 mn = min(), mx = max();
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y), std::min(mn.z, p.z)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y), std::max(mx.z, p.z)};
        *this = minMax(mn, mx);
    }
    void encapsulate(const Bounds& b) {
        encapsulate(b.min());
        encapsulate(b.max());
    }
    // The amount is added to the full size, half on either side: expand(2) moves each face out by
    // 1.
    void expand(float amount) { extents += Vec3{amount, amount, amount} * 0.5f; }
    bool contains(Vec3 p) const {
        Vec3 mn = min(), mx = max();
        return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
    }
    bool intersects(const Bounds& o) const {
        Vec3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
        return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
    }
    Vec3 closestPoint(Vec3 p) const {
        Vec3 mn = min(), mx = max();
        return {std::clamp(p.x, mn.x, mx.x), std::clamp(p.y, mn.y, mx.y), std::clamp(p.z, mn.z, mx.z)};
    }
    constexpr bool operator==(const Bounds&) const = default;
};

} // namespace engine
