/*
 * Holds references to the audio sources of the game scene and names each of them for a field
 * visitor. It adds no playback code to its base class.
 */
#pragma once
#include "engine/audio/AudioSource.h"
#include "screens/AudioModel.h"

// The game scene's sound set.
class PrismhopAudioModel : public AudioModel {
public:
    engine::Ref<engine::AudioSource> buttonTap;
    engine::Ref<engine::AudioSource> hitObstacle;
    engine::Ref<engine::AudioSource> collectStar;
    engine::Ref<engine::AudioSource> collectSwitch;
    engine::Ref<engine::AudioSource> continueEffectStart;
    engine::Ref<engine::AudioSource> continueReady;
    engine::Ref<engine::AudioSource> gameDoneComplete;

    // Each name is paired with its member pointer, so a source added to the class needs a line
    // here for a visitor to reach it.
    template <class F> static void fields(F& f) {
        f("buttonTap", &PrismhopAudioModel::buttonTap);
        f("hitObstacle", &PrismhopAudioModel::hitObstacle);
        f("collectStar", &PrismhopAudioModel::collectStar);
        f("collectSwitch", &PrismhopAudioModel::collectSwitch);
        f("continueEffectStart", &PrismhopAudioModel::continueEffectStart);
        f("continueReady", &PrismhopAudioModel::continueReady);
        f("gameDoneComplete", &PrismhopAudioModel::gameDoneComplete);
    }
};
