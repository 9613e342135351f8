#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GameRunFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "framework/AlertDialog.h"
#include "game/screens/ScreenTaps.h"
#include "play/ModeTemplates.h"
#include "playerdata/GameModeModel.h"
#include "stage/PrismhopCamera.h"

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

// A new player's first and fourth level of every mode (the fourth brings the second tutorials): the
// tutorial's words stand clear of the ball they are about, on a phone's screen.
TEST_F(GameRunTest, EveryModesTutorialsLeaveTheBallInSight) {
    ASSERT_TRUE(testsupport::openPhoneScreen(540, 960));
    loadGame();
    std::vector<AppModel::Mode> modes;
    for (const auto& [m, rules] : GameModeModel::Settings().modes)
        if (!GameModeModel::isEndless(m) && ModeTemplates::find(game->allModeControllers, m) &&
            GameModeModel::getShippedLevelsForGroup(m, GameModeModelTypes::LevelDifficulty::Easy) > 3)
            modes.push_back(m);
    ASSERT_GT(modes.size(), 30u);
    int tutorials[4] = {};
    for (int level : {0, 3})
        for (AppModel::Mode m : modes) {
            SCOPED_TRACE(AppModel::ModeEnumName(m) + " level " + std::to_string(level + 1));
            ASSERT_NO_FATAL_FAILURE(loadModeLevel(m, GameModeModelTypes::LevelDifficulty::Easy, level));
            engine::GameObject* layer = engine::GameObject::findWithTag("Tutorial Layer");
            std::vector<engine::Text*> words;
            if (layer)
                for (engine::Text* text : layer->getComponentsInChildren<engine::Text>())
                    if (!text->text.empty() && text->color.a > 0.1f)
                        words.push_back(text);
            if (words.empty() || !ball())
                continue;
            ++tutorials[level];
            engine::Camera* cam = game->gameCamera ? game->gameCamera->mCam.get() : nullptr;
            ASSERT_NE(cam, nullptr);
            const engine::Vec3 at = ball()->getPosition();
            const engine::Vec3 centre = cam->worldToScreenPoint(at);
            const float radius = std::fabs(
                cam->worldToScreenPoint(at + engine::Vec3(ball()->getSize() * 0.5f, 0, 0)).x - centre.x);
            for (engine::Text* text : words) {
                auto* rect = engine::RectTransform::cast(text->transform());
                ASSERT_NE(rect, nullptr);
                engine::Vec3 c[4];
                rect->getWorldCorners(c);
                // The nearest point of the words' box to the ball's centre.
                const float nx = std::clamp(centre.x, std::min(c[0].x, c[2].x), std::max(c[0].x, c[2].x));
                const float ny = std::clamp(centre.y, std::min(c[0].y, c[2].y), std::max(c[0].y, c[2].y));
                EXPECT_GT(std::hypot(centre.x - nx, centre.y - ny), radius)
                    << '"' << text->text << "\" covers the ball at " << centre.x << ", " << centre.y;
            }
        }
    EXPECT_GT(tutorials[0], 20) << "most modes teach their first level";
    EXPECT_GE(tutorials[3], 2) << "the chaser and clover tutorials come on the fourth";
    engine::Graphics::close();
}

} // namespace
