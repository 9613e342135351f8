/*
 * Adds the time warning sources to the common audio model and names them for a visitor.
 */
#pragma once
#include "audio/AudioModel.h"
#include "engine/audio/AudioSource.h"

// The head-up display's sound set: warnings as a timed run runs out.
class TimerAudioModel : public AudioModel {
public:
    engine::Ref<engine::AudioSource> timeWarnMinutes;
    engine::Ref<engine::AudioSource> timeWarnMinute1;
    engine::Ref<engine::AudioSource> timeWarn30s;
    engine::Ref<engine::AudioSource> timeWarn10s;

    template <class F> static void fields(F& f) {
        // Without this call the visitor would see the four warnings but none of the fields the
        // base lists.
        AudioModel::fields(f);
        f("timeWarnMinutes", &TimerAudioModel::timeWarnMinutes);
        f("timeWarnMinute1", &TimerAudioModel::timeWarnMinute1);
        f("timeWarn30s", &TimerAudioModel::timeWarn30s);
        f("timeWarn10s", &TimerAudioModel::timeWarn10s);
    }
};
