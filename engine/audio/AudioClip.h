#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Assets.h"

struct Mix_Chunk;

namespace engine {

// A sound decoded into memory: 16-bit samples, interleaved by channel. Loaded from WAV files of the
// asset folder ({"asset": "sounds/tap.wav"}) or made from samples; a missing or unreadable file is
// logged once and gives no clip, so a source with it stays silent.
class AudioClip : public Asset {
public:
    AudioClip(std::vector<int16_t> samples, int channels, int frequency);
    ~AudioClip() override;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // Decodes a WAV file's bytes; null (with the reason in `error`) when they are not a usable WAV.
    static std::shared_ptr<AudioClip> fromWav(const void* bytes, size_t size, std::string& error);

    // Seconds.
    float length() const { return mLength; }
    int frequency() const { return mFrequency; }
    int channels() const { return mChannels; }
    int64_t frames() const;
    const std::vector<int16_t>& samples() const { return mSamples; }
    // The asset path, or "" for a clip made in code.
    const std::string& name() const { return path(); }

    // The clip in the open device's format, played `pitch` times as fast; null when it cannot be made.
    // Kept per pitch until the device closes or the clip goes.
    Mix_Chunk* chunkFor(float pitch);

private:
    struct DeviceChunk {
        std::vector<uint8_t> bytes;
        Mix_Chunk* chunk = nullptr;
        int generation = 0;
    };
    void freeChunks();

    std::vector<int16_t> mSamples;
    int mChannels;
    int mFrequency;
    float mLength;
    std::map<int, DeviceChunk> mChunks; // by pitch in hundredths
};

} // namespace engine
