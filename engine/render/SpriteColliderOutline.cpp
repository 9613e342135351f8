// Polygon colliders given no path take the outline of the sprite on their object: a vector shape's
// exact outline (an arc segment's ring piece), an image's hull of opaque texels. Flips mirror it.
#include <algorithm>

#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
namespace {

std::vector<PolygonCollider2D::Path> spriteOutline(const GameObject& go) {
    auto* sr = go.getComponent<SpriteRenderer>();
    if (!sr || !sr->sprite || sr->sprite->isPlaceholder())
        return {};
    std::vector<PolygonCollider2D::Path> paths = sr->sprite->outline();
    if (sr->flipX || sr->flipY) {
        for (auto& path : paths) {
            for (Vec2& p : path)
                p = {sr->flipX ? -p.x : p.x, sr->flipY ? -p.y : p.y};
            // One mirror turns the winding round; keep the paths counter-clockwise.
            if (sr->flipX != sr->flipY)
                std::reverse(path.begin(), path.end());
        }
    }
    return paths;
}

const bool installed = [] {
    PolygonCollider2D::setOutlineProvider(spriteOutline);
    return true;
}();

} // namespace
} // namespace engine
