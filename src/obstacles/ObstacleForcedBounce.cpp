#include "obstacles/ObstacleForcedBounce.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(ObstacleForcedBounce);

engine::Vec3 ObstacleForcedBounce::getBounceDir(engine::Vec3 startDir) {
    if (!mTransform)
        mTransform = transform();
    switch (bounceAxis) {
    case Axis::Up:
        return mTransform->up();
    case Axis::Down:
        return -mTransform->up();
    case Axis::Right:
        return mTransform->right();
    case Axis::Left:
        return -mTransform->right();
    }
    return {startDir.x, startDir.y, 0.0f};
}
