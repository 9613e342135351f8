/*
 * Gives a circle collider its one circle, moving the centre by the transform and scaling the
 * radius by the larger axis scale: 0.5 under scales 2 and 3 becomes 1.5.
 */
#include "engine/physics/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(CircleCollider2D);

void CircleCollider2D::setRadius(float radius) {
    mRadius = radius;
    shapeChanged();
}

std::string CircleCollider2D::validateShape() const {
    if (!std::isfinite(mRadius))
        return "radius is not a number";
    if (!(mRadius > 0.0f))
        return "radius " + std::to_string(mRadius) + " is not positive";
    return {};
}

void CircleCollider2D::buildShapes(const Affine2& toBody, std::vector<ColliderShape>& out) const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Circle;
    s.center = toBody.apply(offset());
    s.radius = mRadius * std::max(toBody.scaleX(), toBody.scaleY());
    // A radius that scale has brought to zero, or to NaN, fails this test and adds no shape.
    if (s.radius > 0.0f)
        out.push_back(s);
}

} // namespace engine
