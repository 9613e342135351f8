/*
 * Decides when music starts, pauses and changes track, and leaves the playing and fading to
 * audioModel. awake settles which object stays, start loads the stored settings and begins the
 * delayed start, and between onEnable and onDisable mode changes and scene loads are listened to.
 * A mode change ends in switchTrack, which swaps the clip of the one master source between a pause
 * and a resume.
 */
#include "audio/AudioController.h"

#include "audio/MasterAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "framework/GameplayEvents.h"

ENGINE_REGISTER_COMPONENT(AudioController);

void AudioController::awake() {
    if (instance && instance.get() != this) {
        // The whole game object goes, not just this component.
        engine::destroy(gameObject());
        return;
    }
    instance = this;
}

void AudioController::onDestroy() {
    // A duplicate that is being destroyed must not clear the reference to the one that stays.
    if (instance.get() == this)
        instance = nullptr;
}

void AudioController::start() {
    engine::dontDestroyOnLoad(gameObject());
    // Loaded before the music is started, so that its first fade already aims at the stored
    // volume.
    AudioModel::loadSettings();
    if (musicDelay >= 0.0f)
        startRoutine(startMusicAfterDelay());
}

void AudioController::onEnable() {
    GameplayEvents::OnModeChange.add<&AudioController::OnModeChange>(this);
    mSceneLoadedToken = engine::SceneManager::addSceneLoadedListener([this](engine::Scene& scene) {
        if (scene.name() == AppModel::HomeScene())
            ResumeMusic();
    });
}

void AudioController::onDisable() {
    GameplayEvents::OnModeChange.remove<&AudioController::OnModeChange>(this);
    engine::SceneManager::removeSceneLoadedListener(mSceneLoadedToken);
    mSceneLoadedToken = -1;
}

engine::Routine AudioController::startMusicAfterDelay() {
    co_await engine::wait(musicDelay);
    // Checked after the wait, as the model can go away in the meantime.
    if (audioModel)
        audioModel->PlayMusic(audioModel->music.get(), true, false);
}

void AudioController::PlayMusic() {
    if (audioModel)
        audioModel->PlayMusic(audioModel->music.get(), true, false);
}

// Without a forced restart this does nothing while the master track is already the active one.
void AudioController::normalMusic() {
    if (audioModel)
        audioModel->PlayMusic(audioModel->music.get(), false, false);
}

void AudioController::overrideMusic(engine::AudioSource* src) {
    if (audioModel)
        audioModel->PlayMusic(src, true, true);
}

void AudioController::PauseMusic() {
    if (audioModel)
        audioModel->PauseMusic(true);
}

void AudioController::ResumeMusic() {
    if (audioModel)
        audioModel->ResumeMusic(true);
}

void AudioController::OnModeChange(AppModel::Mode newMode) {
    if (!audioModel || !audioModel->music)
        return;
    std::shared_ptr<engine::AudioClip> clip = _musicData.GetAudioByMode(newMode);
    // A mode without music of its own keeps the current clip, so the comparison below ends the
    // call.
    if (!clip)
        clip = audioModel->music->clip;
    if (clip == audioModel->music->clip)
        return;
    // Drops a switch still waiting for its pause, so that it cannot put in its older clip after
    // this one.
    if (_audioSwitchRoutine)
        stopRoutine(_audioSwitchRoutine);
    _audioSwitchRoutine = startRoutine(switchTrack(std::move(clip)));
}

engine::Routine AudioController::switchTrack(std::shared_ptr<engine::AudioClip> clip) {
    PauseMusic();
    co_await engine::wait(audioModel ? audioModel->musicFadeIn : 0.0f);
    if (!audioModel || !audioModel->music)
        co_return;
    audioModel->music->clip = std::move(clip);
    co_await engine::nextFrame();
    ResumeMusic();
}
