#pragma once
#include "audio/ModeMusicData.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "framework/AppModel.h"

class MasterAudioModel;

// Keeps the application's music playing across scenes on its persistent object: starts it once after
// a delay, resumes it whenever the home screen is entered and cross-fades the track to the active
// mode's music on every mode change. The first one made stays; later ones remove themselves.
class AudioController : public engine::Behaviour {
public:
    static inline engine::Ref<AudioController> instance;

    engine::Ref<MasterAudioModel> audioModel;
    // Seconds before the first start of the music; negative: no automatic start.
    float musicDelay = 0.0f;
    ModeMusicData _musicData;
    engine::RoutineHandle _audioSwitchRoutine;

    template <class F> static void fields(F& f) {
        f("audioModel", &AudioController::audioModel);
        f("musicDelay", &AudioController::musicDelay);
        f("_musicData", &AudioController::_musicData);
    }

    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    void PlayMusic();
    // The master track takes over again after a mode's own music.
    void normalMusic();
    void overrideMusic(engine::AudioSource* src);
    void PauseMusic();
    void ResumeMusic();
    void OnModeChange(AppModel::Mode newMode);

private:
    engine::Routine startMusicAfterDelay();
    engine::Routine switchTrack(std::shared_ptr<engine::AudioClip> clip);
    int mSceneLoadedToken = -1;
};
