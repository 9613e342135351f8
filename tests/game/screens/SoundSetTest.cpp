/*
 * Loads the sound templates from the source assets and checks that their sources have clips which
 * really load. The first test walks the template folder and reads each set's fields through the
 * component registry, so a new set or field is covered without a change to the loop. The second
 * follows the music controller until its track plays.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "audio/AudioController.h"
#include "audio/MasterAudioModel.h"
#include "audio/ModeAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "support/EngineTest.h"

namespace {

class SoundSetTest : public testsupport::EngineTest {};

// Every sound set template gives every one of its sources a clip that loads.
TEST_F(SoundSetTest, EverySoundSetHasItsClips) {
    // Listens before the first template is made, so a warning or error while loading any set fails
    // the test at the end.
    engine::LogCapture log;
    int sets = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(testsupport::sourceAssetsFolder() + "/templates/sounds")) {
        const std::string name = "sounds/" + entry.path().stem().string();
        auto* go = engine::Templates::instantiate(name);
        ASSERT_NE(go, nullptr) << name;
        auto* set = go->getComponent<AudioModel>();
        ASSERT_NE(set, nullptr) << name;
        // The set is held by its base type, but the registry describes its actual type, so the
        // fields of the particular set are included.
        const auto* type = engine::ComponentRegistry::of(*set);
        ASSERT_NE(type, nullptr) << name;
        int sources = 0;
        for (const auto& field : type->fields) {
            // A field that refers to a source is written as an object, and an unset one as null.
            // Numbers and other plain values are settings and are skipped.
            const engine::Json value = field.write(set);
            if (!value.is_null() && !value.is_object())
                continue; // the base's settings
            // A missing track is accepted here, but for the modes named it goes on to the check
            // below and fails.
            if (field.name == "modeMusic" && name != "sounds/mode-paper" && name != "sounds/mode-freedom" &&
                name != "sounds/mode-halloween" && name != "sounds/mode-firefly" &&
                name != "sounds/mode-ski" && name != "sounds/mode-flux" && name != "sounds/mode-lucky" &&
                name != "sounds/mode-deepocean")
                continue; // only these modes have a track of their own
            EXPECT_TRUE(value.is_object()) << name << "." << field.name << " has no source";
            ++sources;
        }
        // The argument includes inactive children, so a source that is switched off in the
        // template is checked too.
        for (auto* src : go->getComponentsInChildren<engine::AudioSource>(true))
            EXPECT_TRUE(src->clip && src->clip->length() > 0.0f) << name << "/" << src->gameObject()->name();
        EXPECT_GT(sources, 0) << name;
        ++sets;
    }
    // The exact count catches a lost template, and has to be raised when one is added.
    EXPECT_EQ(sets, 40);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 0);
}

TEST_F(SoundSetTest, TheMusicControllerTemplatePlaysTheMainTrackAndPaperMusic) {
    engine::LogCapture log;
    auto* go = engine::Templates::instantiate("music-controller");
    ASSERT_NE(go, nullptr);
    auto* controller = go->getComponent<AudioController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(controller->audioModel);
    // Two thirds of a second for the music to start.
    frames(40);
    EXPECT_TRUE(controller->audioModel->music->isPlaying());
    EXPECT_EQ(controller->_musicData.GetAudioByMode(AppModel::Mode::PaperEndless)->path(),
              "sounds/music-paper.wav");
    EXPECT_EQ(controller->_musicData.GetAudioByMode(AppModel::Mode::Rebound)->path(),
              "sounds/music-rebound.wav");
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
}

} // namespace
