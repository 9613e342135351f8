#include "screens/AudioModel.h"

#include <algorithm>
#include <cmath>

#include "engine/storage/Preferences.h"

float AudioModel::EffectiveVolume(float p) {
    return 1.0f - std::sqrt(1.0f - std::min(1.0f, p * p));
}

void AudioModel::loadSettings() {
    using engine::Preferences;
    hapticEnabled = Preferences::getInt("Setting-haptic", 1) != 0;
    audioEnabled = Preferences::getInt("AudioEnabled", 1) != 0;
    musicEnabled = Preferences::getInt("MusicEnabled", 1) != 0;
    audioVolume = std::clamp(Preferences::getInt("AudioVolume", 90) / 100.0f, 0.0f, 1.0f);
    musicVolume = std::clamp(Preferences::getInt("MusicVolume", 70) / 100.0f, 0.0f, 1.0f);
}
