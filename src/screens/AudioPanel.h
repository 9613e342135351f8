#pragma once
#include <vector>

#include "engine/core/GameObject.h"

// Told when the sound settings panel opens and closes.
class IAudioPanelDelegate {
public:
    virtual ~IAudioPanelDelegate() = default;
    virtual void audioPanelShown() = 0;
    virtual void audioPanelHidden() = 0;
};

// The sound settings panel: shows which sounds are on through pairs of "on" and "off" objects.
class AudioPanel : public engine::Behaviour {
public:
    engine::Ref<IAudioPanelDelegate> panelDelegate;
    engine::Ref<engine::GameObject> panelWindow;
    std::vector<engine::Ref<engine::GameObject>> audioOnParents, audioOffParents;
    std::vector<engine::Ref<engine::GameObject>> musicOnParents, musicOffParents;
    std::vector<engine::Ref<engine::GameObject>> hapticOnParents, hapticOffParents;
    bool childPanelUp = false;

    template <class F> static void fields(F& f) {
        f("panelWindow", &AudioPanel::panelWindow);
        f("audioOnParents", &AudioPanel::audioOnParents);
        f("audioOffParents", &AudioPanel::audioOffParents);
        f("musicOnParents", &AudioPanel::musicOnParents);
        f("musicOffParents", &AudioPanel::musicOffParents);
        f("hapticOnParents", &AudioPanel::hapticOnParents);
        f("hapticOffParents", &AudioPanel::hapticOffParents);
    }

    void start() override;
    void init(IAudioPanelDelegate* delegate, bool hidden);
    void updateFromModel();
};
