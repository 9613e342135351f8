/*
 * Builds a capsule from simpler shapes: a rectangle between two end points and a circle at each,
 * or a single circle when the end points coincide. The geometry is worked out from the current
 * size and direction on each build, so the setters only store a value and ask for a reshape.
 */
#include "engine/physics/CapsuleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(CapsuleCollider2D);

void CapsuleCollider2D::setSize(Vec2 size) {
    mSize = size;
    shapeChanged();
}

void CapsuleCollider2D::setDirection(CapsuleDirection2D direction) {
    mDirection = direction;
    shapeChanged();
}

std::string CapsuleCollider2D::validateShape() const {
    return validateSize(mSize);
}

void CapsuleCollider2D::buildShapes(const Affine2& toBody, std::vector<ColliderShape>& out) const {
    const bool vertical = mDirection != CapsuleDirection2D::Horizontal;
    const float width = vertical ? mSize.x : mSize.y, length = vertical ? mSize.y : mSize.x;
    const Vec2 along = vertical ? Vec2{0.0f, 1.0f} : Vec2{1.0f, 0.0f};
    const Vec2 across = vertical ? Vec2{1.0f, 0.0f} : Vec2{0.0f, 1.0f};
    // For a vertical size of (0.5, 1), r is 0.25 and the end points lie 0.25 either side of the
    // offset. A length below the width would make half negative, so it is held at zero.
    const float r = width * 0.5f, half = std::max(0.0f, length * 0.5f - r);
    const Vec2 a = toBody.apply(offset() - along * half), b = toBody.apply(offset() + along * half);
    ColliderShape circle;
    circle.kind = ColliderShape::Kind::Circle;
    Vec2 axis = b - a;
    float span = axis.magnitude();
    if (span <= 1e-6f) {
        circle.center = (a + b) * 0.5f;
        circle.radius = r * std::max(toBody.scaleX(), toBody.scaleY());
        if (circle.radius > 0.0f)
            out.push_back(circle);
        return;
    }
    float rw = r * toBody.applyVector(across).magnitude();
    if (!(rw > 0.0f))
        return;
    // The offset is perpendicular to the mapped axis, so this piece stays a rectangle even under
    // shear, as wide as the circles at its ends.
    Vec2 n = Vec2{-axis.y, axis.x} / span * rw;
    ColliderShape box;
    box.kind = ColliderShape::Kind::Polygon;
    box.count = 4;
    box.vertices = {a - n, b - n, b + n, a + n};
    out.push_back(box);
    circle.radius = rw;
    circle.center = a;
    out.push_back(circle);
    circle.center = b;
    out.push_back(circle);
}

} // namespace engine
