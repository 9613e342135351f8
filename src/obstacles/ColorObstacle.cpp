#include "obstacles/ColorObstacle.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Collider2D.h"
#include "levels/LevelItem.h"
#include "play/ColorBall.h"
#include "play/GameController.h"

ENGINE_REGISTER_COMPONENT(ColorObstacle);

void ColorObstacle::onEnable() {
    if (!itemParent)
        itemParent = getComponentInParent<LevelItem>();
}

void ColorObstacle::start() {
    gameDelegate = GameController::activeGameController.get();
}

void ColorObstacle::onTriggerEnter2D(engine::Collider2D* other) {
    if (!enabled() || !other || !gameDelegate)
        return;
    auto* ball = other->getComponent<ColorBall>();
    if (!ball || ball->colorType == colorType)
        return;
    if (colorType == ColorModel::Preset::Kill)
        gameDelegate->hitKill(ball, other->gameObject());
    else
        gameDelegate->hitObstacle(ball, itemParent.get());
}
