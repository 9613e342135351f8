/*
 * Eases a part's shown z angle toward a target that PerformRotation moves. Enabling starts both
 * angles from the current pose, so there is no gap to close until a drag arrives.
 */
#include "modes/flux/LevelItemSmoothRotation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(LevelItemSmoothRotation);

void LevelItemSmoothRotation::enableInstance() {
    _currentRotation = _nextRotation = transform()->localEulerAngles().z;
    LevelItem::enableInstance();
}

void LevelItemSmoothRotation::ManagedFixedUpdate() {
    LevelItem::ManagedFixedUpdate();
    UpdateInertiaRotation();
}

void LevelItemSmoothRotation::UpdateInertiaRotation() {
    const float gap = _nextRotation - _currentRotation;
    const float larger = std::max(std::fabs(_currentRotation), std::fabs(_nextRotation));
    // The tolerance grows with the angles, about 0.00036 at 360 degrees; its tiny floor still
    // stops the easing when both are 0.
    if (std::fabs(gap) < std::max(1e-6f * larger, 8.0f * std::numeric_limits<float>::min()))
        return;
    // A gap of 90 moves 1.8 degrees, and the next step 1.764.
    _currentRotation += gap * 0.02f;
    showRotation(_currentRotation);
}

void LevelItemSmoothRotation::UpdateRotation() {
    showRotation(_nextRotation);
}

void LevelItemSmoothRotation::showRotation(float degrees) {
    engine::Vec3 angles = transform()->eulerAngles();
    angles.z = degrees;
    transform()->setEulerAngles(angles);
}
