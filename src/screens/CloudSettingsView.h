#pragma once
#include <vector>

#include "engine/core/GameObject.h"

// The cloud sync switch of the settings panel. It shows the player's stored choice and changes it
// only when the player taps it: opening the settings leaves it as it was.
class CloudSettingsView : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> cloudOnParents, cloudOffParents;

    template <class F> static void fields(F& f) {
        f("cloudOnParents", &CloudSettingsView::cloudOnParents);
        f("cloudOffParents", &CloudSettingsView::cloudOffParents);
    }

    void onEnable() override;
    void toggleEnableCloud();
    void updateFromModel();
};
