#pragma once
#include "engine/core/GameObject.h"

// The player's sound settings, shared by every sound set of the game and kept in the preferences.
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
};
