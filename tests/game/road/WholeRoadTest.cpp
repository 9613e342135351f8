#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TapSearch.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderSystem.h"
#include "framework/AlertDialog.h"
#include "framework/AppModel.h"
#include "framework/DeviceInfo.h"
#include "levels/LevelItem.h"
#include "play/ColorBall.h"
#include "play/GameContinueViewPrismhop.h"
#include "play/GameControllerPrismhop.h"
#include "play/GameModeController.h"
#include "play/GameSessionPrismhop.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/ProgressModel.h"
#include "playerdata/SettingsModel.h"
#include "screens/GameModeLevelSelectController.h"
#include "screens/GameModeSelectController.h"
#include "screens/GameModeSelectView.h"
#include "screens/GameSummaryViewPrismhop.h"
#include "support/EngineTest.h"

namespace {

using Mode = AppModel::Mode;
using Tier = GameModeModelTypes::LevelDifficulty;

// The road a player takes from start-up into a level, played by one input script through the real
// scenes, checking the scene and the view at every step and keeping a screenshot of each screen in
// "road/" under the build folder.
//
// Two sections are timed to the rings' turn and the colours the run draws. When a change to the game
// moves them, PRISMHOP_ROAD_RETIME=1 makes the test find new taps for those sections (TapSearch) and
// write the whole script anew to road/whole-road.input under the build folder, to be copied over the
// fixture.
class WholeRoadTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        engine::GraphicsOptions g;
        g.headless = true;
        g.width = 540;
        g.height = 960;
        engine::Graphics::open(g);
        EngineTest::SetUp();
        // A plain day without seasons: the run's drops and the day's challenges stay those the script
        // was timed to, wherever and whenever it runs.
        using namespace std::chrono;
        engine::Clock::setUtcNow(sys_days{year{2026} / 3 / 10} + hours(12));
        engine::Clock::setLocalOffset(seconds(0));
        // One device, so that its cohorts and the mode rewards' levels, picked by its identifier, hold too.
        DeviceInfo::setUniqueIdentifier("70ad5e11c0ffee0000000000000000a1");
        // The summary's first-ball gift was taken on an earlier visit: the road's script was timed
        // without it (the play tests meet it).
        SettingsModel::checkCheckpoint("first-ball-reward", true);
        std::ifstream in(testsupport::fixturePath("road/whole-road.input"));
        ASSERT_TRUE(in) << "the road's script is missing";
        std::string line, name;
        while (std::getline(in, line)) {
            if (line.rfind("# == ", 0) == 0) {
                name = line.substr(5);
                order.push_back(name);
            } else if (!name.empty()) {
                sections[name] += line + "\n";
            } else {
                header += line + "\n";
            }
        }
        retime = std::getenv("PRISMHOP_ROAD_RETIME") != nullptr;
        shots = std::filesystem::path(PRISMHOP_BUILD_FOLDER) / "road";
        std::filesystem::create_directories(shots);
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::Graphics::close();
    }

    // Plays the step's section of the script from now.
    void play(const std::string& section) {
        ASSERT_TRUE(sections.count(section)) << "no section \"" << section << "\" in the road's script";
        std::string error;
        auto script = engine::InputScript::parse(sections[section], "whole-road.input#" + section, error);
        ASSERT_TRUE(script) << error;
        engine::Input::playScript(std::move(*script));
    }
    // Frames until the condition holds, at most the seconds given.
    bool until(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(std::ceil(seconds * 60.0f)); ++i) {
            if (done())
                return true;
            frames(1);
        }
        return done();
    }
    std::string scene() const {
        auto* s = engine::SceneManager::activeScene();
        return s ? s->name() : "";
    }
    void shot(const std::string& name) {
        const std::string path = (shots / (name + ".png")).string();
        engine::RenderSystem::drawFrame();
        EXPECT_TRUE(engine::Graphics::saveScreenshot(path)) << path;
    }
    void start(const std::string& name) {
        engine::SceneManager::loadScene(name);
        engine::SceneManager::processPendingLoads();
        frames(1);
    }

    // With retiming on, replaces the section's taps by ones that reach the goal from here; its comments
    // stay.
    void retimeSection(const std::string& section, std::function<roadtest::TapSearch::Status()> status) {
        if (!retime)
            return;
        roadtest::TapSearch search;
        search.status = std::move(status);
        search.frame = [this] { frames(1); };
        search.tap = [] {
            std::string error;
            engine::Input::playScript(*engine::InputScript::parse("1f tap 0.5 0.5\n", "tap", error));
        };
        // The ball's height and colour tell the search's moments apart, so that it climbs from one new
        // height to the next instead of trying every line of taps.
        auto activeBall = [] {
            GameControllerPrismhop* game = GameControllerPrismhop::instance.get();
            return game && game->activeMode ? game->activeMode->getActiveBall() : nullptr;
        };
        search.progress = [activeBall] {
            const ColorBall* b = activeBall();
            return b ? b->getPosition().y : 0.0f;
        };
        search.state = [activeBall] {
            const ColorBall* b = activeBall();
            return b ? static_cast<int>(b->colorType) : -1;
        };
        const auto taps = search.find();
        ASSERT_TRUE(taps) << "no taps reach the goal of section " << section;
        std::istringstream old(sections[section]);
        std::string text, line;
        bool blankAfter = false;
        while (std::getline(old, line)) {
            blankAfter = line.empty();
            if (!line.empty() && line[0] == '#')
                text += line + "\n";
        }
        for (int frame : *taps)
            text += std::to_string(frame) + "f tap 0.5 0.5\n";
        sections[section] = text + (blankAfter ? "\n" : "");
    }
    void writeRetimedScript() {
        if (!retime)
            return;
        std::ofstream out(shots / "whole-road.input");
        out << header;
        for (const auto& name : order)
            out << "# == " << name << "\n" << sections[name];
        engine::Log::info("The re-timed road is in " + (shots / "whole-road.input").string());
    }

    std::map<std::string, std::string> sections;
    std::vector<std::string> order;
    std::string header;
    bool retime = false;
    std::filesystem::path shots;
};

