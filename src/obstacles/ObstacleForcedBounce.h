#pragma once
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/math/Vec3.h"

// A part that forces a sliding ball to bounce in a fixed direction of its own axes.
class ObstacleForcedBounce : public engine::Behaviour {
public:
    enum class Axis : int32_t { Up = 0, Down = 1, Left = 2, Right = 3 };

    Axis bounceAxis = Axis::Up;

    template <class F> static void fields(F& f) { f("bounceAxis", &ObstacleForcedBounce::bounceAxis); }

    // The forced direction; any other axis value gives (startDir.x, startDir.y, 0).
    engine::Vec3 getBounceDir(engine::Vec3 startDir);
};
