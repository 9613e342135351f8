#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

// Told when the sound settings panel opens and closes.
class IAudioPanelDelegate {
public:
    virtual ~IAudioPanelDelegate() = default;
    virtual void audioPanelShown() = 0;
    virtual void audioPanelHidden() = 0;
};

// The sound settings panel: switches sound effects, music and vibration and sets the two volumes,
// showing each switch through a pair of "on" and "off" objects and each volume on a slider with a
// percentage label. The settings button toggles it.
class AudioPanel : public engine::Behaviour {
public:
    engine::Ref<IAudioPanelDelegate> panelDelegate;
    engine::Ref<engine::GameObject> panelWindow;
    std::vector<engine::Ref<engine::GameObject>> audioOnParents, audioOffParents;
    std::vector<engine::Ref<engine::GameObject>> musicOnParents, musicOffParents;
    std::vector<engine::Ref<engine::GameObject>> hapticOnParents, hapticOffParents;
    engine::Ref<engine::Slider> audioSlider, musicSlider;
    engine::Ref<engine::Text> audioLabel, musicLabel;
    bool childPanelUp = false;
    float volumeStep = 0.01f;

    template <class F> static void fields(F& f) {
        f("panelWindow", &AudioPanel::panelWindow);
        f("audioOnParents", &AudioPanel::audioOnParents);
        f("audioOffParents", &AudioPanel::audioOffParents);
        f("musicOnParents", &AudioPanel::musicOnParents);
        f("musicOffParents", &AudioPanel::musicOffParents);
        f("hapticOnParents", &AudioPanel::hapticOnParents);
        f("hapticOffParents", &AudioPanel::hapticOffParents);
        f("audioSlider", &AudioPanel::audioSlider);
        f("musicSlider", &AudioPanel::musicSlider);
        f("audioLabel", &AudioPanel::audioLabel);
        f("musicLabel", &AudioPanel::musicLabel);
        f("volumeStep", &AudioPanel::volumeStep);
    }

    void start() override;
    void onEnable() override;
    void onDisable() override;
    // The back key closes the panel, as it closes the dialogs.
    void update() override;
    // An open panel (or one the back key closed this frame) has the back key: the dialog or game
    // under it lets that press be.
    static bool holdsBackKey();
    void init(IAudioPanelDelegate* delegate, bool hidden);
    // Opens the panel, or closes it when it is open.
    void show();
    void hide();
    void toggleAudio();
    void toggleMusic();
    void toggleHaptic();
    void setVolumeAudio(float value);
    void setVolumeMusic(float value);
    // The held minus and plus buttons beside the sliders: a step each click, held within 0..1.
    void stepVolumeAudio(float by);
    void stepVolumeMusic(float by);
    void stepVolumeAudioDown() { stepVolumeAudio(-volumeStep); }
    void stepVolumeAudioUp() { stepVolumeAudio(volumeStep); }
    void stepVolumeMusicDown() { stepVolumeMusic(-volumeStep); }
    void stepVolumeMusicUp() { stepVolumeMusic(volumeStep); }
    void updateFromModel();

private:
    static inline int sOpenPanels = 0;
    static inline uint64_t sClosedByBackFrame = UINT64_MAX;
    // The press that opened the panel must be released before a press closes it.
    bool mBackArmed = false;
};
