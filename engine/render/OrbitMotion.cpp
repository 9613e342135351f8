/*
 * Advances an angle by the elapsed share of the period and places the object on a circle in its
 * parent's XY plane.
 */
#include "engine/render/OrbitMotion.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(OrbitMotion);

void OrbitMotion::awake() {
    mCentre = transform()->localPosition();
}

void OrbitMotion::update() {
    if (period == 0.0f)
        return;
    // With a period of 2, half a second adds a quarter turn; wrapping keeps the angle small, so
    // float precision does not fade.
    mAngle = std::fmod(mAngle + Time::deltaTime() / period * 2.0f * Mathf::PI, 2.0f * Mathf::PI);
    transform()->setLocalPosition(mCentre + Vec3{std::cos(mAngle), std::sin(mAngle), 0.0f} * radius);
}

} // namespace engine
