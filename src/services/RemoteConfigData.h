#pragma once
#include <cstdint>

// Values the game takes from remote configuration; until the service exists here, the designers'
// defaults set in the document that holds them.
struct RemoteConfigData {
    // Which of the master sound set's tracks plays ("music_track").
    int32_t musicTrack = 0;

    template <class F> static void fields(F& f) { f("musicTrack", &RemoteConfigData::musicTrack); }
};
