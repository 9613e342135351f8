#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/render/Graphics.h"
#include "engine/render/ImageFile.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/AlertDialog.h"
#include "framework/AppModel.h"
#include "framework/DeviceInfo.h"
#include "game/screens/ScreenTaps.h"
#include "play/GameContinueViewPrismhop.h"
#include "play/GameControllerPrismhop.h"
#include "play/GameModeController.h"
#include "screens/GameSummaryViewPrismhop.h"
#include "support/EngineTest.h"

namespace {

// The road of a fresh install, as a new player takes it: splash, home (and its privacy question), the
// first level from PLAY, its pause button before the first tap, a death and its summary, then every screen
// and dialog home's buttons open. It fails on an error line, on rich-text markup in any line, and on
// a screen that differs from its kept reference (tests/fixtures/road/first-run/) by more than the
// tolerance.
//
// After a change that alters a screen on purpose, look at the new shots in build/road/first-run/,
// then keep them as the references with the one command
//     scripts/refresh-road-shots
// and commit the changed pictures.
class FirstRunRoadTest : public testsupport::EngineTest {
protected:
    // A pixel counts as changed when a channel moved by more than this (out of 255) ...
    static constexpr int kPixelTolerance = 40;
    // ... and a screen as changed when more than this share of its pixels did.
    static constexpr double kScreenTolerance = 0.005;

    void SetUp() override {
        // One fixed size, drawn by the software renderer of the headless target, every frame (the
        // sanitizer build runs without drawing unless a test reads pixels).
        drawing = engine::RenderSystem::drawingEnabled;
        engine::RenderSystem::drawingEnabled = true;
        ASSERT_TRUE(testsupport::openPhoneScreen(540, 960));
        EngineTest::SetUp();
        using namespace std::chrono;
        engine::Clock::setUtcNow(sys_days{year{2026} / 3 / 10} + hours(12));
        engine::Clock::setLocalOffset(seconds(0));
        DeviceInfo::setUniqueIdentifier("70ad5e11c0ffee0000000000000000a1");
        shots = std::filesystem::path(PRISMHOP_BUILD_FOLDER) / "road" / "first-run";
        references = testsupport::fixturePath("road/first-run");
        std::filesystem::create_directories(shots);
        refresh = std::getenv("PRISMHOP_ROAD_REFERENCES") != nullptr;
        if (refresh)
            std::filesystem::create_directories(references);
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::Graphics::close();
        engine::RenderSystem::drawingEnabled = drawing;
    }

    static std::string scene() { return screentaps::sceneName(); }
    template <class F> static bool until(F&& done, float seconds) {
        return screentaps::until(std::forward<F>(done), seconds);
    }
    // The active button whose label reads `label`.
    static engine::GameObject* buttonLabelled(const std::string& label) {
        auto* s = engine::SceneManager::activeScene();
        if (!s)
            return nullptr;
        for (engine::GameObject* root : s->rootObjects())
            for (auto* button : root->getComponentsInChildren<engine::Button>())
                for (auto* text : button->gameObject()->getComponentsInChildren<engine::Text>())
                    if (text->text == label)
                        return button->gameObject();
        return nullptr;
    }
    void tapLabel(const std::string& label) {
        engine::GameObject* button = buttonLabelled(label);
        ASSERT_TRUE(button) << "no " << label << " button on " << scene();
        screentaps::tap(button);
    }
    void tapNamed(const std::string& name) {
        engine::GameObject* button = engine::GameObject::find(name);
        ASSERT_TRUE(button) << "no " << name << " on " << scene();
        screentaps::tap(button);
    }

    // Draws the frame, keeps it in build/road/first-run/ and holds it against its reference.
    void shot(const std::string& name) {
        const std::string file = name + ".png";
        engine::RenderSystem::drawFrame();
        ASSERT_TRUE(engine::Graphics::saveScreenshot((shots / file).string()));
        if (refresh) {
            std::filesystem::copy_file(shots / file, std::filesystem::path(references) / file,
                                       std::filesystem::copy_options::overwrite_existing);
            return;
        }
        std::string error;
        auto kept = engine::loadImageFile(references + "/" + file, error);
        ASSERT_TRUE(kept) << "no reference for " << name << " (" << error
                          << "): look at build/road/first-run/ and run scripts/refresh-road-shots";
        EXPECT_LE(changedShare(*kept, engine::Graphics::readPixels()), kScreenTolerance)
            << name << " differs from its reference: compare build/road/first-run/" << file << " with "
            << references << "/" << file;
    }
    static double changedShare(const engine::Texture& kept, const std::vector<uint8_t>& now) {
        if (now.size() != kept.pixels().size())
            return 1.0;
        size_t changed = 0;
        for (size_t i = 0; i + 3 < now.size(); i += 4)
            for (size_t c = 0; c < 3; ++c)
                if (std::abs(int(now[i + c]) - int(kept.pixels()[i + c])) > kPixelTolerance) {
                    ++changed;
                    break;
                }
        return static_cast<double>(changed) / static_cast<double>(now.size() / 4);
    }

