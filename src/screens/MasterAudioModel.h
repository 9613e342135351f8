#pragma once
#include "engine/audio/AudioSource.h"
#include "screens/AudioModel.h"

// The application's own sound set: the button tap every screen and dialog plays.
class MasterAudioModel : public AudioModel {
public:
    // The first master sound set made.
    static inline engine::Ref<MasterAudioModel> instance;

    engine::Ref<engine::AudioSource> buttonTap;

    template <class F> static void fields(F& f) { f("buttonTap", &MasterAudioModel::buttonTap); }

    void awake() override {
        if (!instance)
            instance = this;
    }

    // Plays the button tap when a master sound set exists.
    static void playButtonTap();
};
