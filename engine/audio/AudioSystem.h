#pragma once
#include <functional>

namespace engine {
class AudioSource;
}

namespace engine::detail {

// The audio module's place in the player loop: at the start of each frame every live source's clock
// moves on by the unscaled delta; at the end of the frame volume changes reach the device. At shutdown
// every source is forgotten, the device closes and the output settings return to their defaults.
void ensureAudioSystem();

void forEachLiveSource(const std::function<void(AudioSource&)>& fn);
void forgetSources();
void resetMusic();

} // namespace engine::detail
