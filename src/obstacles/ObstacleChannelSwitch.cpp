/*
 * Keeps a shared list of the switches from awake to destruction, and shows or hides each one's
 * object when the channel changes.
 */
#include "obstacles/ObstacleChannelSwitch.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/RunScoped.h"

ENGINE_REGISTER_COMPONENT(ObstacleChannelSwitch);

void ObstacleChannelSwitch::awake() {
    ActiveItems.emplace_back(this);
}

void ObstacleChannelSwitch::onDestroy() {
    // Also drops references that have gone dead.
    std::erase_if(ActiveItems,
                  [this](const engine::Ref<ObstacleChannelSwitch>& s) { return !s || s.get() == this; });
}

void ObstacleChannelSwitch::setActiveChannel(int channel) {
    const bool shown =
        std::find(activeChannels.begin(), activeChannels.end(), channel) != activeChannels.end();
    gameObject()->setActive(shown);
}

void ObstacleChannelSwitch::setAllChannels(int channel) {
    // Walks a copy, because switching objects on can run other components' code, and a switch
    // added to ActiveItems meanwhile would break the iteration.
    for (auto& s : std::vector<engine::Ref<ObstacleChannelSwitch>>(ActiveItems))
        if (s)
            s->setActiveChannel(channel);
}

ENGINE_RESET_EACH_RUN(ObstacleChannelSwitch) {
    ObstacleChannelSwitch::ActiveItems.clear();
}
