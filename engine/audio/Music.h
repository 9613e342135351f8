#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioSource;

// The application's music track, looping on a persistent object, with cross-fades between tracks:
// the old track fades out while the new one fades in, both on the sources' own clocks.
class Music {
public:
    // Starts `clip` looping; a track that plays fades out over `fadeSeconds` meanwhile. False (and
    // nothing changes) when that clip already plays, or for no clip.
    static bool play(std::shared_ptr<AudioClip> clip, float fadeSeconds = 0.0f);
    // Fades the track out and stops it.
    static void stop(float fadeSeconds = 0.0f);
    static bool isPlaying();
    // The track now playing or fading in.
    static std::shared_ptr<AudioClip> clip();
    // 0..1; a track fading in heads for the new volume.
    static void setVolume(float volume);
    static float volume();
    // The source of the current track (for pausing it or reading its time).
    static AudioSource* source();
};

} // namespace engine
