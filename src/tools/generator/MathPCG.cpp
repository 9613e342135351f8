/*
 * Measures point sets and boxes: centroids, extents, containment, overlap and distances, with no
 * state between calls. A box built from points takes only its size from them, while its place
 * comes from the caller. The containment tests read a box's x and y as its middle, but the overlap
 * test does not, so a box made for one has to be shifted by half its size for the other.
 */
#include "tools/generator/MathPCG.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace ProceduralGeneration::Math {

engine::Vec2 MathPCG::GetCentroid(const std::vector<engine::Vec2>& points) {
    if (points.empty())
        return {};
    float x = 0.0f, y = 0.0f;
    for (const auto& p : points) {
        x += p.x;
        y += p.y;
    }
    const auto n = static_cast<float>(points.size());
    return {x / n, y / n};
}

MathPCG::AxisAlignedBoundingBox MathPCG::GetAxisAlignedBoundingBox(engine::Vec2 position,
                                                                   const std::vector<engine::Vec2>& points) {
    if (points.empty())
        return {};
    // The bounds start reversed so that the first point replaces all four, which holds for
    // coordinates between -10000 and 10000.
    float minX = 10000.0f, minY = 10000.0f, maxX = -10000.0f, maxY = -10000.0f;
    for (const auto& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Points (1, 2) and (4, 8) give a box 3 wide and 6 high around position, even where position
    // is not their middle.
    return {position.x, position.y, std::max(0.0f, maxX - minX), std::max(0.0f, maxY - minY)};
}

int MathPCG::PointCountInsideAABB(const AxisAlignedBoundingBox& box,
                                  const std::vector<engine::Vec2>& points) {
    return static_cast<int>(std::count_if(points.begin(), points.end(),
                                          [&](engine::Vec2 p) { return IsPointInsideAABB(box, p); }));
}

bool MathPCG::IsPointInsideAABB(const AxisAlignedBoundingBox& box, engine::Vec2 point) {
    // A box at (2, 2), 4 wide and 2 high, covers x from 0 to 4 and y from 1 to 3, so the point (4,
    // 3) is still inside.
    return box.x - box.width / 2 <= point.x && point.x <= box.x + box.width / 2 &&
           box.y - box.height / 2 <= point.y && point.y <= box.y + box.height / 2;
}

bool MathPCG::IsAABBColliding(const AxisAlignedBoundingBox& box1, const AxisAlignedBoundingBox& box2) {
    // The boxes must overlap on both axes. The comparisons are strict, so boxes that only touch do
    // not collide: with x 0 and 2, both 2 wide, 2 < 0 + 2 fails.
    return box1.x < box2.x + box2.width && box2.y < box1.y + box1.height && box2.x < box1.x + box1.width &&
           box1.y < box2.y + box2.height;
}

float MathPCG::GetMeanDistance(engine::Vec2 point, const std::vector<engine::Vec2>& points) {
    if (points.empty())
        return 0.0f;
    // A point that is itself in the list adds 0 yet still counts in the divisor: (0, 0) against
    // (0, 0) and (3, 4) gives 2.5.
    float sum = 0.0f;
    for (const auto& p : points)
        sum += GetDistance(point, p);
    return sum / static_cast<float>(points.size());
}

float MathPCG::GetDistance(const std::vector<float>& p1, const std::vector<float>& p2) {
    if (p1.size() != p2.size()) {
        engine::Log::error("GetDistance(float[], float[]) requires input arrays to be of equal length");
        // No real distance is negative, so a caller can tell this value from a result; two empty
        // vectors pass the check and give 0.
        return -1.0f;
    }
    float sum = 0.0f;
    for (size_t i = 0; i < p1.size(); ++i)
        sum += (p1[i] - p2[i]) * (p1[i] - p2[i]);
    // Unlike MathML::GetDistance this takes the root: (0, 0) and (3, 4) give 5 here and 25 there,
    // so thresholds do not carry over.
    return std::sqrt(sum);
}

float MathPCG::GetDistance(engine::Vec3 p1, engine::Vec3 p2) {
    const float dx = p1.x - p2.x, dy = p1.y - p2.y, dz = p1.z - p2.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

float MathPCG::GetDistance(engine::Vec2 p1, engine::Vec2 p2) {
    const float dx = p1.x - p2.x, dy = p1.y - p2.y;
    return std::sqrt(dx * dx + dy * dy);
}

float MathPCG::GetDistance(float f1, float f2) {
    return std::fabs(f1 - f2);
}

} // namespace ProceduralGeneration::Math
