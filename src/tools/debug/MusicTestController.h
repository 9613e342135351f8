#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace engine {
class AudioClip;
class AudioSource;
class Text;
} // namespace engine

// The music test panel: five buttons, each playing its clip on the panel's audio source, labelled with
// the clip's name and the size of its file.
class MusicTestController : public engine::Behaviour {
public:
    // Asset path -> file size in bytes of the clips under test.
    static const std::map<std::string, int64_t> musicTestData;

    engine::Ref<engine::Text> ButtonLabel1, ButtonLabel2, ButtonLabel3, ButtonLabel4, ButtonLabel5;
    std::shared_ptr<engine::AudioClip> Clip1, Clip2, Clip3, Clip4, Clip5;
    engine::Ref<engine::AudioSource> source;

    template <class F> static void fields(F& f) {
        f("ButtonLabel1", &MusicTestController::ButtonLabel1);
        f("ButtonLabel2", &MusicTestController::ButtonLabel2);
        f("ButtonLabel3", &MusicTestController::ButtonLabel3);
        f("ButtonLabel4", &MusicTestController::ButtonLabel4);
        f("ButtonLabel5", &MusicTestController::ButtonLabel5);
        f("Clip1", &MusicTestController::Clip1);
        f("Clip2", &MusicTestController::Clip2);
        f("Clip3", &MusicTestController::Clip3);
        f("Clip4", &MusicTestController::Clip4);
        f("Clip5", &MusicTestController::Clip5);
    }

    void start() override;

    // The clip's file name without folder and extension, as the buttons show it.
    static std::string clipName(const engine::AudioClip& clip);
    // The clip's name, with the size of the last table entry whose path holds it ("music-main 172kB").
    static std::string labelFor(const engine::AudioClip& clip);

    void Play1() { Play(Clip1); }
    void Play2() { Play(Clip2); }
    void Play3() { Play(Clip3); }
    void Play4() { Play(Clip4); }
    void Play5() { Play(Clip5); }
    void Play(std::shared_ptr<engine::AudioClip> clip);
    void Shush();

private:
    engine::Routine sequencePlay(std::shared_ptr<engine::AudioClip> clip);
};