TEST_F(WholeRoadTest, TheWholeRoadFromStartUpIntoTheClassicModeAndHomeAgain) {
    int step = 0;
    auto name = [&](const char* what) {
        const int n = step++;
        return (n < 10 ? "0" : "") + std::to_string(n) + "-" + what;
    };
    auto level1Done = [] {
        return ProgressModel::Instance().getLevelDone(Mode::ClassicChallenge, Tier::Easy, 0);
    };

    // Start-up: the splash hands over to the home screen, which leads to the mode list. A returning
    // player: the new-feature popup of this build has been seen.
    SettingsModel::markCheckpointVersion("Update Dialog-seen", GameModeModel::Settings().newestBuildNumber);
    start(AppModel::SplashScene());
    shot(name("splash"));
    play("splash");
    ASSERT_TRUE(until([&] { return scene() == AppModel::HomeScene(); }, 12.0f)) << "the splash stays";
    frames(90);
    shot(name("home"));
    play("home");
    ASSERT_TRUE(until([&] { return scene() == AppModel::ModeSelectScene(); }, 5.0f))
        << "the modes button opened no mode list";

    // The mode list, with the classic mode open to play.
    ASSERT_EQ(scene(), AppModel::ModeSelectScene());
    frames(2);
    auto* list = GameModeSelectController::instance.get();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->gameObject()->activeInHierarchy());
    bool classicOpen = false;
    for (auto& view : list->activeViews)
        classicOpen |= view && view->modeID == Mode::ClassicChallenge && view->isOpenable();
    ASSERT_TRUE(classicOpen);
    frames(30);
    shot(name("mode-list"));

    // The classic tile opens the level grid.
    play("mode-list");
    auto* grid = list->levelSelect.get();
    auto gridOpen = [&] { return grid->gameObject()->activeSelf() && grid->countShownLevels() > 0; };
    ASSERT_TRUE(until(gridOpen, 3.0f)) << "the classic tile opened no level grid";
    EXPECT_EQ(grid->currentMode, Mode::ClassicChallenge);
    EXPECT_FALSE(list->gameObject()->activeSelf());
    frames(30);
    shot(name("level-grid"));

    // Level 1 loads the game scene and the run begins.
    play("level-grid");
    ASSERT_TRUE(until([&] { return scene() == AppModel::GameSceneForMode(Mode::ClassicChallenge); }, 3.0f))
        << "level 1 loaded no game scene";
    EXPECT_EQ(AppModel::ActiveMode(), Mode::ClassicChallenge);
    EXPECT_EQ(AppModel::ActiveDifficulty, Tier::Easy);
    EXPECT_EQ(AppModel::ActiveLevel, 0);
    EXPECT_EQ(AppModel::ActiveDisplayLevel, 0);
    auto* game = GameControllerPrismhop::instance.get();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(until([&] { return game->activeMode && game->activeMode->gameStarted; }, 3.0f))
        << "the run did not begin";
    frames(20);
    shot(name("level-1"));
    play("level-1");
    frames(60);

    // Play until death: the ball hops through the first rings, collecting their stars, and falls short of
    // the bar. With three stars the run is offered a continue, which the road declines; then the summary.
    ASSERT_GT(LevelItem::ActiveItems.size(), 1u) << "level 1 holds no obstacles";
    auto shown = [](auto& view) { return view && view->gameObject()->activeInHierarchy(); };
    using Status = roadtest::TapSearch::Status;
    auto ended = [&] {
        return shown(game->gameContinueView) || game->continueInProgress || game->activeMode->gameDone;
    };
    retimeSection("until-death", [&] {
        if (!ended())
            return Status::Going;
        return game->game->score >= 3.0f ? Status::Won : Status::Lost;
    });
    play("until-death");
    ASSERT_TRUE(until([&] { return shown(game->gameContinueView) || game->activeMode->gameDone; }, 20.0f))
        << "the ball did not die";
    ASSERT_TRUE(shown(game->gameContinueView)) << "the death was offered no continue: if the game's timing "
                                                  "changed, re-time the road (PRISMHOP_ROAD_RETIME=1)";
    EXPECT_GE(game->game->score, 3.0f);
    shot(name("continue-offer"));
    {
        // The offer covers the run: along NO THANKS's row, beside its label, no ring or bar of the dead
        // run shows through as a faint bar.
        const int w = engine::Graphics::width(), h = engine::Graphics::height();
        const int row = static_cast<int>(h * 0.16f); // from the bottom, as the tap
        const engine::Color first = engine::Graphics::readPixel(1, row);
        for (int dy : {-12, 0, 12})
            for (int x = 1; x < w - 1; ++x) {
                if (x > w * 3 / 10 && x < w * 7 / 10)
                    continue;
                engine::Color c = engine::Graphics::readPixel(x, row + dy);
                ASSERT_NEAR(c.r + c.g + c.b, first.r + first.g + first.b, 0.02f)
                    << "something shows through the continue offer at " << x << ", " << row + dy;
            }
    }
    play("decline-continue");
    ASSERT_TRUE(until([&] { return shown(game->gameSummaryView); }, 5.0f)) << "declining showed no summary";
    EXPECT_FALSE(shown(game->gameContinueView));
    EXPECT_FALSE(level1Done());
    frames(45); // the summary fades in
    shot(name("summary-failed"));

    play("retry");
    ASSERT_TRUE(until([&] { return !shown(game->gameSummaryView) && game->activeMode->gameStarted; }, 5.0f));
    EXPECT_EQ(AppModel::ActiveLevel, 0);
    retimeSection("complete", [&] {
        if (level1Done())
            return Status::Won;
        return ended() ? Status::Lost : Status::Going;
    });
    play("complete");
    ASSERT_TRUE(until([&] { return shown(game->gameSummaryView); }, 60.0f))
        << "level 1 was not completed: if the game's timing changed, re-time the road "
           "(PRISMHOP_ROAD_RETIME=1)";
    EXPECT_TRUE(level1Done());
    frames(45);
    shot(name("summary-complete"));

    // The next level loads the game scene afresh, with a run controller of its own.
    play("next-level");
    ASSERT_TRUE(until(
        [&] {
            auto* next = GameControllerPrismhop::instance.get();
            return next && !shown(next->gameSummaryView) && next->activeMode && next->activeMode->gameStarted;
        },
        8.0f))
        << "the next level did not begin";
    game = GameControllerPrismhop::instance.get();
    EXPECT_EQ(AppModel::ActiveDifficulty, Tier::Easy);
    EXPECT_EQ(AppModel::ActiveLevel, 1);
    frames(20);
    shot(name("level-2"));
    // The back key pauses the run; MENU leaves it for the classic grid, level 1 now marked done.
    play("pause");
    ASSERT_TRUE(until([&] { return shown(game->pauseMenu); }, 3.0f)) << "the back key opened no pause menu";
    frames(30);
    shot(name("paused"));
    play("menu");
    ASSERT_TRUE(until([&] { return scene() == AppModel::ModeSelectScene(); }, 5.0f));
    list = GameModeSelectController::instance.get();
    ASSERT_NE(list, nullptr);
    grid = list->levelSelect.get();
    ASSERT_TRUE(until(gridOpen, 3.0f)) << "MENU did not return to the level grid";
    EXPECT_EQ(grid->currentMode, Mode::ClassicChallenge);
    EXPECT_TRUE(level1Done());
    frames(30);
    shot(name("level-grid-again"));

    // The back key closes the grid, then the mode list.
    play("to-home");
    ASSERT_TRUE(until([&] { return scene() == AppModel::HomeScene(); }, 5.0f));
    frames(60);
    shot(name("home-again"));
    writeRetimedScript();
}

} // namespace
