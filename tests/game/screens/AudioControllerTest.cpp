/*
 * Checks the controller that keeps one music player alive and picks its track from the active game
 * mode. A mode change looks the mode up in a list of names and clips, falls back to a default
 * clip, and starts a cross-fade only if the clip differs from the current one. The tests change
 * the mode or load a scene, run frames, and then look at the source's clip and state.
 */
#include <gtest/gtest.h>

#include "audio/AudioController.h"
#include "audio/MasterAudioModel.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "framework/AppModel.h"
#include "support/EngineTest.h"

namespace {

using engine::Assets;
using engine::AudioClip;
using Mode = AppModel::Mode;

// The active mode and the active music are static, so they are reset around the tests; otherwise
// one test's mode would decide the next one's first track.
class AudioControllerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AppModel::ActiveMode(Mode::ClassicEndless);
        AudioModel::activeMusic = nullptr;
        main = Assets::load<AudioClip>("sounds/music-main.wav");
        paper = Assets::load<AudioClip>("sounds/music-paper.wav");
        bonus = Assets::load<AudioClip>("sounds/music-bonus.wav");
    }
    void TearDown() override {
        AppModel::ActiveMode(Mode::ClassicEndless);
        EngineTest::TearDown();
    }
    // Puts the sound set, its music source and the controller on one object. A negative delay
    // means the music does not start by itself.
    AudioController* makeController(float delay) {
        auto* go = engine::GameObject::create("music controller");
        auto* master = go->addComponent<MasterAudioModel>();
        auto* music = go->addComponent<engine::AudioSource>();
        music->clip = main;
        music->loop = true;
        master->music = music;
        auto* controller = go->addComponent<AudioController>();
        controller->audioModel = master;
        controller->musicDelay = delay;
        // The two lists run in parallel: Paper goes with the paper clip, Lucky with a null one. A
        // null clip and a mode not listed both lead to defaultSource.
        controller->_musicData.modeNames = {AppModel::ModeName(Mode::Paper), AppModel::ModeName(Mode::Lucky)};
        controller->_musicData.clips = {paper, nullptr};
        controller->_musicData.defaultSource = main;
        return controller;
    }
    engine::AudioSource* music(AudioController* c) { return c->audioModel->music.get(); }

    std::shared_ptr<AudioClip> main, paper, bonus;
};

TEST_F(AudioControllerTest, TheFirstControllerStaysAndStartsTheMusicAfterItsDelay) {
    auto* controller = makeController(0.5f);
    // Its delay is zero, so if it survived, it would take over or play at once.
    auto* second = makeController(0.0f);
    engine::Ref<engine::GameObject> secondObject(second->gameObject());
    frames(1);
    EXPECT_EQ(AudioController::instance.get(), controller);
    EXPECT_FALSE(secondObject) << "a later controller removes itself";
    EXPECT_FALSE(music(controller)->isPlaying());
    // With the frame above this makes 36, or 0.6 s, just past the 0.5 s delay.
    frames(35);
    EXPECT_TRUE(music(controller)->isPlaying());
}

TEST_F(AudioControllerTest, ModeChangesCrossFadeOnlyWhenTheTrackChanges) {
    auto* controller = makeController(0.0f);
    frames(40);
    ASSERT_TRUE(music(controller)->isPlaying());

    AppModel::ActiveMode(Mode::Lucky);
    EXPECT_FALSE(controller->_audioSwitchRoutine) << "an empty entry plays the default, the same track";
    AppModel::ActiveMode(Mode::ClassicChallenge);
    EXPECT_FALSE(controller->_audioSwitchRoutine) << "an unlisted mode plays the default";

    AppModel::ActiveMode(Mode::Paper);
    EXPECT_TRUE(controller->_audioSwitchRoutine);
    // After 20 frames the old clip is still in place, after 40 the new one is: the swap happens
    // between the two halves of the fade.
    frames(20);
    EXPECT_EQ(music(controller)->clip, main) << "the old track fades out first";
    frames(20);
    EXPECT_EQ(music(controller)->clip, paper);
    EXPECT_TRUE(music(controller)->isPlaying());
    EXPECT_FALSE(controller->_audioSwitchRoutine);

    AppModel::ActiveMode(Mode::PaperEndless);
    EXPECT_FALSE(controller->_audioSwitchRoutine) << "the endless twin shares the track";
}

TEST_F(AudioControllerTest, ANewerModeChangeAbandonsTheCrossFade) {
    auto* controller = makeController(0.0f);
    controller->_musicData.modeNames.push_back(AppModel::ModeName(Mode::Ski));
    controller->_musicData.clips.push_back(bonus);
    frames(40);
    AppModel::ActiveMode(Mode::Paper);
    // Ten frames in, the main track is still fading out and the paper clip has not been set yet.
    frames(10);
    AppModel::ActiveMode(Mode::Ski);
    // Counts the frames in which the abandoned track was loaded. Looking at the end alone would
    // miss a short appearance.
    int paperSeen = 0;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        paperSeen += music(controller)->clip == paper;
    }
    EXPECT_EQ(paperSeen, 0);
    EXPECT_EQ(music(controller)->clip, bonus);
    EXPECT_TRUE(music(controller)->isPlaying());
}

TEST_F(AudioControllerTest, TheHomeSceneResumesTheMusic) {
    // An empty scene under the home name is enough, since what matters is that loading it resumes
    // the paused music.
    engine::SceneManager::registerBuilder(AppModel::HomeScene(), [](engine::Scene&) {});
    auto* controller = makeController(-1.0f);
    frames(40);
    EXPECT_FALSE(music(controller)->isPlaying()) << "no automatic start";
    controller->PlayMusic();
    frames(40);
    controller->PauseMusic();
    frames(40);
    EXPECT_TRUE(music(controller)->isPaused());
    engine::SceneManager::loadScene(AppModel::HomeScene());
    frames(2);
    EXPECT_TRUE(music(controller)->isPlaying());
    EXPECT_EQ(AudioController::instance.get(), controller) << "kept across the scene load";
}

} // namespace
