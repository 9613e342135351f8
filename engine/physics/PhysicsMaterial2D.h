#pragma once
#include <memory>

#include "engine/core/Assets.h"

namespace engine {

// Surface of a collider: friction and bounciness. Shared by the colliders that name it, either as an
// asset ({"asset": "physics/bouncy.json"}, a JSON object of the two values) or written inline in a
// template ({"friction": 0, "bounciness": 1}).
class PhysicsMaterial2D : public Asset {
public:
    static constexpr float DefaultFriction = 0.4f;
    static constexpr float DefaultBounciness = 0.0f;

    PhysicsMaterial2D() = default;
    PhysicsMaterial2D(float friction, float bounciness) : friction(friction), bounciness(bounciness) {}

    float friction = DefaultFriction;
    float bounciness = DefaultBounciness;

    template <class F> static void fields(F& f) {
        f("friction", &PhysicsMaterial2D::friction);
        f("bounciness", &PhysicsMaterial2D::bounciness);
    }
};

// A material field reads an asset path or an inline object of values.
template <> struct FieldTraits<std::shared_ptr<PhysicsMaterial2D>> {
    static bool read(const Json& j, std::shared_ptr<PhysicsMaterial2D>& v, ReadContext& ctx);
    static Json write(const std::shared_ptr<PhysicsMaterial2D>& v);
    static void remap(std::shared_ptr<PhysicsMaterial2D>&, const RemapTable&) {}
};

} // namespace engine
