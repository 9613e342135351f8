/*
 * Runs the one mixer device and its channels, and applies the master volume to what plays on them.
 * The functions share a single DeviceState: ensureOpen decides once whether a device is wanted and
 * opens it, and close resets that decision. play hands out a channel number and notes the caller
 * as its owner; later calls pass both and do nothing when the channel has since gone to another
 * owner. Each successful opening raises the generation, by which clips tell that their converted
 * chunks are out of date.
 */
#include "engine/audio/AudioDevice.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

namespace engine {

namespace {
constexpr int kChannels = 32;
constexpr int kFrequency = 22050;

// The owner is only compared, never dereferenced. The volume is the sound's own level before the
// master is applied, so a change of master can be worked out again from it.
struct Channel {
    const void* owner = nullptr;
    float volume = 1.0f;
};

struct DeviceState {
    Audio::Output output = Audio::Output::Automatic;
    bool tried = false;
    bool open = false;
    bool reportedBusy = false;
    int generation = 0;
    int frequency = kFrequency;
    uint16_t format = AUDIO_S16SYS;
    int channels = 2;
    float master = 1.0f;
    std::vector<Channel> slots;
};

DeviceState& state() {
    static DeviceState s;
    return s;
}

// An explicit output wins over the environment variable, which wins over the headless check; an
// unset, empty or unknown value falls through to that check.
bool wantsDevice() {
    const DeviceState& s = state();
    if (s.output != Audio::Output::Automatic)
        return s.output == Audio::Output::Device;
    if (const char* env = std::getenv("PRISMHOP_AUDIO"); env && *env) {
        std::string v = env;
        if (v == "device")
            return true;
        if (v == "silent")
            return false;
    }
    return !Application::isHeadless();
}

// With MIX_MAX_VOLUME at 128, a volume of 0.5 under a master of 0.5 gives 32.
int mixVolume(float v) {
    return static_cast<int>(std::lround(Mathf::clamp01(v * state().master) * MIX_MAX_VOLUME));
}

bool owns(int channel, const void* owner) {
    auto& s = state();
    return s.open && channel >= 0 && channel < static_cast<int>(s.slots.size()) &&
           s.slots[static_cast<size_t>(channel)].owner == owner;
}
} // namespace

void Audio::setOutput(Output output) {
    auto& s = state();
    if (s.output == output)
        return;
    s.output = output;
    // Closing also clears the tried flag, so the next ensureOpen decides by the new output.
    detail::AudioDevice::close();
}

Audio::Output Audio::output() {
    return state().output;
}

bool Audio::deviceOpen() {
    return detail::AudioDevice::ensureOpen();
}

float Audio::volume() {
    return state().master;
}

void Audio::setVolume(float volume) {
    auto& s = state();
    // Stored even while no device is open, so sounds played after a later opening use it. NaN and
    // infinity count as full volume.
    s.master = std::isfinite(volume) ? Mathf::clamp01(volume) : 1.0f;
    if (!s.open)
        return;
    for (int i = 0; i < static_cast<int>(s.slots.size()); ++i)
        if (s.slots[static_cast<size_t>(i)].owner)
            Mix_Volume(i, mixVolume(s.slots[static_cast<size_t>(i)].volume));
}

namespace detail {

bool AudioDevice::ensureOpen() {
    auto& s = state();
    if (s.open || s.tried)
        return s.open;
    // Set before the outcome is known, so a refusal or failure also sticks, and is not attempted
    // or logged again until close().
    s.tried = true;
    if (!wantsDevice())
        return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::warning(std::string("audio: no sound system (") + SDL_GetError() + "); the game runs silent");
        return false;
    }
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::warning(std::string("audio: the sound device did not open (") + Mix_GetError() +
                     "); the game runs silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    int channels = 0;
    // The device may have opened with other values than those requested; clips convert to what is
    // read back here.
    Mix_QuerySpec(&s.frequency, &s.format, &channels);
    s.channels = channels;
    Mix_AllocateChannels(kChannels);
    s.slots.assign(kChannels, Channel{});
    s.open = true;
    s.reportedBusy = false;
    ++s.generation;
    return true;
}

bool AudioDevice::isOpen() {
    return state().open;
}

void AudioDevice::close() {
    auto& s = state();
    if (s.open) {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    s.open = false;
    s.tried = false;
    s.slots.clear();
}

int AudioDevice::generation() {
    return state().generation;
}

void AudioDevice::format(int& frequency, uint16_t& format, int& channels) {
    const auto& s = state();
    frequency = s.frequency;
    format = s.format;
    channels = s.channels;
}

int AudioDevice::play(Mix_Chunk* chunk, bool loop, float volume, const void* owner) {
    auto& s = state();
    if (!s.open || !chunk)
        return -1;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(s.slots.size())) {
        if (channel >= 0)
            Mix_HaltChannel(channel);
        // Warned about once per opening, since ensureOpen resets the flag.
        if (!s.reportedBusy)
            Log::warning("audio: every channel is busy; a sound is left out");
        s.reportedBusy = true;
        return -1;
    }
    // A mixer channel keeps the volume of its previous sound, so it is set anew for each play.
    Mix_Volume(channel, mixVolume(volume));
    s.slots[static_cast<size_t>(channel)] = Channel{owner, volume};
    return channel;
}

void AudioDevice::halt(int channel, const void* owner) {
    if (!owns(channel, owner))
        return;
    Mix_HaltChannel(channel);
    // With the owner cleared, a caller that still holds this channel number can no longer affect
    // it.
    state().slots[static_cast<size_t>(channel)].owner = nullptr;
}

void AudioDevice::setPaused(int channel, const void* owner, bool paused) {
    if (!owns(channel, owner))
        return;
    if (paused)
        Mix_Pause(channel);
    else
        Mix_Resume(channel);
}

void AudioDevice::setVolume(int channel, const void* owner, float volume) {
    if (!owns(channel, owner))
        return;
    auto& slot = state().slots[static_cast<size_t>(channel)];
    if (slot.volume == volume)
        return;
    slot.volume = volume;
    Mix_Volume(channel, mixVolume(volume));
}

bool AudioDevice::isSounding(int channel, const void* owner) {
    // The owner stays noted when a sound ends by itself, so the mixer has to be asked too. A
    // paused channel still counts as playing.
    return owns(channel, owner) && Mix_Playing(channel);
}

void AudioDevice::haltChunk(Mix_Chunk* chunk) {
    auto& s = state();
    if (!s.open || !chunk)
        return;
    // The same chunk can be on several channels at once, so the search goes on after a match.
    for (int i = 0; i < static_cast<int>(s.slots.size()); ++i) {
        if (Mix_GetChunk(i) == chunk) {
            Mix_HaltChannel(i);
            s.slots[static_cast<size_t>(i)].owner = nullptr;
        }
    }
}

} // namespace detail
} // namespace engine
