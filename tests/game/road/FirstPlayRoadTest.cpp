#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "framework/AppModel.h"
#include "framework/AppModelData.h"
#include "meta/ChallengeModel.h"
#include "play/GameControllerPrismhop.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/SettingsModel.h"
#include "support/EngineTest.h"

namespace {

using Mode = AppModel::Mode;

// One home button pressed as the first thing a player does. Each case runs as a ctest entry of its
// own, so that the process has loaded no other scene before: what a screen needs must be there from
// start-up, not left behind by a screen visited earlier.
struct FirstPress {
    const char* name;
    // Buttons pressed in turn, each a path under the active scene's canvas.
    std::vector<const char*> buttons;
    // The scene the last press leads to, read once the models are up.
    std::function<std::string()> scene;
    // The mode a run of that scene plays, when it is a game scene.
    std::function<Mode()> mode;
};

void PrintTo(const FirstPress& press, std::ostream* out) {
    *out << press.name;
}

Mode dailyMode() {
    return ChallengeModel::Instance().getCurrentDailyChallenge().challengeMode;
}
Mode endlessChallengeMode() {
    return ChallengeModel::Instance().getCurrentEndlessChallenge();
}

const std::vector<FirstPress>& firstPresses() {
    static const std::vector<FirstPress> presses = {
        {"DailyChallenge",
         {"Challenge Button", "List/Viewport/Content/Daily Challenge Banner"},
         [] { return AppModel::GameSceneForMode(dailyMode()); },
         dailyMode},
        {"EndlessChallenge",
         {"Challenge Button", "List/Viewport/Content/Score 20 In Endless Banner"},
         [] { return AppModel::GameSceneForMode(endlessChallengeMode()); },
         endlessChallengeMode},
        {"Play",
         {"Play Button"},
         [] { return AppModel::GameSceneForMode(Mode::ClassicChallenge); },
         [] { return Mode::ClassicChallenge; }},
        {"Modes", {"Modes Button"}, [] { return AppModel::ModeSelectScene(); }, nullptr},
        {"Endless", {"Endless Button"}, [] { return AppModel::EndlessModeSelectScene(); }, nullptr},
        {"Store", {"Store Button"}, [] { return AppModel::StoreScene(); }, nullptr},
        {"Prize", {"Prize Button"}, [] { return AppModel::PrizeWheelScene(); }, nullptr},
    };
    return presses;
}

class FirstPlayRoadTest : public testsupport::EngineTest, public ::testing::WithParamInterface<FirstPress> {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::openPhoneScreen());
        EngineTest::SetUp();
        using namespace std::chrono;
        engine::Clock::setUtcNow(sys_days{year{2026} / 3 / 10} + hours(12));
        engine::Clock::setLocalOffset(seconds(0));
        AppModelData::Instance().setEnvironment(AppModelData::Environment::Production);
        SettingsModel::markCheckpointVersion("Update Dialog-seen",
                                             GameModeModel::Settings().newestBuildNumber);
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::Graphics::close();
    }
    static std::string scene() {
        auto* s = engine::SceneManager::activeScene();
        return s ? s->name() : "";
    }
    bool runUntilScene(const std::string& name, int maxFrames) {
        for (int i = 0; i < maxFrames && scene() != name; ++i)
            frames(1);
        return scene() == name;
    }
    static engine::Button* findButton(const std::string& path) {
        auto* canvas = engine::GameObject::find("Canvas");
        engine::Transform* t = canvas ? canvas->transform()->find(path) : nullptr;
        return t ? t->gameObject()->getComponent<engine::Button>() : nullptr;
    }
};

TEST_P(FirstPlayRoadTest, TheFirstPressFromHomeOpensItsScene) {
    const FirstPress& press = GetParam();
    engine::LogCapture log;
    engine::SceneManager::loadScene(AppModel::HomeScene());
    frames(90);
    for (const char* path : press.buttons) {
        engine::Button* button = findButton(path);
        ASSERT_NE(button, nullptr) << "no button " << path << " in " << scene();
        const std::string from = scene();
        button->press();
        if (path == press.buttons.back())
            break;
        // A press that leads on to another screen is waited out, and the screen's opening, before the
        // next one.
        for (int i = 0; i < 180 && scene() == from; ++i)
            frames(1);
        frames(90);
    }
    const std::string expected = press.scene();
    ASSERT_TRUE(runUntilScene(expected, 300)) << press.name << " left the player in \"" << scene() << "\"";
    EXPECT_EQ(log.countContaining("does not exist"), 0);
    if (press.mode) {
        frames(30);
        ASSERT_NE(GameControllerPrismhop::instance.get(), nullptr) << "the game scene holds no run";
        EXPECT_EQ(AppModel::ActiveMode(), press.mode());
    }
}

INSTANTIATE_TEST_SUITE_P(FromHome, FirstPlayRoadTest, ::testing::ValuesIn(firstPresses()),
                         [](const ::testing::TestParamInfo<FirstPress>& info) { return info.param.name; });

} // namespace
