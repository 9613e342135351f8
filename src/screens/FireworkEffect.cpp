/*
 * Takes balls from the FX pool and throws them from one point, giving each a colour, an optional
 * scale and a random velocity; without an FX instance nothing happens.
 */
#include "screens/FireworkEffect.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/RandomModel.h"
#include "screens/FX.h"

ENGINE_REGISTER_COMPONENT(FireworkEffect);

void FireworkEffect::play(engine::Vec3 position, float scaleOverride, int numBalls, bool randomColor) {
    if (!FX::instance)
        return;
    for (int i = 0; i < numBalls; ++i) {
        engine::GameObject* ball = FX::instance->spawnBall(randomColor);
        if (!ball)
            continue;
        if (auto* sprite = ball->getComponent<engine::SpriteRenderer>()) {
            // With randomColor set but no colours listed, the ball keeps the colour it came with.
            if (randomColor && !randomMaterials.empty())
                sprite->color =
                    randomMaterials[RandomModel::Range(0, static_cast<int>(randomMaterials.size()))];
            else if (!randomColor)
                sprite->color = defaultMaterial;
        }
        if (scaleOverride > 0.0f)
            ball->transform()->setLocalScale({scaleOverride, scaleOverride, scaleOverride});
        ball->transform()->setPosition(position);
        if (auto* body = ball->getComponent<engine::Rigidbody2D>()) {
            const float v = RandomModel::Value();
            // One share drives both axes, so x and y rise together: 0.5 of the default range gives
            // (0, 5).
            const engine::Vec3 velocity = forceMin + (forceMax - forceMin) * v;
            body->setVelocity({velocity.x, velocity.y});
        }
    }
}
