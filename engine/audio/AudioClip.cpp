/*
 * Decodes WAV bytes into native 16-bit samples and turns those samples into mixer chunks when a
 * sound is to be played. The loader registered at the end reads the asset and passes its bytes to
 * fromWav, which builds the clip. chunkFor later converts the stored samples to the open device's
 * format and caches the result by pitch. A cached chunk records the device generation it was made
 * for, so one left from an earlier opening is rebuilt before use.
 */
#include "engine/audio/AudioClip.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cmath>
#include <cstring>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Converts interleaved audio between formats and rates; empty on failure.
std::vector<uint8_t> convert(const void* data, size_t bytes, SDL_AudioFormat fromFormat, int fromChannels,
                             int fromRate, SDL_AudioFormat toFormat, int toChannels, int toRate) {
    std::vector<uint8_t> out;
    SDL_AudioStream* stream = SDL_NewAudioStream(fromFormat, static_cast<Uint8>(fromChannels), fromRate,
                                                 toFormat, static_cast<Uint8>(toChannels), toRate);
    if (!stream)
        return out;
    // Flushing releases the samples the stream still holds back for resampling; without it the end
    // of the sound could be missing.
    if (SDL_AudioStreamPut(stream, data, static_cast<int>(bytes)) == 0 && SDL_AudioStreamFlush(stream) == 0) {
        out.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)));
        int got = out.empty() ? 0 : SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size()));
        out.resize(got > 0 ? static_cast<size_t>(got) : 0);
    }
    SDL_FreeAudioStream(stream);
    return out;
}

constexpr int kMaxChannels = 8;
} // namespace

// Channels and frequency are raised to at least 1 so that the divisions here and in frames() are
// never by zero. 44100 samples in 2 channels are 22050 frames, which last 1 second at 22050 Hz.
AudioClip::AudioClip(std::vector<int16_t> samples, int channels, int frequency)
    : mSamples(std::move(samples)), mChannels(channels < 1 ? 1 : channels),
      mFrequency(frequency < 1 ? 1 : frequency) {
    mLength = static_cast<float>(static_cast<double>(frames()) / mFrequency);
}

AudioClip::~AudioClip() {
    freeChunks();
}

int64_t AudioClip::frames() const {
    return static_cast<int64_t>(mSamples.size()) / mChannels;
}

std::shared_ptr<AudioClip> AudioClip::fromWav(const void* bytes, size_t size, std::string& error) {
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 ||
        std::memcmp(static_cast<const char*>(bytes) + 8, "WAVE", 4) != 0) {
        error = "not a WAV file (only WAV sounds are read)";
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close rw even when loading fails. On success SDL owns buffer, so each path
    // from here on has to release it with SDL_FreeWAV.
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) {
        error = std::string("unreadable WAV: ") + SDL_GetError();
        return nullptr;
    }
    if (spec.channels < 1 || spec.channels > kMaxChannels || spec.freq < 1000 || spec.freq > 384000) {
        SDL_FreeWAV(buffer);
        error = "unsupported WAV layout (" + std::to_string(spec.channels) + " channels at " +
                std::to_string(spec.freq) + " Hz)";
        return nullptr;
    }
    std::vector<uint8_t> pcm = spec.format == AUDIO_S16SYS
                                   ? std::vector<uint8_t>(buffer, buffer + length)
                                   : convert(buffer, length, spec.format, spec.channels, spec.freq,
                                             AUDIO_S16SYS, spec.channels, spec.freq);
    SDL_FreeWAV(buffer);
    // A WAV without sample data passes and gives an empty clip; only data lost in the conversion
    // is an error.
    if (pcm.empty() && length > 0) {
        error = "WAV samples could not be converted";
        return nullptr;
    }
    std::vector<int16_t> samples(pcm.size() / sizeof(int16_t));
    if (!samples.empty())
        std::memcpy(samples.data(), pcm.data(), samples.size() * sizeof(int16_t));
    return std::make_shared<AudioClip>(std::move(samples), spec.channels, spec.freq);
}

Mix_Chunk* AudioClip::chunkFor(float pitch) {
    if (!detail::AudioDevice::isOpen() || mSamples.empty())
        return nullptr;
    // Pitches that round to the same hundredth share a chunk: 1.5 gives key 150, while 1.004 gives
    // 100 just like 1.0.
    const int key = static_cast<int>(std::lround(pitch * 100.0f));
    DeviceChunk& dc = mChunks[key];
    if (dc.chunk && dc.generation == detail::AudioDevice::generation())
        return dc.chunk;
    if (dc.chunk) {
        // The order matters: channels stop before their chunk is freed, and the chunk goes before
        // the bytes it points into are replaced below.
        detail::AudioDevice::haltChunk(dc.chunk);
        Mix_FreeChunk(dc.chunk);
        dc.chunk = nullptr;
    }
    int rate, channels;
    uint16_t format;
    detail::AudioDevice::format(rate, format, channels);
    // Played faster by reading it as if it had been recorded at a higher rate.
    const int fromRate = std::max(1, static_cast<int>(std::lround(mFrequency * key / 100.0)));
    // A 44100 Hz clip at key 150 is declared as 66150 Hz, so the result has about two thirds of
    // the frames and ends 1.5 times as soon.
    dc.bytes = convert(mSamples.data(), mSamples.size() * sizeof(int16_t), AUDIO_S16SYS, mChannels, fromRate,
                       format, channels, rate);
    if (dc.bytes.empty())
        return nullptr;
    // The mixer does not copy here: the chunk points into dc.bytes, which must stay untouched for
    // as long as the chunk exists.
    dc.chunk = Mix_QuickLoad_RAW(dc.bytes.data(), static_cast<Uint32>(dc.bytes.size()));
    dc.generation = detail::AudioDevice::generation();
    return dc.chunk;
}

void AudioClip::freeChunks() {
    for (auto& [key, dc] : mChunks) {
        if (!dc.chunk)
            continue;
        if (dc.generation == detail::AudioDevice::generation())
            detail::AudioDevice::haltChunk(dc.chunk);
        Mix_FreeChunk(dc.chunk);
    }
    mChunks.clear();
}

namespace {
const bool clipLoaderRegistered = [] {
    Assets::registerLoader(typeid(AudioClip), [](const std::string& path) -> std::shared_ptr<Asset> {
        auto bytes = Assets::readText(path);
        if (!bytes)
            return nullptr;
        std::string error;
        auto clip = AudioClip::fromWav(bytes->data(), bytes->size(), error);
        if (!clip)
            Log::error(path + ": " + error);
        return clip;
    });
    return true;
}();
} // namespace

} // namespace engine
