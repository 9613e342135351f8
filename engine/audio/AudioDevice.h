#pragma once
#include <cstdint>

struct Mix_Chunk;

namespace engine::detail {

// The SDL_mixer device and its channels. Each channel remembers the source that started it, so a
// source never stops or changes a channel that has since been handed to another sound.
class AudioDevice {
public:
    // Opens the device when the output wants one and it has not been tried; true when it is open.
    static bool ensureOpen();
    static bool isOpen();
    static void close();
    // Grows each time the device opens: chunks made for an earlier device are remade.
    static int generation();
    static void format(int& frequency, uint16_t& format, int& channels);

    // The channel now playing the chunk for `owner`, or -1 when none is free.
    static int play(Mix_Chunk* chunk, bool loop, float volume, const void* owner);
    static void halt(int channel, const void* owner);
    static void setPaused(int channel, const void* owner, bool paused);
    static void setVolume(int channel, const void* owner, float volume);
    // The channel still plays (or holds paused) the owner's sound.
    static bool isSounding(int channel, const void* owner);
    // Stops every channel playing the chunk (its clip is going away).
    static void haltChunk(Mix_Chunk* chunk);
};

} // namespace engine::detail
