#pragma once
#include "engine/physics/Collider2D.h"

namespace engine {

// A rectangle of `size` centred on the offset; under a sheared transform it becomes a parallelogram.
class BoxCollider2D : public Collider2D {
public:
    Vec2 size() const { return mSize; }
    void setSize(Vec2 size);

    template <class F> static void fields(F& f) {
        Collider2D::fields(f);
        f.template property<Vec2>("size", &BoxCollider2D::size, &BoxCollider2D::setSize);
    }

protected:
    std::string validateShape() const override;
    void buildShapes(const Affine2& toBody, std::vector<ColliderShape>& out) const override;

private:
    Vec2 mSize{1.0f, 1.0f};
};

} // namespace engine
