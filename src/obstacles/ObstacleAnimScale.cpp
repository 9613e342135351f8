/*
 * Writes an eased scale to the transform on each applied update, either from one shared easing or
 * axis by axis.
 */
#include "obstacles/ObstacleAnimScale.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(ObstacleAnimScale);
ENGINE_REGISTER_COMPONENT(ObstacleAnimScaleXYZ);

void ObstacleAnimScale::applyUpdate() {
    transform()->setLocalScale(updateVectorLocalTime(animMin, animMax, cycleTimeOffset));
}

void ObstacleAnimScaleXYZ::applyUpdate() {
    if (!mTransform)
        mTransform = transform();
    const float x = updateScalarLocalTime(animationCurve, animMin.x, animMax.x, cycleTimeOffset);
    // Both ends of the z range default to 0 in this class, so a part that needs depth must set
    // them.
    const float y = updateScalarLocalTimeSecondary(animCurveY, animMin.y, animMax.y, cycleTimeOffset);
    const float z = updateScalarLocalTimeSecondary(animCurveZ, animMin.z, animMax.z, cycleTimeOffset);
    mTransform->setLocalScale({x, y, z});
}
