#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameRunFixture.h"
#include "framework/AlertDialog.h"
#include "game/screens/ScreenTaps.h"

namespace {

using runtest::GameRunTest;

// Where a label comes in the canvas's drawing order (children after their parents, later siblings
// over earlier ones); -1 when it is not on screen.
int drawIndex(const std::vector<engine::Text*>& drawn, const std::string& label) {
    for (size_t i = 0; i < drawn.size(); ++i)
        if (drawn[i]->text == label)
            return static_cast<int>(i);
    return -1;
}

// A new player pauses level 1 before the first hop: the pause menu covers the tutorial's hint, as
// every dialog of a run covers a tutorial.
TEST_F(GameRunTest, ThePauseMenuIsDrawnOverTheTutorialsHint) {
    AppModel::ActiveMode(AppModel::Mode::ClassicChallenge);
    AppModel::ActiveLevel = 0;
    loadGame();
    engine::GameObject* canvas = engine::GameObject::findWithTag("UI Parent");
    ASSERT_TRUE(canvas);
    ASSERT_GE(drawIndex(canvas->getComponentsInChildren<engine::Text>(), "TAP TO JUMP"), 0)
        << "a new player meets the tutorial";
    // The pause button, as a player pauses (the back key would close the hint first).
    engine::GameObject* pause = engine::GameObject::find("Pause Button");
    ASSERT_TRUE(pause);
    screentaps::tap(pause);
    frames(30);
    ASSERT_TRUE(game->pauseMenu && game->pauseMenu->gameObject()->activeInHierarchy());
    const auto drawn = canvas->getComponentsInChildren<engine::Text>();
    const int hint = drawIndex(drawn, "TAP TO JUMP");
    ASSERT_GE(hint, 0) << "the hint waits under the menu";
    for (const char* label : {"RESUME", "MENU", "SETTINGS"}) {
        const int at = drawIndex(drawn, label);
        ASSERT_GE(at, 0) << label;
        EXPECT_GT(at, hint) << label << " is drawn under the hint";
    }
}

} // namespace
