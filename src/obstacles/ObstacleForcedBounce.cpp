/*
 * Turns the chosen axis into a direction of the part's own transform, so a rotated part bounces
 * the ball along its rotated axis.
 */
#include "obstacles/ObstacleForcedBounce.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(ObstacleForcedBounce);

engine::Vec3 ObstacleForcedBounce::getBounceDir(engine::Vec3 startDir) {
    switch (bounceAxis) {
    case Axis::Up:
        return transform()->up();
    case Axis::Down:
        return -transform()->up();
    case Axis::Right:
        return transform()->right();
    case Axis::Left:
        return -transform()->right();
    }
    return {startDir.x, startDir.y, 0.0f};
}
