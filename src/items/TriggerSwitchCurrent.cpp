/*
 * Relays the ball's entry and exit to the delegate. A contact is dropped, not queued, if the zone
 * is disabled or no delegate is set.
 */
#include "items/TriggerSwitchCurrent.h"

#include "engine/core/ComponentRegistry.h"
#include "items/ZoneContact.h"

ENGINE_REGISTER_COMPONENT(TriggerSwitchCurrent);

// Passing null silences the zones in the live set, since both contact handlers test the delegate.
void TriggerSwitchCurrent::setAllDelegates(ICurrentFlowGameDelegate* handler) {
    ActiveTriggers::forEach([handler](TriggerSwitchCurrent* t) { t->gameDelegate = handler; });
}

void TriggerSwitchCurrent::onTriggerEnter2D(engine::Collider2D* other) {
    IColorBall* ball = ZoneContact::ballOf(other);
    if (enabled() && ball && gameDelegate)
        gameDelegate->ballEnteredCurrentFlow(ball, this);
}

void TriggerSwitchCurrent::onTriggerExit2D(engine::Collider2D* other) {
    IColorBall* ball = ZoneContact::ballOf(other);
    if (enabled() && ball && gameDelegate)
        gameDelegate->ballExitedCurrentFlow(ball, this);
}
