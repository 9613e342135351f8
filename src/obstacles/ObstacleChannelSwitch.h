#pragma once
#include <vector>

#include "engine/core/GameObject.h"

// Shows its object only while the mode's active channel is one of its channels.
class ObstacleChannelSwitch : public engine::Behaviour {
public:
    std::vector<int> activeChannels;

    // Every switch that exists, hidden ones included, in the order they were made.
    static inline std::vector<engine::Ref<ObstacleChannelSwitch>> ActiveItems;

    template <class F> static void fields(F& f) {
        f("activeChannels", &ObstacleChannelSwitch::activeChannels);
    }

    void awake() override;
    void onDestroy() override;

    void setActiveChannel(int channel);
    static void setAllChannels(int channel);
};
