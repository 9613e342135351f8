#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "framework/Anim.h"

// The player's sound settings, shared by every sound set of the game and kept in the preferences, and
// the base of the sound sets: every sound, looping sound, the one music track and every haptic impact
// of a screen or mode goes through one of them. Sources are designer-mixed; each plays at its own
// volume times the perceived loudness of the player's setting.
class AudioModel : public engine::Behaviour {
public:
    enum class Impact : int32_t { Light = 0, Medium = 1, Heavy = 2 };

    // The device's haptic feedback, made on the first impact; true when the device gave it.
    class HapticFeedbackManager {
    public:
        bool Execute(Impact impact);
    };

    static inline bool hapticEnabled = true;
    static inline bool musicEnabled = true;
    static inline bool audioEnabled = true;
    static inline float musicVolume = 0.7f;
    static inline float audioVolume = 0.9f;
    // The application's single music track; at most one source is it at any time.
    static inline engine::Ref<engine::AudioSource> activeMusic;
    static inline std::unique_ptr<HapticFeedbackManager> mHapticFeedbackManager;

    bool debugSounds = false;
    float musicFadeIn = 0.5f;
    float musicFadeOut = 0.5f;
    // Set once this set has made a source the active music; never cleared.
    bool ownsActiveMusic = false;

    template <class F> static void fields(F& f) {
        f("debugSounds", &AudioModel::debugSounds);
        f("musicFadeIn", &AudioModel::musicFadeIn);
        f("musicFadeOut", &AudioModel::musicFadeOut);
    }

    // The perceived loudness of a volume setting: 1 - sqrt(1 - min(1, p * p)).
    static float EffectiveVolume(float p);
    // Replaces the settings with the stored ones (missing values keep the defaults).
    static void loadSettings();
    static void enableHaptic(bool on);
    static void enableAudio(bool on);
    // A temporary change (an advert playing) is not stored.
    static void enableMusic(bool on, bool temporary);
    static void setVolumeAudio(float v);
    static void setVolumeMusic(float v);
    static void TriggerImpact(Impact impact);

    // Each returns whether it started something; an empty source is nothing to do.
    bool Play(engine::AudioSource* src, float delay = 0.0f);
    bool Play(const std::vector<engine::Ref<engine::AudioSource>>& sources);
    bool Play(const std::vector<engine::Ref<engine::AudioSource>>& sources, int index, float delay = 0.0f);
    // Plays after `delay` on this set's own timer, which ends with this set's object.
    bool PlayDelayed(engine::AudioSource* src, float delay);
    bool PlayDelayed(const std::vector<engine::Ref<engine::AudioSource>>& sources, int index, float delay);
    // Looping sounds follow the sound switch and volume, not the music ones.
    bool PlayLoop(engine::AudioSource* src, bool animated);
    bool SetLoopVolume(engine::AudioSource* src, float pct);
    bool StopLoop(engine::AudioSource* src, bool animated);
    void Stop(engine::AudioSource* src);
    // Makes the source the active music, stopping the one before.
    bool PlayMusic(engine::AudioSource* src, bool animated, bool forceRestart, float delay = 0.0f);
    bool PlayMusic(const std::vector<engine::Ref<engine::AudioSource>>& sources, bool animated,
                   bool forceRestart);
    bool StopMusic(bool animated);
    bool PauseMusic(bool animated);
    bool ResumeMusic(bool animated);

    void onApplicationPause(bool paused) override;

protected:
    // The source's designer volume, scaled by the perceived loudness of the volume setting.
    void applyBaseVolume(engine::AudioSource* src, float control);

private:
    engine::Routine playAfter(engine::Ref<engine::AudioSource> src, float delay);
    engine::Routine FadeOutAnimated(engine::Ref<engine::AudioSource> src, engine::FadeEnd end,
                                    Anim::Modes mode);
    static bool audible();

    // Starts a fade of the active music, ending the one before: a resume must not be undone by a
    // pause still fading out, nor a pause by a fade-in still rising.
    void fadeMusic(engine::Routine fade);

    // The volume each source had when this set first played it.
    std::map<const engine::AudioSource*, float> baseVolume;
    engine::RoutineHandle mMusicFade;
};
