/*
 * Plays the shared tap and collection sounds, picks the music track and mutes music during
 * adverts. Static play functions reach the first sound set through instance and do nothing without
 * one. Advert events arrive through handlers bound while the component is enabled, and two hooks
 * set at static initialisation link it to the dialogs and to the home scene's loading.
 */
#include "audio/MasterAudioModel.h"

#include <algorithm>

#include "audio/AudioController.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "framework/AlertDialog.h"
#include "framework/GameplayEvents.h"
#include "services/RemoteConfigController.h"

ENGINE_REGISTER_COMPONENT(MasterAudioModel);

void MasterAudioModel::awake() {
    if (!instance)
        instance = this;
}

void MasterAudioModel::onEnable() {
    GameplayEvents::OnRewardedShow.add<&MasterAudioModel::advertShown>(this);
    GameplayEvents::OnInterstitialShow.add<&MasterAudioModel::advertShown>(this);
    GameplayEvents::OnRewardedFailedToShow.add<&MasterAudioModel::advertGone>(this);
    GameplayEvents::OnRewardedHidden.add<&MasterAudioModel::advertGone>(this);
    GameplayEvents::OnRewardedSentReward.add<&MasterAudioModel::advertGone>(this);
    GameplayEvents::OnInterstitialHidden.add<&MasterAudioModel::advertGone>(this);
}

// Mirrors onEnable line for line; a handler left behind would still be bound to this object.
void MasterAudioModel::onDisable() {
    GameplayEvents::OnRewardedShow.remove<&MasterAudioModel::advertShown>(this);
    GameplayEvents::OnInterstitialShow.remove<&MasterAudioModel::advertShown>(this);
    GameplayEvents::OnRewardedFailedToShow.remove<&MasterAudioModel::advertGone>(this);
    GameplayEvents::OnRewardedHidden.remove<&MasterAudioModel::advertGone>(this);
    GameplayEvents::OnRewardedSentReward.remove<&MasterAudioModel::advertGone>(this);
    GameplayEvents::OnInterstitialHidden.remove<&MasterAudioModel::advertGone>(this);
}

void MasterAudioModel::advertShown() {
    // Saved before the mute, or it would record false. A player with music off gets false back, so
    // the advert's end does not turn music on.
    _localAudioState = musicEnabled;
    enableMusic(false, true);
}

void MasterAudioModel::advertGone() {
    // A rewarded advert can report both its reward and its closing; the second call sets the same
    // value again.
    enableMusic(_localAudioState, true);
}

void MasterAudioModel::UpdateTrack() {
    if (!music)
        return;
    // An empty list would make last -1 and give std::clamp a reversed range, which is undefined.
    if (_musicClips.empty()) {
        engine::Log::error("MasterAudioModel: no music clips to choose a track from");
        return;
    }
    const int last = static_cast<int>(_musicClips.size()) - 1;
    // With three clips last is 2, so a configured 7 picks clip 2 and a -1 picks clip 0. Clamping
    // comes before the cast, so no negative number becomes a huge index.
    music->clip =
        _musicClips[static_cast<size_t>(std::clamp(RemoteConfigData::Instance().musicTrack, 0, last))];
}

void MasterAudioModel::playButtonTap() {
    if (MasterAudioModel* master = instance)
        master->Play(master->buttonTap);
}

void MasterAudioModel::playCollection() {
    if (MasterAudioModel* master = instance)
        master->Play(master->collection);
}

namespace {
// Dialogs sit below the audio, so they reach the tap through their hook.
const bool dialogTapSet = (AlertDialog::tapSound = &MasterAudioModel::playButtonTap, true);
// The home screen starts its music again with the track the remote configuration chose.
const bool homeMusicSet = (
    RemoteConfigController::onHomeSceneLoaded =
        [] {
            // The clip is chosen before the controller is asked to play. Either step runs without
            // the other when one object is absent.
            if (MasterAudioModel* master = MasterAudioModel::instance)
                master->UpdateTrack();
            if (AudioController* controller = AudioController::instance.get())
                controller->PlayMusic();
        },
    true);
} // namespace
