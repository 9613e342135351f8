/*
 * Ends the level on contact, as completed for a ball or as failed for a racer with
 * triggerLevelFail set. The controller is taken once, in start.
 */
#include "items/TriggerEndGoal.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Collider2D.h"
#include "items/RacerBall.h"
#include "items/ZoneContact.h"
#include "obstacles/IColorBall.h"
#include "obstacles/IGameControllerDelegate.h"

ENGINE_REGISTER_COMPONENT(TriggerEndGoal);

void TriggerEndGoal::start() {
    gameDelegate = IGameControllerDelegate::activeGameController.get();
}

void TriggerEndGoal::onTriggerEnter2D(engine::Collider2D* other) {
    if (IColorBall* ball = ZoneContact::ballOf(other)) {
        // The boost does not depend on a controller being present.
        if (addBoost)
            ball->addBoost();
        if (gameDelegate)
            gameDelegate->levelComplete(ball, summaryDelayTime, this);
        // Returning here keeps one contact from both completing and failing the level.
        return;
    }
    auto* racer = other ? other->getComponent<RacerBall>() : nullptr;
    if (racer && racer->triggerLevelFail && gameDelegate)
        gameDelegate->levelFailed();
}
