/*
 * Loads the shared sound settings from the preferences and gates sounds and haptics by them.
 * Play() passes a source through applyBaseVolume(), which scales it by EffectiveVolume() of the
 * sound setting.
 */
#include "screens/AudioModel.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Music.h"
#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"

float AudioModel::EffectiveVolume(float p) {
    // A quarter circle: 0.9 gives about 0.56 and 0.7 about 0.29. The cap at 1 keeps the root's
    // argument from going negative.
    return 1.0f - std::sqrt(1.0f - std::min(1.0f, p * p));
}

void AudioModel::loadSettings() {
    using engine::Preferences;
    hapticEnabled = Preferences::getInt("Setting-haptic", 1) != 0;
    audioEnabled = Preferences::getInt("AudioEnabled", 1) != 0;
    musicEnabled = Preferences::getInt("MusicEnabled", 1) != 0;
    // Stored as whole percent: 90 becomes 0.9.
    audioVolume = std::clamp(Preferences::getInt("AudioVolume", 90) / 100.0f, 0.0f, 1.0f);
    musicVolume = std::clamp(Preferences::getInt("MusicVolume", 70) / 100.0f, 0.0f, 1.0f);
}

void AudioModel::applyBaseVolume(engine::AudioSource* src, float control) {
    // Only the first call for a source stores its volume; later calls scale that stored value, so
    // repeated plays don't shrink it further.
    auto [it, first] = baseVolume.try_emplace(src, src->volume);
    src->volume = it->second * EffectiveVolume(control);
}

bool AudioModel::Play(engine::AudioSource* src, float delay) {
    if (!src || !audioEnabled || audioVolume <= 0.0f)
        return false;
    applyBaseVolume(src, audioVolume);
    if (delay > 0.0f)
        src->playDelayed(delay);
    else
        src->play();
    if (debugSounds) {
        const std::string clip = src->clip ? src->clip->path() : src->gameObject()->name();
        engine::Log::info(delay > 0.0f ? "Playing Clip: " + clip + ", delay:" + std::to_string(delay)
                                       : "Playing Clip: " + clip);
    }
    return true;
}

void AudioModel::TriggerImpact(engine::HapticImpact strength) {
    if (hapticEnabled)
        engine::Haptics::impact(strength);
}

void AudioModel::PlayMusic(engine::AudioSource* source, bool animated) {
    if (!source || !source->clip)
        return;
    engine::Music::play(source->clip, animated ? 0.5f : 0.0f);
}
