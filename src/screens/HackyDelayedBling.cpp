#include "screens/HackyDelayedBling.h"

#include "engine/core/ComponentRegistry.h"
#include "screens/MasterAudioModel.h"

ENGINE_REGISTER_COMPONENT(HackyDelayedBling);

void HackyDelayedBling::start() {
    startRoutine(bling());
}

engine::Routine HackyDelayedBling::bling() {
    co_await engine::wait(delayTime);
    MasterAudioModel::playCollection();
}
