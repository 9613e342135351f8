/*
 * Steps the engine frame by frame and checks what a game sees of its sounds: play position,
 * delays, pauses, fades, music that cross-fades, and the state of the output. The parameterised
 * cases run on both the Silent and the Device output and expect the same times and volumes from
 * each; isOnDevice is compared with Audio::deviceOpen instead of a fixed value. A test sets up its
 * sources, runs frames of a chosen length, then reads time() or volume, so the expected numbers
 * are sums of those lengths. The remaining cases cover a driver that cannot open, a shutdown, and
 * haptics, which show up as log lines.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Haptics.h"
#include "engine/audio/Music.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// Makes a mono clip without any file, so a test picks its length freely: 0.5 s at 22050 Hz is
// 11025 samples. The content is a sawtooth of 50 samples from -10000 to 9600, so it is never plain
// silence.
std::shared_ptr<AudioClip> makeClip(float seconds, int frequency = 22050) {
    std::vector<int16_t> samples(static_cast<size_t>(seconds * frequency));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>((i % 50) * 400 - 10000);
    return std::make_shared<AudioClip>(std::move(samples), 1, frequency);
}

// Runs each case without a device and with one (the dummy driver in tests), since what the game sees
// of its sounds must not depend on the device.
class AudioSourceTest : public testsupport::EngineTest, public ::testing::WithParamInterface<Audio::Output> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Chosen before a test makes its first source, so the whole test runs on one output.
        Audio::setOutput(GetParam());
    }
    void step(float dt) { Application::frame(dt); }
    // Each source gets a GameObject and a clip of its own, so a test can switch off or destroy one
    // without touching the others.
    AudioSource* source(float seconds) {
        auto* s = GameObject::create("sound")->addComponent<AudioSource>();
        s->clip = makeClip(seconds);
        return s;
    }
};

TEST_P(AudioSourceTest, PlayPositionRunsAtPitchAndAClipStopsAtItsEnd) {
    struct Case {
        const char* name;
        float pitch;
        bool loop;
        float steps[3];
        float time[3];
        bool playing[3];
    };
    // A position past the 0.5 s end stops the sound and reads 0 again: at double speed the third
    // step would reach 0.6 s. With looping the surplus carries over, so 0.6 s becomes 0.1 s and
    // then 0.4 s. Pitch 9 moves 0.3 s in 0.1 s, so it is held to 3.
    const Case cases[] = {
        {"plain", 1.0f, false, {0.2f, 0.2f, 0.2f}, {0.2f, 0.4f, 0.0f}, {true, true, false}},
        {"twice as fast", 2.0f, false, {0.1f, 0.1f, 0.1f}, {0.2f, 0.4f, 0.0f}, {true, true, false}},
        {"looping wraps", 1.0f, true, {0.3f, 0.3f, 0.3f}, {0.3f, 0.1f, 0.4f}, {true, true, true}},
        {"pitch is kept in range", 9.0f, false, {0.1f, 0.1f, 0.1f}, {0.3f, 0.0f, 0.0f}, {true, false, false}},
    };
    for (const Case& c : cases) {
        AudioSource* s = source(0.5f);
        s->pitch = c.pitch;
        s->loop = c.loop;
        s->play();
        EXPECT_TRUE(s->isPlaying()) << c.name;
        EXPECT_EQ(s->isOnDevice(), Audio::deviceOpen())
            << c.name << ": the device plays it when there is one";
        for (int i = 0; i < 3; ++i) {
            step(c.steps[i]);
            EXPECT_NEAR(s->time(), c.time[i], 1e-4f) << c.name << " step " << i;
            EXPECT_EQ(s->isPlaying(), c.playing[i]) << c.name << " step " << i;
        }
        // Removed at once, because the looping source would otherwise play on during the next
        // case.
        destroyImmediate(s->gameObject());
    }
}

TEST_P(AudioSourceTest, DelaysCountOnUnscaledTimeAndCarryTheirOvershoot) {
    AudioSource* s = source(1.0f);
    Time::setTimeScale(0.0f); // a paused game still plays its sounds
    s->playDelayed(0.3f);
    EXPECT_TRUE(s->isPlaying()) << "a delayed sound counts as playing";
    step(0.2f);
    EXPECT_EQ(s->time(), 0.0f);
    // Now 0.4 s have passed for a delay of 0.3 s; the 0.1 s left over counts as play time, so the
    // start does not slip to a frame boundary.
    step(0.2f);
    EXPECT_NEAR(s->time(), 0.1f, 1e-4f);
    s->pause();
    step(0.2f);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    s->unPause();
    // The paused frame added nothing, so the position goes from 0.1 s to 0.3 s.
    step(0.2f);
    EXPECT_NEAR(s->time(), 0.3f, 1e-4f);

    // A new delay on a sound that already plays starts it over: the position is back at 0 until
    // the delay is through.
    s->playDelayed(0.5f);
    s->pause();
    step(0.3f);
    s->unPause();
    step(0.3f);
    EXPECT_EQ(s->time(), 0.0f) << "a paused delay does not count down";
    // Just the two frames after unPause count, 0.6 s against a delay of 0.5 s, which leaves 0.1 s
    // of play.
    step(0.3f);
    EXPECT_NEAR(s->time(), 0.1f, 1e-4f);
}

TEST_P(AudioSourceTest, FadesMoveTheVolumeAndEndAsAsked) {
    AudioSource* keep = source(10.0f);
    AudioSource* stop = source(10.0f);
    AudioSource* pause = source(10.0f);
    for (AudioSource* s : {keep, stop, pause})
        s->play();
    keep->volume = 0.0f;
    keep->fadeTo(0.8f, 1.0f);
    stop->fadeTo(0.0f, 0.5f, FadeEnd::Stop);
    pause->fadeTo(0.0f, 0.5f, FadeEnd::Pause);
    // A quarter second is a quarter of the way from 0 to 0.8 for keep, and half of the way from 1
    // to 0 for stop.
    step(0.25f);
    EXPECT_NEAR(keep->volume, 0.2f, 1e-5f);
    EXPECT_NEAR(stop->volume, 0.5f, 1e-5f);
    EXPECT_TRUE(stop->isFading());
    step(0.25f);
    EXPECT_FALSE(stop->isPlaying());
    EXPECT_TRUE(pause->isPaused());
    // Unlike a stop, a fade that ends in a pause keeps the position, here the 0.5 s played during
    // the fade.
    EXPECT_NEAR(pause->time(), 0.5f, 1e-4f);
    keep->fadeTo(0.0f, 0.25f); // replaces the running fade, from where it stands
    // The old fade had reached 0.4 after 0.5 s; half of the new 0.25 s brings it to 0.2.
    step(0.125f);
    EXPECT_NEAR(keep->volume, 0.2f, 1e-5f);
    // This frame is longer than the 0.125 s that remain. The volume has to land exactly on the
    // target and not run below it, hence the exact comparison.
    step(0.3f);
    EXPECT_EQ(keep->volume, 0.0f);
    EXPECT_FALSE(keep->isFading());
    EXPECT_TRUE(keep->isPlaying()) << "a fade that keeps playing";
}

TEST_P(AudioSourceTest, InactiveSourcesAreSilentAndSwitchingOffStops) {
    AudioSource* s = source(5.0f);
    s->play();
    s->setEnabled(false);
    EXPECT_FALSE(s->isPlaying()) << "disabling stops";
    EXPECT_FALSE(s->isOnDevice());
    s->play();
    EXPECT_FALSE(s->isPlaying()) << "a disabled source does not play";
    s->setEnabled(true);
    s->play();
    s->gameObject()->setActive(false);
    EXPECT_FALSE(s->isPlaying()) << "deactivating stops";

    // Set while the object is inactive, so it is the switch back to active that starts the sound,
    // without a call to play.
    s->playOnAwake = true;
    s->gameObject()->setActive(true);
    EXPECT_TRUE(s->isPlaying()) << "play on awake, each time it becomes active";

    auto* none = GameObject::create("none")->addComponent<AudioSource>();
    none->play();
    none->playDelayed(1.0f);
    EXPECT_FALSE(none->isPlaying()) << "no clip, no sound";
}

TEST_P(AudioSourceTest, MusicCrossFadesBetweenTracks) {
    auto a = makeClip(2.0f);
    auto b = makeClip(2.0f);
    Music::setVolume(0.8f);
    EXPECT_TRUE(Music::play(a));
    EXPECT_FALSE(Music::play(a)) << "the track that plays is not restarted";
    AudioSource* first = Music::source();
    EXPECT_EQ(first->volume, 0.8f);
    step(0.2f);

    EXPECT_TRUE(Music::play(b, 0.5f));
    AudioSource* second = Music::source();
    EXPECT_NE(first, second);
    EXPECT_EQ(Music::clip(), b);
    // Halfway through the 0.5 s cross-fade both tracks stand at 0.4, half of the music volume and
    // not of full volume.
    step(0.25f);
    EXPECT_NEAR(first->volume, 0.4f, 1e-5f);
    EXPECT_NEAR(second->volume, 0.4f, 1e-5f);
    step(0.25f);
    EXPECT_FALSE(first->isPlaying()) << "the old track stops once faded out";
    EXPECT_NEAR(second->volume, 0.8f, 1e-5f);
    // Ten frames add 2.5 s, more than the 2.0 s clip lasts, so a track that did not loop would
    // have ended.
    for (int i = 0; i < 10; ++i)
        step(0.25f);
    EXPECT_TRUE(Music::isPlaying()) << "music loops";

    Music::stop(0.5f);
    // With a fade-out running, Music already reports that nothing plays. That is why asking for b
    // again is accepted, while repeating the current track was refused.
    EXPECT_FALSE(Music::isPlaying());
    EXPECT_TRUE(Music::play(b)) << "a track on its way out can be asked for again";
    step(0.25f);
    EXPECT_TRUE(Music::isPlaying());
    Music::stop();
    EXPECT_EQ(Music::clip(), nullptr);
}

TEST_P(AudioSourceTest, GoingBackToAFadingTrackTurnsItRoundWhereItIs) {
    auto a = makeClip(4.0f);
    auto b = makeClip(4.0f);
    EXPECT_TRUE(Music::play(a));
    step(0.25f);
    AudioSource* first = Music::source();
    EXPECT_TRUE(Music::play(b, 1.0f));
    step(0.25f);
    step(0.25f);
    ASSERT_TRUE(first->isPlaying()) << "still fading out";
    // Half of the 1.0 s fade-out is done and the position is noted, to tell a track that is turned
    // round from one that starts over.
    float at = first->time();
    EXPECT_TRUE(Music::play(a, 1.0f));
    EXPECT_EQ(Music::source(), first);
    EXPECT_EQ(Music::clip(), a);
    EXPECT_NEAR(first->time(), at, 1e-4f) << "not restarted from the start";
    // One second outlasts the 0.5 s that were left of the old fade-out. Had that fade stayed in
    // force, the source would have stopped on the way.
    for (int i = 0; i < 4; ++i)
        step(0.25f);
    EXPECT_TRUE(first->isPlaying()) << "its fade-out was called off";
    EXPECT_NEAR(first->volume, 1.0f, 1e-5f);
    EXPECT_NEAR(first->time(), at + 1.0f, 1e-3f);
}

TEST_P(AudioSourceTest, RoundDelaysAndFadesEndOnTheirLastFrame) {
    // Sixty frames of 1/60 s add up to a hair under a second.
    AudioSource* delayed = source(5.0f);
    AudioSource* fading = source(5.0f);
    fading->play();
    delayed->playDelayed(1.0f);
    fading->fadeTo(0.0f, 1.0f, FadeEnd::Stop);
    // A delay or fade that compared the summed time strictly with 1.0 would need a 61st frame, so
    // the end has to allow for rounding.
    for (int i = 0; i < 60; ++i)
        step(1.0f / 60.0f);
    // isPlaying is true during a delay as well, so it cannot tell whether the sound has started;
    // isOnDevice can.
    EXPECT_EQ(delayed->isOnDevice(), Audio::deviceOpen()) << "the delay ran out on frame 60";
    EXPECT_FALSE(fading->isPlaying()) << "the fade ended on frame 60";
    EXPECT_FALSE(fading->isFading());
}

INSTANTIATE_TEST_SUITE_P(Outputs, AudioSourceTest,
                         ::testing::Values(Audio::Output::Silent, Audio::Output::Device),
                         [](const auto& info) {
                             // GoogleTest puts this after the test name in place of an index, and
                             // it has to be unique and made of letters, digits or underscores.
                             return info.param == Audio::Output::Silent ? "Silent" : "Device";
                         });

// Not parameterised, because these cases choose the output themselves or depend on the default.
class AudioOutputTest : public testsupport::EngineTest {};

TEST_F(AudioOutputTest, ADeviceThatCannotOpenLeavesTheGameSilentWithOneLine) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied, because setenv may invalidate the pointer from getenv. Afterwards old serves just to
    // tell a variable that was unset from one that was set, so that each is put back as it was.
    std::string saved = old ? old : "";
    // SDL picks its driver when audio is opened, so the name has to be in place before the output
    // is set.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    Audio::setOutput(Audio::Output::Device);
    auto* s = GameObject::create("sound")->addComponent<AudioSource>();
    s->clip = makeClip(1.0f);
    s->play();
    // The second play must not add a second line to the log.
    s->play();
    Application::frame(0.25f);
    EXPECT_FALSE(Audio::deviceOpen());
    EXPECT_NEAR(s->time(), 0.25f, 1e-5f) << "the clock runs as with a device";
    EXPECT_EQ(log.countContaining("the game runs silent"), 1);
    if (old)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

TEST_F(AudioOutputTest, ShutdownReturnsTheOutputToItsDefaults) {
    Audio::setOutput(Audio::Output::Silent);
    Audio::setVolume(0.3f);
    GameObject::create("s")->addComponent<AudioSource>(); // brings the audio system in
    Application::shutdown();
    Application::init({});
    EXPECT_EQ(Audio::output(), Audio::Output::Automatic);
    EXPECT_EQ(Audio::volume(), 1.0f);
    EXPECT_FALSE(Audio::deviceOpen()) << "headless runs have no device";
}

TEST_F(AudioOutputTest, HapticsAreLogged) {
    LogCapture log;
    Haptics::impact(HapticImpact::Light);
    Haptics::impact(HapticImpact::Heavy);
    Haptics::vibrate();
    ASSERT_EQ(log.entries().size(), 3u);
    EXPECT_EQ(log.entries()[0].message, "Haptics: Light impact");
    EXPECT_EQ(log.entries()[1].message, "Haptics: Heavy impact");
    EXPECT_EQ(log.entries()[2].message, "Haptics: vibration");
}

} // namespace
