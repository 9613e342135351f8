#pragma once
#include <cstdint>

#include "engine/physics/Collider2D.h"

namespace engine {

enum class CapsuleDirection2D : int32_t { Vertical = 0, Horizontal = 1 };

// A capsule of `size` (the whole width and height) centred on the offset: two half circles joined by a
// rectangle along `direction`. When the length is not more than the width it is a circle.
class CapsuleCollider2D : public Collider2D {
public:
    Vec2 size() const { return mSize; }
    void setSize(Vec2 size);
    CapsuleDirection2D direction() const { return mDirection; }
    void setDirection(CapsuleDirection2D direction);

    template <class F> static void fields(F& f) {
        Collider2D::fields(f);
        f.template property<Vec2>("size", &CapsuleCollider2D::size, &CapsuleCollider2D::setSize);
        f.template property<CapsuleDirection2D>("direction", &CapsuleCollider2D::direction,
                                                &CapsuleCollider2D::setDirection);
    }

protected:
    std::string validateShape() const override;
    void buildShapes(const Affine2& toBody, std::vector<ColliderShape>& out) const override;

private:
    Vec2 mSize{0.5f, 1.0f};
    CapsuleDirection2D mDirection = CapsuleDirection2D::Vertical;
};

} // namespace engine
