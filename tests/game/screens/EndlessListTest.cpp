#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/AppModel.h"
#include "framework/Colors.h"
#include "meta/ChallengeModel.h"
#include "play/GameControllerPrismhop.h"
#include "play/GameModeController.h"
#include "playerdata/GameModeModel.h"
#include "screens/GameModeEndlessSelectController.h"
#include "screens/GameModeEndlessSelectView.h"
#include "screens/GameModeSelectView.h"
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

// Every tile's name reads on its mode's colour, in the endless list and in the mode list: white on
// the dark ones, dark on the light ones (Bee's yellow).
TEST_F(EndlessListTest, EveryTilesNameReadsOnItsColour) {
    auto check = [](auto* tile) {
        ASSERT_TRUE(tile->title && tile->titleBG) << AppModel::ModeEnumName(tile->modeID);
        EXPECT_GE(Colors::contrast(tile->title->color, tile->titleBG->color), Colors::readableContrast)
            << AppModel::ModeName(tile->modeID) << " on " << tile->titleBG->color.toHex();
    };
    loadList();
    const auto endless = engine::findObjectsOfType<GameModeEndlessSelectView>();
    ASSERT_FALSE(endless.empty());
    for (GameModeEndlessSelectView* tile : endless)
        check(tile);
    engine::SceneManager::loadScene(AppModel::ModeSelectScene());
    engine::SceneManager::processPendingLoads();
    frames(2);
    const auto modes = engine::findObjectsOfType<GameModeSelectView>();
    ASSERT_FALSE(modes.empty());
    for (GameModeSelectView* tile : modes)
        check(tile);
}

// The DAILY badge of the mode with the endless challenge stands beside the mode's name, not over it.
TEST_F(EndlessListTest, TheChallengeBadgeStandsBesideTheModesName) {
    ASSERT_TRUE(ChallengeModel::Instance().isEndlessChallengeActive());
    const Mode challenged = ChallengeModel::Instance().currentEndlessChallenge;
    loadList();
    GameModeEndlessSelectView* tile = nullptr;
    for (GameModeEndlessSelectView* t : engine::findObjectsOfType<GameModeEndlessSelectView>())
        if (t->modeID == challenged)
            tile = t;
    ASSERT_TRUE(tile && tile->title) << AppModel::ModeEnumName(challenged) << " has no tile";
    engine::Transform* badge = tile->titleParent->transform()->find("Challenge Badge");
    ASSERT_TRUE(badge) << "no badge on " << AppModel::ModeName(challenged);
    auto corners = [](engine::Transform* t) {
        std::array<engine::Vec3, 4> c;
        static_cast<engine::RectTransform*>(t)->getWorldCorners(c.data());
        return c;
    };
    const auto titleBox = corners(tile->title->transform());
    const auto badgeBox = corners(badge);
    auto* titleRect = static_cast<engine::RectTransform*>(tile->title->transform());
    const float scale = (titleBox[2].x - titleBox[0].x) / titleRect->rect().width;
    tile->title->calculateLayoutInputHorizontal();
    const float nameRight = titleBox[0].x + tile->title->layoutPreferred(0) * scale;
    EXPECT_GE(badgeBox[0].x, nameRight) << "the badge covers " << tile->title->text;
    EXPECT_LE(badgeBox[2].x, corners(tile->titleParent->transform())[2].x) << "the badge leaves its tile";
}

// MENU from the summary of an endless run comes back to the list where the player left it.
TEST_F(EndlessListTest, TheListComesBackWhereItsTileWasTapped) {
    loadList();
    auto* list = GameModeEndlessSelectController::instance.get();
    ASSERT_TRUE(list && list->gameModeParent);
    const float top = list->gameModeParent->localPosition().y;
    engine::Vec3 p = list->gameModeParent->localPosition();
    p.y = top + 900.0f;
    list->gameModeParent->setLocalPosition(p);
    frames(1);
    const float scrolled = list->gameModeParent->localPosition().y;
    ASSERT_GT(scrolled, top + 100.0f) << "the list scrolls";
    GameModeEndlessSelectView* tile = engine::findObjectsOfType<GameModeEndlessSelectView>().front();
    GameModeEndlessSelectController::playMode(tile->modeID);
    engine::SceneManager::loadScene(AppModel::GameSceneForMode(tile->modeID));
    engine::SceneManager::processPendingLoads();
    frames(2);
    loadList();
    ASSERT_TRUE(GameModeEndlessSelectController::instance);
    EXPECT_FLOAT_EQ(GameModeEndlessSelectController::instance->gameModeParent->localPosition().y, scrolled);
    // Come to afresh from home, it starts at the top.
    loadList();
    EXPECT_FLOAT_EQ(GameModeEndlessSelectController::instance->gameModeParent->localPosition().y, top);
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
