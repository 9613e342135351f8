/*
 * Starts a one-way flight when enabled; without a target the object stays put and is not
 * destroyed.
 */
#include "screens/MoveTo.h"

#include "engine/core/ComponentRegistry.h"
#include "framework/RandomModel.h"

ENGINE_REGISTER_COMPONENT(MoveTo);

void MoveTo::onEnable() {
    if (!targetObject)
        return;
    const float duration = RandomModel::Range(durationRange.x, durationRange.y);
    const float delay = RandomModel::Range(delayRange.x, delayRange.y);
    // The target's position is read once, so later movement of the target is not followed.
    startRoutine(Anim::move(transform(), transform()->position(), targetObject->transform()->position(),
                            duration, delay, moveMode, [this] { engine::destroy(gameObject()); }));
}
