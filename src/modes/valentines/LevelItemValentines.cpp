/*
 * Records the speed once on enabling, so unpausing after the stop at 0 returns to that value, not
 * to a later change.
 */
#include "modes/valentines/LevelItemValentines.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(LevelItemValentines);

void LevelItemValentines::enableInstance() {
    LevelItem::enableInstance();
    baseSpeed = speed;
}

void LevelItemValentines::pauseItem() {
    LevelItem::pauseItem();
    setSpeed(0.0f);
}

void LevelItemValentines::unpauseItem() {
    LevelItem::unpauseItem();
    setSpeed(baseSpeed);
}
