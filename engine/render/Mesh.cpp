/*
 * Empties a mesh's arrays and measures the box round its vertices, counting those that no triangle
 * uses; without vertices the box is a default Bounds.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

namespace engine {

void Mesh::clear() {
    vertices.clear();
    normals.clear();
    uv.clear();
    colors.clear();
    triangles.clear();
}

Bounds Mesh::bounds() const {
    if (vertices.empty())
        return {};
    Vec3 mn = vertices[0], mx = vertices[0];
    for (const Vec3& p : vertices) {
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y), std::min(mn.z, p.z)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y), std::max(mx.z, p.z)};
    }
    return Bounds::minMax(mn, mx);
}

} // namespace engine
