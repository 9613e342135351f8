#pragma once
#include <map>

#include "engine/audio/AudioSource.h"
#include "engine/audio/Haptics.h"
#include "engine/core/GameObject.h"

// The player's sound settings, shared by every sound set of the game and kept in the preferences, and
// the base of the sound sets: every sound of a screen or mode is played through one of them.
class AudioModel : public engine::Behaviour {
public:
    static inline bool hapticEnabled = true;
    static inline bool musicEnabled = true;
    static inline bool audioEnabled = true;
    static inline float musicVolume = 0.7f;
    static inline float audioVolume = 0.9f;

    // The perceived loudness of a volume setting.
    static float EffectiveVolume(float p);
    // Replaces the settings with the stored ones (missing values keep the defaults).
    static void loadSettings();
    // Makes the source's clip the single music track; animated, the old track fades out and the new one
    // fades in over 0.5 s.
    static void PlayMusic(engine::AudioSource* source, bool animated);
    // A haptic impact when haptics are on.
    static void TriggerImpact(engine::HapticImpact strength);

    // Plays the source once (after `delay` when above 0) while sound is on and audible; false when
    // nothing was started.
    bool Play(engine::AudioSource* src, float delay = 0.0f);

    bool debugSounds = false;

protected:
    // The source's designer volume, scaled by the perceived loudness of the volume setting.
    void applyBaseVolume(engine::AudioSource* src, float control);

private:
    // The volume each source had when this model first played it.
    std::map<const engine::AudioSource*, float> baseVolume;
};
