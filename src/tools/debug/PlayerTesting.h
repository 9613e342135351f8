#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vec3.h"

// Lets the mouse drag its object about the scene: press on the object's collider and move.
class PlayerTesting : public engine::Behaviour {
public:
    engine::Vec3 offset; // object position minus the pointer's world point at the press

    template <class F> static void fields(F&) {}

    void update() override;

private:
    engine::Vec3 pointerWorldPoint() const;
    bool mDragging = false;
};
