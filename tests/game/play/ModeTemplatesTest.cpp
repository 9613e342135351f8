#include "game/play/GameRunFixture.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/LazyTemplate.h"
#include "engine/core/Templates.h"
#include "modes/classic/GameModeControllerClassic.h"
#include "modes/ice/GameModeControllerIce.h"
#include "play/ModeTemplates.h"

namespace runtest {
namespace {

// The game scene lists every mode's controller template; a level start builds only the one that
// plays the active mode, with its catalogues, and the others wait until the player picks their mode.
TEST_F(GameRunTest, ALevelStartBuildsOnlyItsModesTemplateAndASwitchBuildsTheNext) {
    AppModel::ActiveMode(Mode::Ice);
    loadGame();
    ASSERT_NE(dynamic_cast<GameModeControllerIce*>(mode()), nullptr);
    ASSERT_GT(game->allModeControllers.size(), 1u);
    for (const engine::LazyTemplate& t : game->allModeControllers) {
        SCOPED_TRACE(t.name());
        EXPECT_EQ(t.isBuilt(), t.name() == "modes/ice-mode");
    }

    AppModel::ActiveMode(Mode::ClassicChallenge);
    loadGame();
    EXPECT_NE(dynamic_cast<GameModeControllerClassic*>(mode()), nullptr) << "the new mode plays";
    EXPECT_TRUE(engine::Templates::isBuilt("modes/classic-mode"));
    EXPECT_FALSE(engine::Templates::isBuilt("modes/freedom-mode")) << "the list's next template waits";
}

// What a template's document says of its modes is what its built controller says, for every template
// the game scene lists, so that a mode is played by the same controller as when all were built.
TEST_F(GameRunTest, EveryModeTemplateAnswersFromItsDocumentAsItsBuiltController) {
    loadGame();
    engine::LogCapture log;
    for (const engine::LazyTemplate& t : game->allModeControllers) {
        SCOPED_TRACE(t.name());
        const bool wasBuilt = t.isBuilt();
        const std::vector<Mode> fromDocument = ModeTemplates::supportedModes(t);
        EXPECT_EQ(t.isBuilt(), wasBuilt) << "asking builds nothing";
        EXPECT_FALSE(fromDocument.empty());
        const GameModeController* built = ModeTemplates::controllerOf(t.get());
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(fromDocument, built->supportedModes);
    }
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
}

// Mode templates written by hand, in a folder of their own: where the controller stands in the
// document decides which entry speaks for the template, as it does in the built object.
class ModeTemplateDocumentsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        mOldRoot = engine::Assets::root();
        std::filesystem::create_directories(dataDir() / "assets" / "templates");
        engine::Assets::setRoot((dataDir() / "assets").string());
        write("base",
              R"({"name":"base","components":[{"type":"GameModeController","supportedModes":[0,1]}]})");
    }
    void TearDown() override {
        engine::Assets::setRoot(mOldRoot);
        EngineTest::TearDown();
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dataDir() / "assets" / "templates" / (name + ".json")) << text;
    }

private:
    std::string mOldRoot;
};

TEST_F(ModeTemplateDocumentsTest, TheFirstControllerInSearchOrderSpeaksForTheTemplate) {
    struct Case {
        const char* name;
        const char* document;
        std::vector<Mode> modes;
    };
    const Case cases[] = {
        {"catalogue-first",
         R"({"name":"a","components":[{"type":"ModeLevelCatalog","supportedModes":[45]},
             {"type":"GameModeController","supportedModes":[45,46]}]})",
         {Mode::Ice, Mode::IceEndless}},
        {"on-a-child",
         R"({"name":"a","children":[{"name":"empty"},{"name":"b","children":[
             {"name":"c","components":[{"type":"GameModeController","supportedModes":[7]}]}]},
             {"name":"d","components":[{"type":"GameModeController","supportedModes":[9]}]}]})",
         {Mode::Brick}},
        {"root-before-children",
         R"({"name":"a","components":[{"type":"GameModeController","supportedModes":[9]}],
             "children":[{"name":"b","components":[{"type":"GameModeController","supportedModes":[7]}]}]})",
         {Mode::Rebound}},
        {"no-controller",
         R"({"name":"a","components":[{"type":"ModeLevelCatalog","supportedModes":[1]}]})",
         {}},
        {"no-modes", R"({"name":"a","components":[{"type":"GameModeController"}]})", {}},
        // Made from another template: only the built object knows what the overrides leave.
        {"variant",
         R"({"template":"base","overrides":{"":{"GameModeController":{"supportedModes":[11]}}}})",
         {Mode::Gravity}},
        {"plain-variant",
         R"({"name":"a","children":[{"template":"base"}]})",
         {Mode::ClassicEndless, Mode::ClassicChallenge}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.name, c.document);
        engine::LogCapture log;
        const auto t = engine::LazyTemplate::named(c.name);
        EXPECT_EQ(ModeTemplates::supportedModes(t), c.modes);
        const GameModeController* built = ModeTemplates::controllerOf(t.get());
        EXPECT_EQ(built ? built->supportedModes : std::vector<Mode>{}, c.modes) << "as built";
        EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
    }
}

TEST_F(ModeTemplateDocumentsTest, TheFirstTemplateThatPlaysTheModeIsChosenWithoutBuildingAny) {
    write("ice", R"({"name":"ice","components":[{"type":"GameModeController","supportedModes":[45,46]}]})");
    write("ice-too", R"({"name":"ice2","components":[{"type":"GameModeController","supportedModes":[45]}]})");
    const std::vector<engine::LazyTemplate> list = {engine::LazyTemplate::named("base"),
                                                    engine::LazyTemplate::named("ice"),
                                                    engine::LazyTemplate::named("ice-too")};
    EXPECT_EQ(ModeTemplates::find(list, Mode::Ice), &list[1]);
    EXPECT_EQ(ModeTemplates::find(list, Mode::ClassicChallenge), &list[0]);
    EXPECT_EQ(ModeTemplates::find(list, Mode::Lava), nullptr);
    for (const auto& t : list)
        EXPECT_FALSE(t.isBuilt()) << t.name();
}

} // namespace
} // namespace runtest
