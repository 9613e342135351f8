/*
 * Plays sounds and music through engine sources, scaled by switches and volumes kept in the
 * preferences. Sounds pass audible and applyBaseVolume before they start. Music goes through
 * PlayMusic, which makes one source activeMusic, the track that the later pause, resume, stop and
 * settings calls act on. The fade of that track is held in mMusicFade, so that a newer one can
 * replace it. loadSettings has to run before the first sound for the stored values to count.
 */
#include "audio/AudioModel.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Haptics.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"
#include "framework/Anim.h"
#include "framework/RandomModel.h"
#include "playerdata/PreferenceReads.h"

ENGINE_REGISTER_COMPONENT(AudioModel);

namespace {

using engine::AudioSource;
using engine::Preferences;
using engine::Ref;

// A stored volume in percent, clamped to 0..1; a value outside 0..100 is reported.
float storedVolume(const char* key, int def) {
    const int stored = PreferenceReads::getInt(key, def);
    if (stored < 0 || stored > 100)
        engine::Log::warning(std::string("Preference \"") + key + "\" holds the volume " +
                             std::to_string(stored) + ", outside 0..100; clamped");
    return std::clamp(stored / 100.0f, 0.0f, 1.0f);
}

// Percent, rounded half to even (0.125 is stored as 12, 0.375 as 38).
int percent(float v) {
    return static_cast<int>(std::nearbyint(v * 100.0f));
}

// count must be at least 1, since std::clamp needs its upper bound not below the lower; callers
// turn empty lists away first. With 3 entries, index 7 becomes 2 and -1 becomes 0.
int clampIndex(int index, size_t count) {
    return std::clamp(index, 0, static_cast<int>(count) - 1);
}

} // namespace

bool AudioModel::HapticFeedbackManager::Execute(Impact impact) {
    engine::Haptics::impact(static_cast<engine::HapticImpact>(impact));
    return true;
}

float AudioModel::EffectiveVolume(float p) {
    return 1.0f - std::sqrt(1.0f - std::min(1.0f, p * p));
}

void AudioModel::loadSettings() {
    hapticEnabled = PreferenceReads::getInt("Setting-haptic", 1) != 0;
    audioEnabled = PreferenceReads::getInt("AudioEnabled", 1) != 0;
    musicEnabled = PreferenceReads::getInt("MusicEnabled", 1) != 0;
    audioVolume = storedVolume("AudioVolume", 90);
    musicVolume = storedVolume("MusicVolume", 70);
}

void AudioModel::enableHaptic(bool on) {
    if (on == hapticEnabled)
        return;
    hapticEnabled = on;
    Preferences::setInt("Setting-haptic", on ? 1 : 0);
}

void AudioModel::enableAudio(bool on) {
    if (on == audioEnabled)
        return;
    audioEnabled = on;
    Preferences::setInt("AudioEnabled", on ? 1 : 0);
}

// A temporary change stays in memory, so the next loadSettings brings back the stored choice.
void AudioModel::enableMusic(bool on, bool temporary) {
    if (on == musicEnabled)
        return;
    musicEnabled = on;
    if (!temporary)
        Preferences::setInt("MusicEnabled", on ? 1 : 0);
    // PlayMusic records its source even while music is off, so switching it on here can start a
    // track that has never sounded, as well as continue a paused one.
    AudioSource* music = activeMusic.get();
    if (!music)
        return;
    if (!on)
        music->pause();
    else if (music->isPaused())
        music->unPause();
    else if (!music->isPlaying())
        music->play();
}

// Sounds already playing keep their volume; the new one counts from the next call that computes a
// source's volume.
void AudioModel::setVolumeAudio(float v) {
    if (v == audioVolume)
        return;
    audioVolume = v;
    Preferences::setInt("AudioVolume", percent(v));
}

void AudioModel::setVolumeMusic(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    if (v == musicVolume)
        return;
    musicVolume = v;
    Preferences::setInt("MusicVolume", percent(v));
    if (AudioSource* music = activeMusic.get()) {
        music->volume = EffectiveVolume(v);
        music->syncDevice();
    }
}

