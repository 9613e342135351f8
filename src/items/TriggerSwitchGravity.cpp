/*
 * Reports the ball's entry to the gravity delegate, then counts the use and hides the indicator.
 * The count does not block a repeat entry here; the delegate receives the zone and can judge by
 * timesUsed.
 */
#include "items/TriggerSwitchGravity.h"

#include "engine/core/ComponentRegistry.h"
#include "framework/AppModel.h"
#include "items/ActiveModeHandler.h"
#include "items/ZoneContact.h"
#include "obstacles/ILevelItem.h"
#include "playerdata/GameModeModel.h"

ENGINE_REGISTER_COMPONENT(TriggerSwitchGravity);

void TriggerSwitchGravity::setAllDelegates(IGravityGameDelegate* handler) {
    ActiveTriggers::forEach([handler](TriggerSwitchGravity* t) { t->gameDelegate = handler; });
}

void TriggerSwitchGravity::resetUses() {
    timesUsed = 0;
    if (gravityIndicator)
        gravityIndicator->setActive(true);
}

void TriggerSwitchGravity::onEnable() {
    ActiveTriggers::join(this);
    ActiveModeHandler::adoptInto(gameDelegate);
    if (GameModeModel::isEndless(AppModel::ActiveMode()))
        timesUsed = 0;
}

// Disabling also gives the uses back and shows the indicator, so the zone comes back as unused in
// every mode.
void TriggerSwitchGravity::onDisable() {
    ActiveTriggers::leave(this);
    resetUses();
}

void TriggerSwitchGravity::onTriggerEnter2D(engine::Collider2D* other) {
    if (!enabled())
        return;
    // Only the ball uses a zone up: a rock or a ghost passing through leaves it to the ball.
    IColorBall* ball = ZoneContact::ballOf(other);
    if (!ball)
        return;
    if (gameDelegate)
        gameDelegate->ballEnteredGravity(ball, this);
    // Raised after the report, so the delegate sees 0 on the first entry and 1 on the second.
    ++timesUsed;
    if (gravityIndicator)
        gravityIndicator->setActive(false);
}
