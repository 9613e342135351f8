#pragma once
#include "engine/physics/Collider2D.h"

namespace engine {

// A circle around the offset. Under non-uniform scale it takes the larger axis scale.
class CircleCollider2D : public Collider2D {
public:
    float radius() const { return mRadius; }
    void setRadius(float radius);

    template <class F> static void fields(F& f) {
        Collider2D::fields(f);
        f.template property<float>("radius", &CircleCollider2D::radius, &CircleCollider2D::setRadius);
    }

protected:
    std::string validateShape() const override;
    void buildShapes(const Affine2& toBody, std::vector<ColliderShape>& out) const override;

private:
    float mRadius = 0.5f;
};

} // namespace engine
