#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "framework/AppModel.h"
#include "play/GameControllerPrismhop.h"
#include "play/GameModeController.h"
#include "playerdata/GameModeModel.h"
#include "screens/GameModeEndlessSelectView.h"
#include "stage/TransitionView.h"
#include "support/EngineTest.h"

namespace {

using Mode = AppModel::Mode;

// The endless list as the game loads it, walked tile by tile against the mode table.
class EndlessListTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(testsupport::openPhoneScreen());
    }
    void TearDown() override {
        engine::Graphics::close();
        EngineTest::TearDown();
    }
    void loadList() {
        TransitionView::ChangeSceneSequence(AppModel::EndlessModeSelectScene(), AppModel::HomeScene());
        engine::SceneManager::loadScene(AppModel::EndlessModeSelectScene());
        engine::SceneManager::processPendingLoads();
        frames(2);
    }
    static std::string scene() {
        auto* s = engine::SceneManager::activeScene();
        return s ? s->name() : "";
    }
};

// Each tile plays what it shows: COMING SOON only over a mode the game scene has no play for, and a
// tap on any other starts that mode's game scene. Every endless mode the game plays has its tile.
TEST_F(EndlessListTest, EveryTilePlaysItsModeAndEveryPlayedEndlessModeHasATile) {
    loadList();
    const auto tiles = engine::findObjectsOfType<GameModeEndlessSelectView>();
    ASSERT_FALSE(tiles.empty());
    std::set<Mode> listed;
    for (GameModeEndlessSelectView* tile : tiles) {
        const Mode mode = tile->modeID;
        const std::string name = AppModel::ModeEnumName(mode);
        listed.insert(mode);
        const bool plays = GameModeModel::isProduction(mode) && GameControllerPrismhop::playsMode(mode);
        ASSERT_NE(tile->lockedParent.get(), nullptr) << name;
        EXPECT_EQ(tile->lockedParent->activeSelf(), !plays) << name << ": COMING SOON over a mode that plays";
        if (!plays)
            continue;
        tile->playMode();
        EXPECT_EQ(AppModel::ActiveMode(), mode) << name;
        EXPECT_EQ(TransitionView::currentSceneName, AppModel::GameSceneForMode(mode)) << name;
        TransitionView::ChangeSceneSequence(AppModel::EndlessModeSelectScene(), AppModel::HomeScene());
    }
    for (Mode mode : AppModel::allEndlessModes()) {
        if (GameModeModel::isProduction(mode) && GameControllerPrismhop::playsMode(mode)) {
            EXPECT_TRUE(listed.count(mode)) << AppModel::ModeEnumName(mode) << " plays but has no tile";
        }
    }
}

// A tile that once said COMING SOON starts a run of its own mode, not a classic one.
TEST_F(EndlessListTest, TheHalloweenTileStartsAHalloweenEndlessRun) {
    loadList();
    GameModeEndlessSelectView* halloween = nullptr;
    for (GameModeEndlessSelectView* tile : engine::findObjectsOfType<GameModeEndlessSelectView>())
        if (tile->modeID == Mode::HalloweenEndless)
            halloween = tile;
    ASSERT_NE(halloween, nullptr);
    halloween->playMode();
    const std::string game = AppModel::GameSceneForMode(Mode::HalloweenEndless);
    for (int i = 0; i < 240 && scene() != game; ++i)
        frames(1);
    ASSERT_EQ(scene(), game);
    frames(5);
    GameModeController* controller = GameModeController::activeGameMode.get();
    ASSERT_NE(controller, nullptr);
    const auto& modes = controller->supportedModes;
    EXPECT_NE(std::find(modes.begin(), modes.end(), Mode::HalloweenEndless), modes.end());
}

} // namespace
