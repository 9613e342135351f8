#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "framework/AppModel.h"

// The designers' table of music per mode: entry i of `clips` is the track of the mode whose display
// name is entry i of `modeNames` (a mode and its endless twin share a name, so a track).
struct ModeMusicData {
    std::vector<std::string> modeNames;
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    std::shared_ptr<engine::AudioClip> defaultSource;

    template <class F> static void fields(F& f) {
        f("modeNames", &ModeMusicData::modeNames);
        f("clips", &ModeMusicData::clips);
        f("defaultSource", &ModeMusicData::defaultSource);
    }

    // The mode's track, else the default one (with a warning when the mode has no entry at all).
    std::shared_ptr<engine::AudioClip> GetAudioByMode(AppModel::Mode mode) const;
    // Adds the mode's display name unless it is listed (a designers' tool).
    void AddModeName(AppModel::Mode mode);
};
