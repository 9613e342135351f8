/*
 * Clones the ball template under this object, moves it to the start mark if there is one, and
 * gives its body a fixed speed in a random direction. The ball's sprite goes to the home
 * controller, which makes registered sprites transparent while a dialog is up.
 */
#include "screens/HomeBrickBounceView.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/RandomModel.h"
#include "screens/HomeController.h"

ENGINE_REGISTER_COMPONENT(HomeBrickBounceView);

void HomeBrickBounceView::spawnBall() {
    if (!bounceBallPrefab) {
        engine::Log::warning("HomeBrickBounceView has no ball template");
        return;
    }
    engine::GameObject* ball = engine::instantiate(bounceBallPrefab.get(), transform());
    activeBall = ball;
    if (bounceBallStart)
        ball->transform()->setPosition(bounceBallStart->position());
    // Measured from straight up, so every launch heads for the bricks.
    const float degrees = RandomModel::Range(-launchAngle, launchAngle);
    // With the angle taken from vertical, sine gives x and cosine y: 0 degrees at speed 7 is (0,
    // 7), and 45 degrees is about (4.95, 4.95).
    const float a = degrees * static_cast<float>(M_PI) / 180.0f;
    if (auto* body = ball->getComponent<engine::Rigidbody2D>())
        body->setVelocity({launchSpeed * std::sin(a), launchSpeed * std::cos(a)});
    if (auto* sprite = ball->getComponent<engine::SpriteRenderer>())
        if (HomeController::instance)
            HomeController::instance->registerSprite(sprite);
}
