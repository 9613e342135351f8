/*
 * Labels five buttons at start and plays the chosen clip through one shared audio source. Each
 * Play call starts a routine that silences the source, waits, then hands it the new clip with a
 * further delay. Without a source, the labels are still filled in but nothing plays.
 */
#include "tools/debug/MusicTestController.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIActions.h"

ENGINE_REGISTER_COMPONENT(MusicTestController);
ENGINE_REGISTER_UI_ACTION(MusicTestController, Play1);
ENGINE_REGISTER_UI_ACTION(MusicTestController, Play2);
ENGINE_REGISTER_UI_ACTION(MusicTestController, Play3);
ENGINE_REGISTER_UI_ACTION(MusicTestController, Play4);
ENGINE_REGISTER_UI_ACTION(MusicTestController, Play5);
ENGINE_REGISTER_UI_ACTION(MusicTestController, Shush);

// The sizes of the files in assets/sounds.
const std::map<std::string, int64_t> MusicTestController::musicTestData = {
    {"sounds/music-main.wav", 176444},     {"sounds/music-paper.wav", 176444},
    {"sounds/music-bonus.wav", 132344},    {"sounds/musicbox-death.wav", 55170},
    {"sounds/musicbox-finish.wav", 52964},
};

void MusicTestController::start() {
    source = getComponent<engine::AudioSource>();
    // Labels and clips pair up by index, so both arrays must keep the same order; a pair with
    // either half unset is skipped.
    const engine::Ref<engine::Text>* labels[] = {&ButtonLabel1, &ButtonLabel2, &ButtonLabel3, &ButtonLabel4,
                                                 &ButtonLabel5};
    const std::shared_ptr<engine::AudioClip>* clips[] = {&Clip1, &Clip2, &Clip3, &Clip4, &Clip5};
    for (int i = 0; i < 5; ++i)
        if (*labels[i] && *clips[i])
            (*labels[i])->text = labelFor(**clips[i]);
}

std::string MusicTestController::clipName(const engine::AudioClip& clip) {
    std::string name = clip.name();
    // The folder goes first, so a dot in a folder name is not taken for the start of the
    // extension.
    if (const auto slash = name.find_last_of('/'); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (const auto dot = name.find_last_of('.'); dot != std::string::npos)
        name.erase(dot);
    return name;
}

std::string MusicTestController::labelFor(const engine::AudioClip& clip) {
    const std::string name = clipName(clip);
    std::string label = name;
    // The map runs in path order and later matches overwrite earlier ones; with no match the label
    // stays the bare name. The division drops the fraction: 176444 / 1024 gives 172.
    for (const auto& [path, size] : musicTestData)
        if (path.find(name) != std::string::npos)
            label = name + " " + std::to_string(size / 1024) + "kB";
    return label;
}

void MusicTestController::Play(std::shared_ptr<engine::AudioClip> clip) {
    startRoutine(sequencePlay(std::move(clip)));
}

void MusicTestController::Shush() {
    if (source)
        source->stop();
}

// Takes the clip by value so the routine still owns it after the wait.
engine::Routine MusicTestController::sequencePlay(std::shared_ptr<engine::AudioClip> clip) {
    Shush();
    co_await engine::wait(0.25);
    // Checked after the wait, as the source may be unset or have gone by then.
    if (!source)
        co_return;
    source->clip = std::move(clip);
    source->playDelayed(0.25f);
}
