#pragma once
#include <limits>

#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

// The game's critically damped smoothing step, shared by the camera, the ball's drag steering and
// side push, and the target followers. Unlike the engine's smoothDamp it leaves a zero velocity (not
// 0 / dt) when it lands on the goal, so a paused channel (dt 0) never turns the state into NaN.
class SmoothDamp {
public:
    static constexpr float NoLimit = std::numeric_limits<float>::infinity();

    // Moves x toward goal with velocity state v, smooth time s (at least 0.0001), speed limit m.
    static float step(float x, float goal, float& v, float s, float m, float dt);
    // Component-wise, with the change clamped by length and the overshoot judged along the move.
    static engine::Vec2 step(engine::Vec2 x, engine::Vec2 goal, engine::Vec2& v, float s, float m, float dt);
    static engine::Vec3 step(engine::Vec3 x, engine::Vec3 goal, engine::Vec3& v, float s, float m, float dt);
    // An angle in degrees, taking the shortest way round to the target.
    static float angle(float x, float target, float& v, float s, float m, float dt);
};
