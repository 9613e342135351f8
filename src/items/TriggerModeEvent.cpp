/*
 * Passes ball contacts to the mode and counts them. Engine entries and direct triggers meet in
 * enter, but single use is enforced differently: a direct trigger checks timesUsed, while an
 * engine entry switches the collider off. Resetting undoes both.
 */
#include "items/TriggerModeEvent.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Collider2D.h"
#include "items/ZoneContact.h"
#include "obstacles/ILevelItem.h"

ENGINE_REGISTER_COMPONENT(TriggerModeEvent);

void TriggerModeEvent::setAllDelegates(IModeEventGameDelegate* handler) {
    ActiveTriggers::forEach([handler](TriggerModeEvent* t) { t->gameDelegate = handler; });
}

void TriggerModeEvent::resetAll() {
    ActiveTriggers::forEach([](TriggerModeEvent* t) { t->reset(); });
}

void TriggerModeEvent::reset() {
    timesUsed = 0;
    if (mCol)
        mCol->setEnabled(true);
}

// References are looked up only while empty, so enabling the zone again keeps those already found.
void TriggerModeEvent::onEnable() {
    ActiveTriggers::join(this);
    if (!itemParent)
        itemParent = gameObject()->getComponentInParent<ILevelItem>(true);
    if (!mCol)
        mCol = getComponent<engine::Collider2D>();
}

void TriggerModeEvent::enter(IColorBall* ball) {
    if (gameDelegate)
        gameDelegate->ballEnteredModeTrigger(ball, this);
    // Counted after the report, so the delegate sees 0 on the first use; the count rises even
    // without a delegate.
    ++timesUsed;
}

void TriggerModeEvent::directBallTrigger(IColorBall* ball) {
    // With disableOnUse set, a second direct trigger is dropped until reset; otherwise each one
    // goes through.
    if (!enabled() || (disableOnUse && timesUsed > 0))
        return;
    enter(ball);
}

void TriggerModeEvent::onTriggerEnter2D(engine::Collider2D* other) {
    if (!enabled() || disableEngineTriggerEvents)
        return;
    if (IColorBall* ball = ZoneContact::ballOf(other))
        enter(ball);
    if (disableOnUse && mCol)
        mCol->setEnabled(false);
}

void TriggerModeEvent::onTriggerExit2D(engine::Collider2D* other) {
    if (!enabled() || disableEngineTriggerEvents)
        return;
    IColorBall* ball = ZoneContact::ballOf(other);
    if (ball && gameDelegate)
        gameDelegate->ballExitedModeTrigger(ball, this);
}
