// Every production mode as a player reaches it: from the home screen to the mode list, the mode's
// tile, level 1 of its grid, and a few seconds of play. The modes come from the mode list's own tiles,
// so a mode whose tile becomes playable is played here without a change to this file.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Button.h"
#include "framework/AppModel.h"
#include "game/modes/ProductionModes.h"
#include "levels/LevelItem.h"
#include "play/GameControllerPrismhop.h"
#include "play/GameModeController.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/GameModeSettings.h"
#include "playerdata/SettingsModel.h"
#include "screens/GameModeLevelSelectController.h"
#include "screens/GameModeSelectController.h"
#include "screens/GameModeSelectView.h"
#include "screens/LevelSelectLevelRow.h"
#include "screens/LevelSelectLevelView.h"
#include "support/EngineTest.h"

namespace {

using Mode = AppModel::Mode;

// Tiles that still say "COMING SOON": the modes not built yet. Empty it as they land; a tile
// that turns playable is played whether or not it is still named here.
const std::set<Mode> kExpectedMissing = {};

using modestest::productionModes;

class EveryModeTileTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        // The screens lay out and animate over a phone's screen, as the road's do.
        testsupport::openPhoneScreen();
        EngineTest::SetUp();
        // A returning player: the popups of a first visit and of this build have been seen.
        SettingsModel::markCheckpointVersion("Update Dialog-seen",
                                             GameModeModel::Settings().newestBuildNumber);
        SettingsModel::checkCheckpoint("first-ball-reward", true);
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::Graphics::close();
    }

    std::string scene() const {
        auto* s = engine::SceneManager::activeScene();
        return s ? s->name() : "";
    }
    bool until(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (done())
                return true;
            frames(1);
        }
        return done();
    }
    // The shown button that calls the method (on the target, when one is given), as a finger finds it.
    static engine::Button* buttonCalling(const std::string& method, const engine::Object* target = nullptr) {
        for (auto* b : engine::findObjectsOfType<engine::Button>())
            for (const auto& call : b->onClick.persistentCalls)
                if (call.method == method && (!target || call.target.get() == target) &&
                    b->gameObject()->activeInHierarchy())
                    return b;
        return nullptr;
    }

    // From the home screen, through its modes button, to the mode list.
    void openModeList() {
        engine::SceneManager::loadScene(AppModel::HomeScene());
        engine::SceneManager::processPendingLoads();
        frames(30);
        engine::Button* modes = buttonCalling("viewModes");
        ASSERT_NE(modes, nullptr) << "the home screen has no modes button";
        modes->press();
        ASSERT_TRUE(until([&] { return scene() == AppModel::ModeSelectScene(); }, 5.0f))
            << "the modes button opened no mode list";
        frames(10);
        ASSERT_NE(list(), nullptr);
    }
    GameModeSelectController* list() const { return GameModeSelectController::instance.get(); }
    GameModeSelectView* tile(Mode mode) const {
        for (auto& view : list()->activeViews)
            if (view && view->modeID == mode)
                return view.get();
        return nullptr;
    }
    // The grid's button of the first level.
    LevelSelectLevelView* firstLevelButton() const {
        GameModeLevelSelectController* grid = list()->levelSelect.get();
        for (engine::Transform* child : grid->levelParent->children())
            if (auto* row = child->gameObject()->getComponent<LevelSelectLevelRow>())
                for (auto& view : row->levelViews)
                    if (view && view->gameObject()->activeInHierarchy() && view->displayLevel == 0)
                        return view.get();
        return nullptr;
    }
};

// Every tile of the list is playable, but for those named as still to come.
TEST_F(EveryModeTileTest, EveryTileOnTheModeListIsPlayableButThoseStillToCome) {
    openModeList();
    ASSERT_FALSE(list()->activeViews.empty());
    std::set<Mode> tiles;
    for (auto& view : list()->activeViews) {
        if (!view)
            continue;
        tiles.insert(view->modeID);
        // The debug table's tiles open only while the debug features are allowed.
        if (GameModeModel::isProduction(view->modeID) && !kExpectedMissing.count(view->modeID)) {
            EXPECT_TRUE(view->isOpenable())
                << AppModel::ModeEnumName(view->modeID) << "'s tile says COMING SOON";
        }
    }
    for (Mode m : productionModes())
        EXPECT_TRUE(tiles.count(m)) << AppModel::ModeEnumName(m) << " has no tile on the mode list";
}

class EveryModeFirstLevelTest : public EveryModeTileTest, public testing::WithParamInterface<Mode> {};

TEST_P(EveryModeFirstLevelTest, ItsTileOpensItsGridAndLevelOnePlays) {
    const Mode mode = GetParam();
    openModeList();
    GameModeSelectView* view = tile(mode);
    ASSERT_NE(view, nullptr) << "no tile on the mode list";
    if (!view->isOpenable()) {
        ASSERT_TRUE(kExpectedMissing.count(mode)) << "the tile says COMING SOON";
        GTEST_SKIP() << "still to come";
    }
    engine::LogCapture log;
    engine::Button* tap = buttonCalling("playMode", view);
    ASSERT_NE(tap, nullptr) << "the tile has no button";
    tap->press();
    GameModeLevelSelectController* grid = list()->levelSelect.get();
    ASSERT_TRUE(until([&] { return grid->gameObject()->activeSelf() && firstLevelButton(); }, 3.0f))
        << "the tile opened no level grid";
    EXPECT_EQ(grid->currentMode, mode);
    // The grid slides in before its buttons take a tap.
    frames(30);
    LevelSelectLevelView* level = firstLevelButton();
    engine::Button* press = buttonCalling("playLevel", level);
    ASSERT_NE(press, nullptr) << "level 1 has no button";
    press->press();
    ASSERT_TRUE(until([&] { return scene() == AppModel::GameSceneForMode(mode); }, 3.0f))
        << "level 1 loaded no game scene";
    EXPECT_EQ(AppModel::ActiveMode(), mode);
    EXPECT_EQ(AppModel::ActiveLevel, 0);
    auto* game = GameControllerPrismhop::instance.get();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(until([&] { return game->activeMode && LevelItem::ActiveItems.size() > 1; }, 3.0f))
        << "the level was not laid out";
    EXPECT_TRUE(game->activeMode->supportsMode(mode));

    // A few seconds of a player's touches: taps, a hold and a sideways drag, which every mode's input
    // takes in its own way.
    std::string error;
    auto script = engine::InputScript::parse("20f tap 0.5 0.5\n50f tap 0.5 0.5\n80f hold 0.4 0.5 0.5\n"
                                             "130f tap 0.4 0.5\n160f drag 0.3 0.4 0.5 0.6 0.5\n"
                                             "200f tap 0.5 0.5\n",
                                             "touches", error);
    ASSERT_TRUE(script) << error;
    engine::Input::playScript(std::move(*script));
    frames(240);
    EXPECT_EQ(scene(), AppModel::GameSceneForMode(mode)) << "the level left its scene";
    EXPECT_TRUE(game->activeMode->gameStarted) << "the touches began no run";
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0) << "the level logged an error";
}

INSTANTIATE_TEST_SUITE_P(ProductionModes, EveryModeFirstLevelTest, testing::ValuesIn(productionModes()),
                         [](const testing::TestParamInfo<Mode>& info) {
                             return AppModel::ModeEnumName(info.param);
                         });

} // namespace
