#include "items/TriggerEndGoal.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Collider2D.h"
#include "play/ColorBall.h"
#include "play/GameController.h"

ENGINE_REGISTER_COMPONENT(TriggerEndGoal);

void TriggerEndGoal::start() {
    if (GameController::activeGameController)
        gameDelegate = static_cast<IGameControllerDelegate*>(GameController::activeGameController.get());
}

void TriggerEndGoal::onTriggerEnter2D(engine::Collider2D* other) {
    if (!other)
        return;
    auto* ball = other->getComponent<ColorBall>();
    if (!ball)
        return;
    if (addBoost)
        ball->addBoost();
    if (gameDelegate)
        gameDelegate->levelComplete(ball, summaryDelayTime, this);
}
