#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/storage/Preferences.h"
#include "screens/AudioModel.h"
#include "screens/AudioPanel.h"
#include "screens/MasterAudioModel.h"
#include "support/EngineTest.h"

namespace {

class AudioModelTest : public testsupport::EngineTest {
protected:
    engine::AudioSource* makeSource(engine::GameObject* go) {
        auto* src = go->addComponent<engine::AudioSource>();
        src->clip = engine::Assets::load<engine::AudioClip>("sounds/block-bounce.wav");
        return src;
    }
};

TEST_F(AudioModelTest, LoadsStoredSettingsWithDefaultsAndClampedVolumes) {
    AudioModel::loadSettings();
    EXPECT_TRUE(AudioModel::hapticEnabled);
    EXPECT_TRUE(AudioModel::audioEnabled);
    EXPECT_TRUE(AudioModel::musicEnabled);
    EXPECT_FLOAT_EQ(AudioModel::audioVolume, 0.9f);
    EXPECT_FLOAT_EQ(AudioModel::musicVolume, 0.7f);

    engine::Preferences::setInt("MusicVolume", 150);
    engine::Preferences::setInt("AudioVolume", -5);
    engine::Preferences::setInt("MusicEnabled", 0);
    engine::Preferences::setInt("Setting-haptic", 7);
    AudioModel::loadSettings();
    EXPECT_FLOAT_EQ(AudioModel::musicVolume, 1.0f);
    EXPECT_FLOAT_EQ(AudioModel::audioVolume, 0.0f);
    EXPECT_FALSE(AudioModel::musicEnabled);
    EXPECT_TRUE(AudioModel::hapticEnabled);

    engine::Preferences::deleteAll();
    AudioModel::loadSettings();
}

TEST_F(AudioModelTest, PanelInitShowsTheSwitchesAndHides) {
    engine::Preferences::setInt("MusicEnabled", 0);
    AudioModel::loadSettings();
    auto* go = engine::GameObject::create("panel");
    auto* musicOn = engine::GameObject::create("music on", go->transform());
    auto* musicOff = engine::GameObject::create("music off", go->transform());
    musicOff->setActive(false);
    auto* panel = go->addComponent<AudioPanel>();
    panel->musicOnParents = {musicOn};
    panel->musicOffParents = {musicOff};
    panel->init(nullptr, true);
    EXPECT_FALSE(musicOn->activeSelf());
    EXPECT_TRUE(musicOff->activeSelf());
    EXPECT_FALSE(go->activeSelf());
    engine::Preferences::deleteAll();
    AudioModel::loadSettings();
}

TEST_F(AudioModelTest, PlaysOnlyAudibleSoundsAtTheirScaledDesignerVolume) {
    AudioModel::loadSettings();
    auto* go = engine::GameObject::create("sounds");
    auto* model = go->addComponent<AudioModel>();
    auto* src = makeSource(go);
    ASSERT_NE(src->clip, nullptr);
    src->volume = 0.5f;
    ASSERT_TRUE(model->Play(src));
    EXPECT_TRUE(src->isPlaying());
    EXPECT_FLOAT_EQ(src->volume, 0.5f * AudioModel::EffectiveVolume(0.9f));
    model->Play(src);
    EXPECT_FLOAT_EQ(src->volume, 0.5f * AudioModel::EffectiveVolume(0.9f))
        << "the base is kept, not compounded";

    src->stop();
    AudioModel::audioEnabled = false;
    EXPECT_FALSE(model->Play(src));
    AudioModel::audioEnabled = true;
    AudioModel::audioVolume = 0.0f;
    EXPECT_FALSE(model->Play(src));
    EXPECT_FALSE(src->isPlaying());
    EXPECT_FALSE(model->Play(nullptr));
    AudioModel::loadSettings();
}

TEST_F(AudioModelTest, TheButtonTapNeedsAMasterSoundSet) {
    AudioModel::loadSettings();
    MasterAudioModel::playButtonTap();
    auto* go = engine::GameObject::create("music controller");
    auto* master = go->addComponent<MasterAudioModel>();
    master->buttonTap = makeSource(go);
    go->addComponent<MasterAudioModel>();
    EXPECT_EQ(MasterAudioModel::instance.get(), master) << "the first one made";
    MasterAudioModel::playButtonTap();
    EXPECT_TRUE(master->buttonTap->isPlaying());
}

} // namespace
