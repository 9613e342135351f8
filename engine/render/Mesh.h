#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vec3.h"

namespace engine {

// Triangles built by code (grid obstacles, effects): vertices with optional per-vertex colours, normals
// and texture coordinates, and three vertex indices per triangle. In a document:
//   {"vertices": [[0,0,0], ...], "colors": ["#FF0000", ...], "uv": [[0,0], ...], "triangles": [0,1,2, ...]}
class Mesh {
public:
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<Vec2> uv;
    std::vector<Color> colors;
    std::vector<int32_t> triangles;

    template <class F> static void fields(F& f) {
        f("vertices", &Mesh::vertices);
        f("normals", &Mesh::normals);
        f("uv", &Mesh::uv);
        f("colors", &Mesh::colors);
        f("triangles", &Mesh::triangles);
    }

    void clear();
    int vertexCount() const { return static_cast<int>(vertices.size()); }
    void setVertices(std::vector<Vec3> v) { vertices = std::move(v); }
    void setNormals(std::vector<Vec3> n) { normals = std::move(n); }
    void setUVs(std::vector<Vec2> t) { uv = std::move(t); }
    void setColors(std::vector<Color> c) { colors = std::move(c); }
    void setTriangles(std::vector<int32_t> t) { triangles = std::move(t); }
    // Box around the vertices in the mesh's own space.
    Bounds bounds() const;
};

} // namespace engine
