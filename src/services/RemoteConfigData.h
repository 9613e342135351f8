#pragma once
#include <cstdint>
#include <string>

#include "framework/AppModel.h"

// Values the game takes from remote configuration; until the service exists here, the designers'
// defaults set in the document that holds them.
struct RemoteConfigData {
    // Which of the master sound set's tracks plays ("music_track").
    int32_t musicTrack = 0;
    // A mode the mode list highlights in place of the newest one, with its own label; a new version
    // brings the highlight back once.
    bool isHighlightActive = false;
    AppModel::Mode highlightMode = AppModel::Mode::None;
    std::string highlightText;
    int32_t highlightVersion = 0;

    template <class F> static void fields(F& f) {
        f("musicTrack", &RemoteConfigData::musicTrack);
        f("isHighlightActive", &RemoteConfigData::isHighlightActive);
        f("highlightMode", &RemoteConfigData::highlightMode);
        f("highlightText", &RemoteConfigData::highlightText);
        f("highlightVersion", &RemoteConfigData::highlightVersion);
    }

    // The highlight names a mode.
    bool highlightsMode() const { return isHighlightActive && highlightMode != AppModel::Mode::None; }
};
