/*
 * Start launches a routine that waits delayTime seconds without holding up the frame, then plays
 * the sound.
 */
#include "screens/HackyDelayedBling.h"

#include "audio/MasterAudioModel.h"
#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(HackyDelayedBling);

void HackyDelayedBling::start() {
    startRoutine(bling());
}

engine::Routine HackyDelayedBling::bling() {
    co_await engine::wait(delayTime);
    MasterAudioModel::playCollection();
}
