/*
 * Ties the live audio sources to the player loop and takes the audio state down at shutdown.
 * Clocks move first in a frame and volumes are sent last, so volume changes made in between reach
 * the device in that same frame.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"

namespace engine::detail {

namespace {
class AudioSystem : public PlayerLoopSystem {
public:
    void beginFrame() override {
        const float dt = Time::unscaledDeltaTime();
        forEachLiveSource([dt](AudioSource& s) { s.advance(dt); });
    }
    void endFrame() override {
        forEachLiveSource([](AudioSource& s) { s.syncDevice(); });
    }
    void shutdown() override {
        forgetSources();
        resetMusic();
        AudioDevice::close();
        Audio::setOutput(Audio::Output::Automatic);
        Audio::setVolume(1.0f);
    }
};
} // namespace

// Function statics make repeated calls harmless: the system is added once, on the first call, and
// its address stays valid until the program exits.
void ensureAudioSystem() {
    static AudioSystem system;
    static const bool added = (Application::addSystem(&system), true);
    (void)added;
}

} // namespace engine::detail
