#pragma once
#include "engine/core/GameObject.h"
#include "engine/math/Vec3.h"

// A moving obstacle part; the walking ball reads its velocity to ride moving platforms.
class ObstacleAnimMove : public engine::Behaviour {
public:
    // World units per second.
    engine::Vec3 velocity;

    engine::Vec3 getVelocity() const { return velocity; }
};