void AudioModel::TriggerImpact(Impact impact) {
    if (!hapticEnabled)
        return;
    if (!mHapticFeedbackManager)
        mHapticFeedbackManager = std::make_unique<HapticFeedbackManager>();
    mHapticFeedbackManager->Execute(impact);
}

bool AudioModel::audible() {
    return audioEnabled && audioVolume > 0.0f;
}

// The first call for a source remembers the volume it has then, and try_emplace leaves that entry
// alone later. Each call therefore scales from the same base instead of from its own last result:
// base 0.8 with control 0.5 gives about 0.11 however often it is called. Control 0 silences the
// source without losing the base.
void AudioModel::applyBaseVolume(AudioSource* src, float control) {
    auto [it, first] = baseVolume.try_emplace(src, src->volume);
    src->volume = it->second * EffectiveVolume(control);
    src->syncDevice();
}

// False means nothing was started: no source, sound switched off, or volume at zero.
bool AudioModel::Play(AudioSource* src, float delay) {
    if (!src || !audible())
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

bool AudioModel::Play(const std::vector<Ref<AudioSource>>& sources) {
    if (sources.empty())
        return false;
    return Play(sources[static_cast<size_t>(RandomModel::Range(0, static_cast<int>(sources.size())))].get());
}

bool AudioModel::Play(const std::vector<Ref<AudioSource>>& sources, int index, float delay) {
    if (sources.empty())
        return false;
    return Play(sources[static_cast<size_t>(clampIndex(index, sources.size()))].get(), delay);
}

bool AudioModel::PlayDelayed(AudioSource* src, float delay) {
    if (!src || !audible())
        return false;
    // The volume is fixed now, at the call, and not when the sound starts.
    applyBaseVolume(src, audioVolume);
    startRoutine(playAfter(src, delay));
    return true;
}

bool AudioModel::PlayDelayed(const std::vector<Ref<AudioSource>>& sources, int index, float delay) {
    if (sources.empty())
        return false;
    return PlayDelayed(sources[static_cast<size_t>(clampIndex(index, sources.size()))].get(), delay);
}

engine::Routine AudioModel::playAfter(Ref<AudioSource> src, float delay) {
    co_await engine::wait(delay);
    // The source may have been destroyed during the wait.
    if (src)
        src->play();
}

// A loop that is already playing is left as it is, so repeated calls do not start it over.
bool AudioModel::PlayLoop(AudioSource* src, bool animated) {
    if (!src || !audible() || src->isPlaying())
        return false;
    applyBaseVolume(src, audioVolume);
    src->play();
    if (animated)
        startRoutine(Anim::fadeIn(src, EffectiveVolume(audioVolume), musicFadeIn, 0.0f, Anim::Modes::EaseIn));
    return true;
}

// pct is a share of the audio volume: at setting 0.9, a pct of 0.5 gives about 0.28. When sound is
// off the loop is silenced but not stopped, so a later call can make it heard again.
bool AudioModel::SetLoopVolume(AudioSource* src, float pct) {
    if (!src)
        return false;
    const bool on = audible();
    src->volume = on ? EffectiveVolume(audioVolume) * pct : 0.0f;
    src->syncDevice();
    return on;
}

// When animated, the source goes on playing until the fade is over; true says only that the stop
// is under way.
bool AudioModel::StopLoop(AudioSource* src, bool animated) {
    if (!src || !src->isPlaying())
        return false;
    if (animated)
        startRoutine(FadeOutAnimated(src, engine::FadeEnd::Stop, Anim::Modes::EaseInOut));
    else
        src->stop();
    return true;
}

void AudioModel::Stop(AudioSource* src) {
    if (src)
        src->stop();
}

// Stop ends the very source that was faded, while Pause acts on the active music. Either happens
// only after the fade has run to its end.
engine::Routine AudioModel::FadeOutAnimated(Ref<AudioSource> src, engine::FadeEnd end, Anim::Modes mode) {
    co_await Anim::fadeOut(src.get(), musicFadeOut, 0.0f, mode);
    if (end == engine::FadeEnd::Stop) {
        if (src)
            src->stop();
    } else if (AudioSource* music = activeMusic.get()) {
        // Whatever is the music by now: a newer track may have taken over during the fade.
        music->pause();
    }
}

// One fade at a time works on the active music; two together would both keep setting its volume.
void AudioModel::fadeMusic(engine::Routine fade) {
    if (mMusicFade)
        stopRoutine(mMusicFade);
    mMusicFade = startRoutine(std::move(fade));
}

bool AudioModel::PlayMusic(AudioSource* src, bool animated, bool forceRestart, float delay) {
    if (!src || (src == activeMusic.get() && !forceRestart))
        return false;
    if (AudioSource* old = activeMusic.get(); old && old != src) {
        // Started outside mMusicFade, so that the new track's fade-in below does not cancel the
        // old track's fade-out and leave it playing.
        if (animated)
            startRoutine(FadeOutAnimated(old, engine::FadeEnd::Stop, Anim::Modes::EaseIn));
        else
            old->stop();
    }
    ownsActiveMusic = true;
    // Recorded before the check for silent music, so that enableMusic or ResumeMusic has a track
    // to start later, although this call returns false.
    activeMusic = src;
    applyBaseVolume(src, musicVolume);
    if (!musicEnabled || musicVolume <= 0.0f)
        return false;
    // Needed for the call without animation too, which does not reach fadeMusic: a leftover fade
    // would go on changing the volume or stop the track.
    if (mMusicFade)
        stopRoutine(mMusicFade);
    if (animated)
        fadeMusic(Anim::fadeIn(src, EffectiveVolume(musicVolume), musicFadeIn, delay, Anim::Modes::EaseIn));
    src->play();
    return true;
}

bool AudioModel::PlayMusic(const std::vector<Ref<AudioSource>>& sources, bool animated, bool forceRestart) {
    if (sources.empty())
        return false;
    // A single source is taken without drawing a random number.
    const size_t pick =
        sources.size() > 1 ? static_cast<size_t>(RandomModel::Range(0, static_cast<int>(sources.size()))) : 0;
    return PlayMusic(sources[pick].get(), animated, forceRestart);
}

// activeMusic stays set, so ResumeMusic can start the same track again.
bool AudioModel::StopMusic(bool animated) {
    AudioSource* music = activeMusic.get();
    if (!music)
        return false;
    if (mMusicFade)
        stopRoutine(mMusicFade);
    if (animated)
        fadeMusic(FadeOutAnimated(music, engine::FadeEnd::Stop, Anim::Modes::EaseIn));
    else
        music->stop();
    return true;
}

bool AudioModel::PauseMusic(bool animated) {
    AudioSource* music = activeMusic.get();
    if (!music)
        return false;
    if (mMusicFade)
        stopRoutine(mMusicFade);
    if (animated) {
        fadeMusic(FadeOutAnimated(music, engine::FadeEnd::Pause, Anim::Modes::EaseIn));
    } else {
        // Only the source's volume drops to zero; the remembered base lets ResumeMusic restore it.
        applyBaseVolume(music, 0.0f);
        music->pause();
    }
    return true;
}

bool AudioModel::ResumeMusic(bool animated) {
    AudioSource* music = activeMusic.get();
    if (!music)
        return false;
    // A pause fade still running would end by pausing the track just resumed, so it is cancelled
    // first.
    if (mMusicFade)
        stopRoutine(mMusicFade);
    applyBaseVolume(music, musicVolume);
    if (animated)
        fadeMusic(Anim::fadeIn(music, EffectiveVolume(musicVolume), musicFadeIn, 0.0f, Anim::Modes::EaseIn));
    if (musicEnabled && musicVolume > 0.0f) {
        if (music->isPlaying())
            music->unPause();
        else
            music->play();
    }
    // True says that there is a track to resume, even when music is switched off and nothing is
    // started.
    return true;
}

void AudioModel::onApplicationPause(bool paused) {
    // Acts only on the return to the application, and only once PlayMusic has taken charge of a
    // track.
    if (!paused && ownsActiveMusic)
        ResumeMusic(false);
}
