/*
 * Funnels trigger and collision contacts into one boost step, which spends a single-use zone,
 * reports to the delegate if there is one, and then arms the ball.
 */
#include "items/TriggerBoostPower.h"

#include "engine/core/ComponentRegistry.h"
#include "items/ZoneContact.h"
#include "obstacles/IColorBall.h"

ENGINE_REGISTER_COMPONENT(TriggerBoostPower);

void TriggerBoostPower::setAllDelegates(IBoostGameDelegate* handler) {
    ActiveTriggers::forEach([handler](TriggerBoostPower* t) { t->gameDelegate = handler; });
}

// A zone outside the live set at this moment keeps its spent state, since disabling takes it out.
void TriggerBoostPower::resetAll() {
    ActiveTriggers::forEach([](TriggerBoostPower* t) { t->resetBoost(); });
}

void TriggerBoostPower::onTriggerEnter2D(engine::Collider2D* other) {
    boost(ZoneContact::ballOf(other));
}

void TriggerBoostPower::onCollisionEnter2D(const engine::Collision2D& collision) {
    boost(ZoneContact::ballOf(collision));
}

void TriggerBoostPower::boost(IColorBall* ball) {
    if (!boostReady || !ball)
        return;
    // Spent before the delegate runs, so a contact raised from inside that call finds the zone
    // already used.
    if (disableOnUse)
        boostReady = false;
    if (gameDelegate)
        gameDelegate->ballEnteredBoost(ball, gameObject());
    ball->addBoost();
}
