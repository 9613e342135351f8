#pragma once
#include <string>
#include <vector>

#include "engine/math/Vec2.h"

namespace engine {

// Splits polygon outlines into convex pieces of at most a given number of vertices, the only shapes the
// physics engine takes. Paths may wind either way; a path inside another is a hole (even-odd nesting),
// as the outline of a ring sprite gives it.
class PolygonDecomposition {
public:
    struct Result {
        std::vector<std::vector<Vec2>> pieces; // convex, counter-clockwise, 3..maxVertices points
        std::vector<std::string> problems;     // paths (or parts) that were left out, and why
    };
    static Result decompose(const std::vector<std::vector<Vec2>>& paths, int maxVertices = 8);
    // The same without the kept results (decompose answers an outline seen before from them).
    static Result decomposeUncached(const std::vector<std::vector<Vec2>>& paths, int maxVertices = 8);

    // The path without repeated, closing and collinear points (within `tolerance`); empty when fewer than
    // three points remain or a point is not finite.
    static std::vector<Vec2> cleanPath(const std::vector<Vec2>& path, float tolerance);
    // A tolerance fit for the path's size.
    static float toleranceFor(const std::vector<Vec2>& path);
    // Positive for counter-clockwise paths.
    static float signedArea(const std::vector<Vec2>& path);
    static bool contains(const std::vector<Vec2>& path, Vec2 p);
    static bool isConvex(const std::vector<Vec2>& path, float tolerance);
};

} // namespace engine
