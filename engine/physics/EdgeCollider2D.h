#pragma once
#include <vector>

#include "engine/physics/Collider2D.h"

namespace engine {

// An open chain of line segments through `points` (plus the offset), solid from both sides. Edges collide
// with circles, boxes, capsules and polygons but not with other edges.
class EdgeCollider2D : public Collider2D {
public:
    const std::vector<Vec2>& points() const { return mPoints; }
    void setPoints(std::vector<Vec2> points);
    int edgeCount() const { return mPoints.size() < 2 ? 0 : static_cast<int>(mPoints.size()) - 1; }

    template <class F> static void fields(F& f) {
        Collider2D::fields(f);
        f.template property<std::vector<Vec2>>("points", &EdgeCollider2D::points, &EdgeCollider2D::setPoints);
    }

protected:
    std::string validateShape() const override;
    void buildShapes(const Affine2& toBody, std::vector<ColliderShape>& out) const override;
    bool isSingleShape() const override { return false; }

private:
    std::vector<Vec2> mPoints{{-0.5f, 0.0f}, {0.5f, 0.0f}};
};

} // namespace engine
