/*
 * Plays looping music on two sources that swap roles: the current one fades out while the other
 * takes over. All calls share one state, and track supplies the sources, building them when
 * needed. The fades run on the sources themselves, so the stopping flag records that the current
 * track is on its way out and no longer counts as playing.
 */
#include "engine/audio/Music.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/math/Mathf.h"

namespace engine {

namespace {
struct MusicState {
    Ref<GameObject> holder;
    Ref<AudioSource> tracks[2];
    int current = 0;
    float volume = 1.0f;
    bool stopping = false; // the current track fades out to its stop
};

MusicState& state() {
    static MusicState s;
    return s;
}

// The two sources a cross-fade needs, on an object that outlives scene loads; made again after it is gone.
AudioSource* track(int index) {
    MusicState& s = state();
    // If any of the three references is gone the whole set is rebuilt, and a surviving holder is
    // destroyed first so its remaining source does not linger beside the new pair.
    if (!s.holder || !s.tracks[0] || !s.tracks[1]) {
        if (s.holder)
            destroyImmediate(s.holder.get());
        GameObject* go = GameObject::create("Music");
        dontDestroyOnLoad(go);
        s.holder = go;
        s.tracks[0] = go->addComponent<AudioSource>();
        s.tracks[1] = go->addComponent<AudioSource>();
        s.current = 0;
    }
    return s.tracks[index].get();
}
} // namespace

bool Music::play(std::shared_ptr<AudioClip> clip, float fadeSeconds) {
    if (!clip)
        return false;
    MusicState& s = state();
    AudioSource* now = track(s.current);
    if (now->isPlaying() && !s.stopping && now->clip == clip)
        return false;
    s.stopping = false;
    const float fade = std::isfinite(fadeSeconds) ? std::max(0.0f, fadeSeconds) : 0.0f;
    AudioSource* next = track(1 - s.current);
    if (now->isPlaying()) {
        if (fade > 0.0f)
            now->fadeTo(0.0f, fade, FadeEnd::Stop);
        else
            now->stop();
    }
    s.current = 1 - s.current;
    // Going back to a track that is still fading out turns it round where it is.
    if (next->isPlaying() && next->clip == clip) {
        if (fade > 0.0f) {
            next->fadeTo(s.volume, fade);
        } else {
            // Dropping the fade drops its stop as well, which would otherwise still end this
            // track.
            next->cancelFade();
            next->volume = s.volume;
        }
        return true;
    }
    next->stop();
    next->clip = std::move(clip);
    next->loop = true;
    // Set before play, which hands the volume to the device as the sound starts; a fade-in
    // therefore begins silent.
    next->volume = fade > 0.0f ? 0.0f : s.volume;
    // Stopping the source did not end an older fade, and that fade would overwrite the volume just
    // set.
    next->cancelFade();
    next->play();
    if (fade > 0.0f)
        next->fadeTo(s.volume, fade);
    return true;
}

void Music::stop(float fadeSeconds) {
    MusicState& s = state();
    AudioSource* now = track(s.current);
    // A second stop during a fade-out is ignored, so the first fade keeps its length.
    if (!now->isPlaying() || s.stopping)
        return;
    if (std::isfinite(fadeSeconds) && fadeSeconds > 0.0f) {
        now->fadeTo(0.0f, fadeSeconds, FadeEnd::Stop);
        s.stopping = true;
    } else {
        now->stop();
    }
}

bool Music::isPlaying() {
    MusicState& s = state();
    AudioSource* now = track(s.current);
    // The source stops by itself when its fade ends, so the flag is cleared here on the next
    // query.
    if (s.stopping && !now->isPlaying())
        s.stopping = false;
    return now->isPlaying() && !s.stopping;
}

std::shared_ptr<AudioClip> Music::clip() {
    MusicState& s = state();
    AudioSource* now = track(s.current);
    // A paused track still reports its clip, although isPlaying is false for it.
    return (now->isPlaying() && !s.stopping) || now->isPaused() ? now->clip : nullptr;
}

void Music::setVolume(float volume) {
    MusicState& s = state();
    s.volume = std::isfinite(volume) ? Mathf::clamp01(volume) : 1.0f;
    AudioSource* now = track(s.current);
    if (s.stopping)
        return;
    // Retargets over the time left: 0.5 s into a 2 s fade-in, the volume moves from its present
    // value to the new one in 1.5 s.
    if (now->isFading())
        now->fadeTo(s.volume, now->fadeTimeLeft());
    else
        now->volume = s.volume;
}

float Music::volume() {
    return state().volume;
}

AudioSource* Music::source() {
    return track(state().current);
}

namespace detail {
void resetMusic() {
    state() = MusicState{};
}
} // namespace detail

} // namespace engine
