/*
 * Measures an object's bounding box once on enabling and redraws that stored box as a coloured
 * outline at every physics step, so later movement shows only after enabling it again.
 */
#include "tools/generator/AABBTest.h"

#include <sstream>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"

namespace ProceduralGeneration {

ENGINE_REGISTER_COMPONENT(AABBTest);

void AABBTest::onEnable() {
    aabb = helper.GetAxisAlignedBoundingBox(gameObject());
    std::ostringstream line;
    line << "position: " << aabb.x << "," << aabb.y << " width: " << aabb.width << " height: " << aabb.height;
    engine::Log::info(line.str());
}

void AABBTest::fixedUpdate() {
    if (!outline)
        outline = getComponent<engine::LineRenderer>();
    if (!outline)
        return;
    // x and y are the centre of the box: x 2 with width 4 spans 0 to 4.
    const float left = aabb.x - aabb.width / 2, right = aabb.x + aabb.width / 2;
    const float bottom = aabb.y - aabb.height / 2, top = aabb.y + aabb.height / 2;
    // Up the left side, along the top, down the right side and back along the bottom.
    outline->useWorldSpace = true;
    outline->setPositions(
        {{left, bottom, 0}, {left, top, 0}, {right, top, 0}, {right, bottom, 0}, {left, bottom, 0}});
    // Red and green rise together over full blue.
    outline->startColor = outline->endColor = engine::Color{q, q, 1.0f, 1.0f};
    q += 0.01f;
    if (q > 1.0f)
        q = 0.0f;
}

} // namespace ProceduralGeneration
