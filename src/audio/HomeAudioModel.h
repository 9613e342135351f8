#pragma once
#include "audio/AudioModel.h"
#include "engine/audio/AudioSource.h"

// The home screen's sound set: the beats of the intro animation.
class HomeAudioModel : public AudioModel {
public:
    engine::Ref<engine::AudioSource> introBall;
    engine::Ref<engine::AudioSource> introFlash;
    engine::Ref<engine::AudioSource> introGleam;

    template <class F> static void fields(F& f) {
        AudioModel::fields(f);
        f("introBall", &HomeAudioModel::introBall);
        f("introFlash", &HomeAudioModel::introFlash);
        f("introGleam", &HomeAudioModel::introGleam);
    }
};
