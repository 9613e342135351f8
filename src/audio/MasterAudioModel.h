#pragma once
#include <memory>
#include <vector>

#include "audio/AudioModel.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "services/RemoteConfigData.h"

// The application's own sound set, on the persistent music object: the button tap every screen and
// dialog plays, the reward collection sound and the music track. The music is muted while an advert
// plays, without touching the stored music switch.
class MasterAudioModel : public AudioModel {
public:
    // The first master sound set made.
    static inline engine::Ref<MasterAudioModel> instance;

    engine::Ref<engine::AudioSource> buttonTap;
    engine::Ref<engine::AudioSource> music;
    engine::Ref<engine::AudioSource> collection;
    std::vector<std::shared_ptr<engine::AudioClip>> _musicClips;
    // The music switch as it was when an advert began.
    bool _localAudioState = true;

    template <class F> static void fields(F& f) {
        AudioModel::fields(f);
        f("buttonTap", &MasterAudioModel::buttonTap);
        f("music", &MasterAudioModel::music);
        f("collection", &MasterAudioModel::collection);
        f("_musicClips", &MasterAudioModel::_musicClips);
    }

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    // Gives the music source the remotely chosen track of _musicClips.
    void UpdateTrack();

    // Each plays its sound when a master sound set exists.
    static void playButtonTap();
    static void playCollection();

private:
    void advertShown();
    void advertGone();
};
