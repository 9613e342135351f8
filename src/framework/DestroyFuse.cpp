/*
 * Runs a routine that sleeps until stopAt and then destroys the object, checking again after each
 * wait because a later playFor may have moved the deadline.
 */
#include "framework/DestroyFuse.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"

ENGINE_REGISTER_COMPONENT(DestroyFuse);

void DestroyFuse::playFor(float seconds) {
    stopAt = engine::Time::timeSinceLevelLoad() + seconds;
    startRoutine(fuse());
}

engine::Routine DestroyFuse::fuse() {
    while (engine::Time::timeSinceLevelLoad() < stopAt)
        co_await engine::wait(stopAt - engine::Time::timeSinceLevelLoad());
    engine::destroy(gameObject());
}
