#pragma once
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "tools/generator/GeneratorData.h"

// The 2D geometry of the generator's obstacle measurements.
namespace ProceduralGeneration::Math {

// Means of no points are 0 (the origin), never a division by zero.
class MathPCG {
public:
    using AxisAlignedBoundingBox = Data::AxisAlignedBoundingBox;

    static engine::Vec2 GetCentroid(const std::vector<engine::Vec2>& points);
    // Centred on position, as wide and high as the points spread.
    static AxisAlignedBoundingBox GetAxisAlignedBoundingBox(engine::Vec2 position,
                                                            const std::vector<engine::Vec2>& points);
    static int PointCountInsideAABB(const AxisAlignedBoundingBox& box,
                                    const std::vector<engine::Vec2>& points);
    // Edges count as inside.
    static bool IsPointInsideAABB(const AxisAlignedBoundingBox& box, engine::Vec2 point);
    // Reads x and y as each box's lower corner.
    static bool IsAABBColliding(const AxisAlignedBoundingBox& box1, const AxisAlignedBoundingBox& box2);
    static float GetMeanDistance(engine::Vec2 point, const std::vector<engine::Vec2>& points);
    // The Euclidean distance; -1 (logged) for vectors of unequal length.
    static float GetDistance(const std::vector<float>& p1, const std::vector<float>& p2);
    static float GetDistance(engine::Vec3 p1, engine::Vec3 p2);
    static float GetDistance(engine::Vec2 p1, engine::Vec2 p2);
    static float GetDistance(float f1, float f2);
};

} // namespace ProceduralGeneration::Math
