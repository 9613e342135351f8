#include "items/JumpTrigger.h"

#include "engine/core/ComponentRegistry.h"
#include "items/TriggerAnimate.h"
#include "items/ZoneContact.h"

ENGINE_REGISTER_COMPONENT(JumpTrigger);

void JumpTrigger::triggerAll() {
    // Playing activates objects, which may enable further triggers; the walk goes over a copy.
    ActiveJumpTriggerSet::forEach([](JumpTrigger* t) { t->play(); });
}

void JumpTrigger::play() {
    if (inTriggerOnly && !inTrigger)
        return;
    TriggerAnimate::fire(lastTriggerFrame, animObjs, spawners, activateObjects);
}

void JumpTrigger::onTriggerEnter2D(engine::Collider2D* other) {
    if (enabled() && ZoneContact::ballOf(other))
        inTrigger = true;
}

void JumpTrigger::onTriggerExit2D(engine::Collider2D*) {
    inTrigger = false;
}
