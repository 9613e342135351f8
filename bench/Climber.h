#pragma once
// Shared by the benchmark programs that climb a mode's course.
#include "engine/math/Vec2.h"
#include "play/ColorBall.h"
#include "play/GameControllerPrismhop.h"

// A tap whenever the ball falls back below where it last jumped from: a steady climb.
struct Climber {
    ColorBall* ball;
    float lastTap = 1e9f;
    void step() {
        const engine::Vec3 p = ball->getPosition();
        if (ball->getVelocity().y <= 0.0f && p.y <= lastTap + 0.6f) {
            GameControllerPrismhop::instance->tapStart(engine::Vec2{270.0f, 400.0f});
            lastTap = p.y;
        }
    }
};
