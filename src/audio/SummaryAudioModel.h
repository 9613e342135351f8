/*
 * Adds one audio source reference per summary row sound to the common audio model and lists them
 * by name for a visitor.
 */
#pragma once
#include "audio/AudioModel.h"
#include "engine/audio/AudioSource.h"

// The end-of-run summary's sound set: one sound per kind of summary row.
class SummaryAudioModel : public AudioModel {
public:
    engine::Ref<engine::AudioSource> scoreRow;
    engine::Ref<engine::AudioSource> bonusRow;
    engine::Ref<engine::AudioSource> separatorRow;
    engine::Ref<engine::AudioSource> finalScoreRow;
    engine::Ref<engine::AudioSource> highScoreRow;
    engine::Ref<engine::AudioSource> highScoreRowNewHigh;

    // Works on pointers to members, so no object is needed; a reference added above stays unknown
    // to the visitor until it is listed here.
    template <class F> static void fields(F& f) {
        AudioModel::fields(f);
        f("scoreRow", &SummaryAudioModel::scoreRow);
        f("bonusRow", &SummaryAudioModel::bonusRow);
        f("separatorRow", &SummaryAudioModel::separatorRow);
        f("finalScoreRow", &SummaryAudioModel::finalScoreRow);
        f("highScoreRow", &SummaryAudioModel::highScoreRow);
        f("highScoreRowNewHigh", &SummaryAudioModel::highScoreRowNewHigh);
    }
};
