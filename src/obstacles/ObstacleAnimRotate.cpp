/*
 * Turns the part to an eased angle, then holds it for skipFrames updates; with 2, every third
 * update writes.
 */
#include "obstacles/ObstacleAnimRotate.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Rigidbody2D.h"

ENGINE_REGISTER_COMPONENT(ObstacleAnimRotate);

void ObstacleAnimRotate::applyUpdate() {
    if (framesToSkip > 0) {
        --framesToSkip;
        return;
    }
    framesToSkip = skipFrames;
    const float z = updateVectorLocalTime(animMin, animMax, cycleTimeOffset).z;
    setLocalTurn(transform(), z);
}

void ObstacleAnimRotate::reset() {
    framesToSkip = 0;
    // Drops whole turns while keeping the facing: 725 becomes 5.
    if (mRB2D)
        mRB2D->setRotation(std::fmod(mRB2D->rotation(), 360.0f));
    ObstacleAnimBase::reset();
}
