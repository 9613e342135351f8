// Finger drags: steering while bouncing, the target of the drag slide and the ski.
#include "engine/physics/Rigidbody2D.h"
#include "play/ColorBall.h"
#include "stage/PrismhopCamera.h"

using engine::Vec2;
using engine::Vec3;

bool ColorBall::dragStart(Vec2 inputPos) {
    dragStep(inputPos);
    return true;
}

bool ColorBall::dragUpdate(Vec2 inputPos) {
    dragStep(inputPos);
    return true;
}

void ColorBall::dragEnd(Vec2 inputPos) {
    dragStep(inputPos);
}

// Every drag event ends here. Bouncing steers at once through updateDragVelX, while DragSlide and
// Ski only store the world point as their target.
void ColorBall::dragStep(Vec2 inputPos) {
    if (state != BallState::Bouncing && state != BallState::DragSlide && state != BallState::Ski)
        return;
    // Without a camera the screen position cannot be turned into a world point, so the drag is
    // dropped.
    if (!PrismhopCamera::instance)
        return;
    lastPosition = mRB->position();
    const Vec3 world = PrismhopCamera::instance->worldPos(inputPos);
    if (state == BallState::Bouncing)
        updateDragVelX(world, maxBounceSpeed);
    else
        lastDragWorldPos = world;
}
