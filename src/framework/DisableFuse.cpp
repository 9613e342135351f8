/*
 * Keeps a deadline in level time that a coroutine waits out before deactivating the object, so a
 * new playFor moves the deadline.
 */
#include "framework/DisableFuse.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "framework/Extensions.h"

ENGINE_REGISTER_COMPONENT(DisableFuse);

void DisableFuse::playFor(float seconds) {
    stopAt = engine::Time::timeSinceLevelLoad() + seconds;
    manuallyStopped = false;
    startRoutine(fuse());
}

void DisableFuse::stopFuse() {
    manuallyStopped = true;
    stopAllRoutines();
}

engine::Routine DisableFuse::fuse() {
    // Checks stopAt again after each wait, since playFor may have moved it later meanwhile.
    while (engine::Time::timeSinceLevelLoad() < stopAt)
        co_await engine::wait(stopAt - engine::Time::timeSinceLevelLoad());
    if (!manuallyStopped)
        Extensions::Deactivate(gameObject());
}
