#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/storage/Preferences.h"
#include "screens/AudioModel.h"
#include "screens/AudioPanel.h"
#include "support/EngineTest.h"

namespace {

class AudioModelTest : public testsupport::EngineTest {};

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

} // namespace
