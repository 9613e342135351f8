/*
 * Keeps an open chain of points and turns it into one Box2D-ready edge per consecutive pair for
 * the collider base class. Replacing the points notifies the base through shapeChanged, while the
 * validation and build overrides only read them.
 */
#include "engine/physics/EdgeCollider2D.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(EdgeCollider2D);

void EdgeCollider2D::setPoints(std::vector<Vec2> points) {
    mPoints = std::move(points);
    shapeChanged();
}

// Returns the reason the points can't be used, or an empty string when they can. Comparing each
// point with the first is enough: if none differs from it, all are equal. With zero or one point
// the loop never runs, so the final message is returned.
std::string EdgeCollider2D::validateShape() const {
    for (Vec2 p : mPoints)
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return "a point is not a number";
    for (size_t i = 1; i < mPoints.size(); ++i)
        if (mPoints[i] != mPoints[0])
            return {};
    return "fewer than two distinct points";
}

void EdgeCollider2D::buildShapes(const Affine2& toBody, std::vector<ColliderShape>& out) const {
    for (size_t i = 1; i < mPoints.size(); ++i) {
        ColliderShape s;
        s.kind = ColliderShape::Kind::Edge;
        s.count = 2;
        // The offset is added before toBody, so it is transformed along with the points.
        s.vertices[0] = toBody.apply(mPoints[i - 1] + offset());
        s.vertices[1] = toBody.apply(mPoints[i] + offset());
        // Length is tested after the transform, so both repeated points and segments collapsed by
        // it are dropped. For example, (0,0), (0,0), (1,0) under an identity transform yields one
        // edge, not two.
        if ((s.vertices[1] - s.vertices[0]).sqrMagnitude() > 0.0f)
            out.push_back(s);
    }
}

} // namespace engine
