#pragma once
// Camera-facing ribbons through a list of points, shared by lines and trails. Engine only.
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec3.h"
#include "engine/render/Draw.h"
#include "engine/render/RenderView.h"

namespace engine {
class Texture;

struct StripPoint {
    Vec3 position;
    float width;
    Color color;
};

// Draws the ribbon; `u` runs 0..1 from the first point to the last.
void drawStrip(const RenderView& view, const std::vector<StripPoint>& points, bool loop,
               const Texture* texture, BlendMode blend);

} // namespace engine
