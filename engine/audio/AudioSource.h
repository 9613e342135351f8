#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"

namespace engine {

// What a fade does when it reaches its volume.
enum class FadeEnd : int32_t { Keep = 0, Stop = 1, Pause = 2 };

// A sound player on a scene object: a clip with its designer-set volume, pitch and loop flag.
//
// A source keeps its own clock on the unscaled frame delta, advanced at the start of each frame:
// delays count down, fades move the volume, the play position runs at `pitch` times real time and a
// clip that does not loop stops at its end. With a sound device the clip plays on a mixer channel as
// well; without one everything above still happens, silently. Disabling the source, or deactivating or
// destroying its object, stops it.
class AudioSource : public Behaviour {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f; // 0..1
    float pitch = 1.0f;  // 0.1..3; a change reaches the device at the next play
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false; // plays whenever the source becomes active

    template <class F> static void fields(F& f) {
        f("clip", &AudioSource::clip);
        f("volume", &AudioSource::volume);
        f("pitch", &AudioSource::pitch);
        f("loop", &AudioSource::loop);
        f("mute", &AudioSource::mute);
        f("playOnAwake", &AudioSource::playOnAwake);
    }

    // Plays the clip from its start (again, if it was playing). Nothing without a clip.
    void play();
    // Plays after `delay` seconds; it counts as playing meanwhile.
    void playDelayed(float delay);
    void stop();
    void pause();
    void unPause();
    // Playing or waiting for its delay; false while paused or stopped.
    bool isPlaying() const { return mState == State::Playing || mState == State::Waiting; }
    bool isPaused() const { return mState == State::Paused; }
    // Seconds into the clip.
    float time() const { return mTime; }
    // A mixer channel of the open device carries this source's sound.
    bool isOnDevice() const;

    // Moves the volume to `target` over `seconds`, then keeps playing, stops or pauses. Writing `volume`
    // meanwhile is overwritten by the fade; a new fade replaces the old one.
    void fadeTo(float target, float seconds, FadeEnd end = FadeEnd::Keep);
    void cancelFade() { mFading = false; }
    bool isFading() const { return mFading; }
    float fadeTimeLeft() const { return mFading ? mFadeDuration - mFadeElapsed : 0.0f; }

    // One step of the clock; the engine calls it at the start of every frame.
    void advance(float dt);
    // Pushes volume changes to the device.
    void syncDevice();

    void onEngineEnable() override;
    void onEngineDisable() override;

private:
    enum class State { Stopped, Waiting, Playing, Paused };
    void advanceClock(float dt);
    void startPlaying(float overshoot);
    void startDevice();
    void stopDevice();
    float deviceVolume() const;
    float clampedPitch() const;

    State mState = State::Stopped;
    State mStateBeforePause = State::Stopped;
    float mTime = 0.0f;
    float mDelayLeft = 0.0f;
    int mChannel = -1;
    bool mFading = false;
    float mFadeFrom = 0.0f, mFadeTo = 0.0f, mFadeDuration = 0.0f, mFadeElapsed = 0.0f;
    FadeEnd mFadeEnd = FadeEnd::Keep;
};

} // namespace engine
