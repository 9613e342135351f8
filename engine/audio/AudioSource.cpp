/*
 * Runs each sound source as a small state machine on its own clock, with a mixer channel following
 * along when a device is open. Starting a source sets its state, advance then moves the clock and
 * any fade, and syncDevice passes the resulting volume on. Enabled sources sit in a shared list
 * that the frame loop walks; disabling a source stops it and takes it out.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(AudioSource);

namespace {
std::vector<Ref<AudioSource>>& liveSources() {
    static std::vector<Ref<AudioSource>> list;
    return list;
}

float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}
} // namespace

// The finite test comes first because a clamp does not dependably catch NaN: NaN gives 1, while a
// pitch of 5 gives 3.
float AudioSource::clampedPitch() const {
    return Mathf::clamp(finiteOr(pitch, 1.0f), 0.1f, 3.0f);
}

float AudioSource::deviceVolume() const {
    return mute ? 0.0f : Mathf::clamp01(finiteOr(volume, 0.0f));
}

void AudioSource::play() {
    if (!isActiveAndEnabled() || !clip || clip->length() <= 0.0f)
        return;
    // Must precede the new start: startDevice overwrites mChannel, after which the earlier sound
    // could no longer be halted from here.
    stopDevice();
    startPlaying(0.0f);
}

void AudioSource::playDelayed(float delay) {
    if (!isActiveAndEnabled() || !clip || clip->length() <= 0.0f)
        return;
    delay = finiteOr(delay, 0.0f);
    if (delay <= 0.0f) {
        play();
        return;
    }
    stopDevice();
    mState = State::Waiting;
    mDelayLeft = delay;
    mTime = 0.0f;
}

void AudioSource::startPlaying(float overshoot) {
    mState = State::Playing;
    mTime = 0.0f;
    startDevice();
    // The part of a frame that passed since the delay ran out.
    if (overshoot > 0.0f)
        advanceClock(overshoot);
}

void AudioSource::startDevice() {
    // Without a device mChannel stays -1 and the clock alone carries the playback.
    if (!detail::AudioDevice::ensureOpen())
        return;
    mChannel = detail::AudioDevice::play(clip->chunkFor(clampedPitch()), loop, deviceVolume(), this);
}

void AudioSource::stopDevice() {
    if (mChannel >= 0)
        detail::AudioDevice::halt(mChannel, this);
    mChannel = -1;
}

void AudioSource::stop() {
    stopDevice();
    mState = State::Stopped;
    mTime = 0.0f;
    mDelayLeft = 0.0f;
}

void AudioSource::pause() {
    if (!isPlaying())
        return;
    // Kept so that unPause returns to the right state: a source paused during its delay goes on
    // waiting for the time left in mDelayLeft.
    mStateBeforePause = mState;
    mState = State::Paused;
    detail::AudioDevice::setPaused(mChannel, this, true);
}

void AudioSource::unPause() {
    if (mState != State::Paused)
        return;
    mState = mStateBeforePause;
    detail::AudioDevice::setPaused(mChannel, this, false);
}

void AudioSource::fadeTo(float target, float seconds, FadeEnd end) {
    mFadeFrom = finiteOr(volume, 0.0f);
    mFadeTo = Mathf::clamp01(finiteOr(target, 0.0f));
    mFadeDuration = std::max(0.0f, finiteOr(seconds, 0.0f));
    mFadeElapsed = 0.0f;
    mFadeEnd = end;
    mFading = true;
    // A fade of no length completes here, before the caller's next statement, including its stop
    // or pause.
    if (mFadeDuration == 0.0f)
        advance(0.0f);
}

void AudioSource::advance(float dt) {
    dt = std::max(0.0f, finiteOr(dt, 0.0f));
    advanceClock(dt);
    if (!mFading)
        return;
    // After the clock, so a fade that pauses or stops still counts this step as played.
    mFadeElapsed += dt;
    // Ending on elapsed time also guards the division below, since a zero duration counts as ended
    // and takes p = 1.
    bool ended = mFadeElapsed + Time::kSlack >= mFadeDuration;
    float p = ended ? 1.0f : Mathf::clamp01(mFadeElapsed / mFadeDuration);
    // Half a second into a two-second fade from 1 to 0, p is 0.25 and the volume 0.75.
    volume = mFadeFrom + (mFadeTo - mFadeFrom) * p;
    if (p < 1.0f)
        return;
    mFading = false;
    if (mFadeEnd == FadeEnd::Stop)
        stop();
    else if (mFadeEnd == FadeEnd::Pause)
        pause();
}

void AudioSource::advanceClock(float dt) {
    if (mState == State::Waiting) {
        mDelayLeft -= dt;
        if (mDelayLeft > Time::kSlack)
            return;
        // With 0.1 s of delay left and a step of 0.25 s, the clip starts 0.15 s late, so
        // startPlaying feeds that 0.15 s back into this method, now in the Playing state.
        float overshoot = std::max(0.0f, -mDelayLeft);
        mDelayLeft = 0.0f;
        startPlaying(overshoot);
        return;
    }
    if (mState != State::Playing || !clip)
        return;
    const float length = clip->length();
    mTime += dt * clampedPitch();
    if (mTime < length)
        return;
    // Keeps the remainder, so a step past several loops still lands correctly: 5 s into a 2 s clip
    // becomes 1 s.
    if (loop && length > 0.0f)
        mTime = std::fmod(mTime, length);
    else
        stop();
}

bool AudioSource::isOnDevice() const {
    return detail::AudioDevice::isSounding(mChannel, this);
}

void AudioSource::syncDevice() {
    detail::AudioDevice::setVolume(mChannel, this, deviceVolume());
}

void AudioSource::onEngineEnable() {
    detail::ensureAudioSystem();
    liveSources().push_back(this);
    if (playOnAwake)
        play();
}

void AudioSource::onEngineDisable() {
    stop();
    // stop leaves a running fade alone, so it is ended separately; otherwise it would resume
    // changing the volume after the next enable.
    mFading = false;
    auto& list = liveSources();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const Ref<AudioSource>& s) { return !s || s.get() == this; }),
               list.end());
}

namespace detail {
void forEachLiveSource(const std::function<void(AudioSource&)>& fn) {
    // A callback may start or stop sources: work on a copy.
    std::vector<Ref<AudioSource>> list = liveSources();
    // Each entry is checked again at its turn, because an earlier callback may have destroyed or
    // disabled it; sources added meanwhile wait for the next pass.
    for (auto& ref : list)
        if (AudioSource* s = ref.get(); s && s->isActiveAndEnabled())
            fn(*s);
}

void forgetSources() {
    liveSources().clear();
}
} // namespace detail

} // namespace engine