    std::filesystem::path shots;
    std::string references;
    bool refresh = false;
    bool drawing = true;
};

// Rich-text tags that a console would draw and a log file shows as noise.
bool hasMarkup(const std::string& line) {
    for (size_t at = line.find('<'); at != std::string::npos; at = line.find('<', at + 1)) {
        size_t name = at + 1;
        if (name < line.size() && line[name] == '/')
            ++name;
        for (const std::string tag : {"b", "i", "color", "size"}) {
            if (line.compare(name, tag.size(), tag) != 0)
                continue;
            const size_t after = name + tag.size();
            if (after < line.size() &&
                (line[after] == '>' || (line[after] == '=' && line.find('>', after) != std::string::npos)))
                return true;
        }
    }
    return false;
}

TEST(FirstRunRoadMarkup, TheCheckKnowsMarkupFromText) {
    EXPECT_TRUE(hasMarkup("<color=purple><b>Event: LevelStart </b></color>"));
    EXPECT_TRUE(hasMarkup("Event: HomeView </color>"));
    EXPECT_FALSE(hasMarkup("Event: LevelStart"));
    EXPECT_FALSE(hasMarkup("score < 10 and <bonus> > 2"));
}

TEST_F(FirstRunRoadTest, AFreshInstallFromTheSplashThroughLevelOneAndEveryScreenOfHome) {
    engine::LogCapture log;
    using Mode = AppModel::Mode;

    // The splash hands over to home, which may ask the privacy question first.
    engine::SceneManager::loadScene(AppModel::SplashScene());
    ASSERT_TRUE(until([&] { return scene() == AppModel::HomeScene(); }, 12.0f)) << "the splash stays";
    if (until([&] { return buttonLabelled("AGREE") != nullptr; }, 3.0f)) {
        frames(30);
        tapLabel("AGREE");
    }
    frames(90);
    shot("01-home");

    // PLAY starts the first classic level with its tutorial.
    tapNamed("Play Button");
    ASSERT_TRUE(until([&] { return scene() == AppModel::GameSceneForMode(Mode::ClassicChallenge); }, 5.0f));
    auto* game = GameControllerPrismhop::instance.get();
    ASSERT_TRUE(game);
    ASSERT_TRUE(until([&] { return game->activeMode && game->activeMode->gameStarted; }, 5.0f));
    frames(30);
    shot("02-level-1");

    // The pause button before the first tap; the menu covers the tutorial's hint.
    tapNamed("Pause Button");
    ASSERT_TRUE(
        until([&] { return game->pauseMenu && game->pauseMenu->gameObject()->activeInHierarchy(); }, 3.0f));
    frames(30);
    shot("03-paused");
    tapLabel("RESUME");
    frames(30);

    // Hops into the first ring until a part of another colour ends the run; the summary follows.
    frames(60);
    auto shown = [](auto& view) { return view && view->gameObject()->activeInHierarchy(); };
    auto ended = [&] { return shown(game->gameContinueView) || shown(game->gameSummaryView); };
    for (int i = 0; i < 120 && !ended(); ++i) {
        engine::Input::pointerDown(1, {270.0f, 400.0f});
        frames(1);
        engine::Input::pointerUp(1, {270.0f, 400.0f});
        frames(14);
    }
    ASSERT_TRUE(until(ended, 5.0f)) << "the ball did not die";
    if (shown(game->gameContinueView)) {
        frames(30);
        tapLabel("NO THANKS");
    }
    ASSERT_TRUE(until([&] { return shown(game->gameSummaryView); }, 5.0f));
    // A first run's summary gives a ball first.
    ASSERT_TRUE(until([&] { return buttonLabelled("TAKE") != nullptr; }, 5.0f)) << "no first ball";
    frames(60);
    shot("04-first-ball");
    tapLabel("TAKE");
    frames(120);
    shot("05-summary");

    // MENU leaves the run, and the back key goes on home.
    const std::string run = scene();
    tapLabel("MENU");
    ASSERT_TRUE(until([&] { return scene() != run && !scene().empty(); }, 5.0f)) << "MENU left no run";
    frames(60);
    for (int i = 0; i < 3 && scene() != AppModel::HomeScene(); ++i) {
        const std::string from = scene();
        screentaps::pressBack();
        until([&] { return scene() != from; }, 3.0f);
        frames(30);
    }
    ASSERT_EQ(scene(), AppModel::HomeScene());
    frames(60);

    // Every screen home's buttons open, and back.
    struct Screen {
        const char* button;
        std::string scene;
        const char* shot;
    };
    const Screen screens[] = {
        {"Modes Button", AppModel::ModeSelectScene(), "06-modes"},
        {"Endless Button", AppModel::EndlessModeSelectScene(), "07-endless"},
        {"Challenge Button", AppModel::ChallengeScene(), "08-challenge"},
        {"Prize Button", AppModel::PrizeWheelScene(), "09-wheel"},
        {"Store Button", AppModel::StoreScene(), "10-store"},
        {"Stats Button", AppModel::StatsScene(), "11-stats"},
    };
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.button);
        tapNamed(s.button);
        ASSERT_TRUE(until([&] { return scene() == s.scene; }, 5.0f));
        frames(60);
        shot(s.shot);
        screentaps::pressBack();
        ASSERT_TRUE(until([&] { return scene() == AppModel::HomeScene(); }, 5.0f)) << "no way back home";
        frames(90);
    }
    // The dialogs of home.
    for (const auto& [button, name] :
         {std::pair{"Settings Button", "12-settings"}, {"Credits Button", "13-credits"}}) {
        SCOPED_TRACE(button);
        tapNamed(button);
        frames(60);
        shot(name);
        screentaps::pressBack();
        frames(60);
    }

    std::vector<std::string> faults;
    for (const auto& e : log.entries()) {
        if (e.level == engine::LogLevel::Error || e.level == engine::LogLevel::Exception)
            faults.push_back("error: " + e.message);
        if (hasMarkup(e.message))
            faults.push_back("markup: " + e.message);
    }
    EXPECT_EQ(faults, std::vector<std::string>{});
}

} // namespace
