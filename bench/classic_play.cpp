// The classic mode in the game scene, nothing drawn: a frame of endless play after two minutes of
// climbing (physics step, frame and after-frame passes), building a 40-item level from its file, and
// the frame rate of a level played headless.
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"

#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/render/RenderSystem.h"
#include "framework/AppModel.h"
#include "framework/TimeModel.h"
#include "levels/LevelLayoutModel.h"
#include "levels/ModeLevelCatalog.h"
#include "play/ColorBall.h"
#include "play/GameControllerPrismhop.h"
#include "play/GameModeController.h"
#include "playerdata/SettingsModel.h"

using namespace engine;

namespace {

// Starts a run of the mode with an invincible ball, so that it keeps climbing through everything.
ColorBall* startRun(AppModel::Mode mode) {
    RenderSystem::drawingEnabled = false;
    TimeModel::Instance().unpause(TimeModel::Channel::All);
    SettingsModel::Instance().invincLevel = SettingsModel::InvincibleLevel::On;
    AppModel::ActiveMode(mode);
    AppModel::ActiveDifficulty = GameModeModelTypes::LevelDifficulty::Easy;
    AppModel::ActiveLevel = 0;
    SceneManager::loadScene("game");
    Application::runFrames(30);
    GameControllerPrismhop* game = GameControllerPrismhop::instance.get();
    return game && game->activeMode ? game->activeMode->getActiveBall() : nullptr;
}

void stopRun() {
    SettingsModel::Instance().invincLevel = SettingsModel::InvincibleLevel::Off;
    RenderSystem::drawingEnabled = true;
    Application::shutdown();
}

// A tap whenever the ball falls back below where it last jumped from: a steady climb.
struct Climber {
    ColorBall* ball;
    float lastTap = 1e9f;
    void step() {
        const Vec3 p = ball->getPosition();
        if (ball->getVelocity().y <= 0.0f && p.y <= lastTap + 0.6f) {
            GameControllerPrismhop::instance->tapStart(Vec2{270.0f, 400.0f});
            lastTap = p.y;
        }
    }
};

void BM_EndlessFrameAfterTwoMinutes(benchmark::State& state) {
    Application::init({});
    ColorBall* ball = startRun(AppModel::Mode::ClassicEndless);
    if (!ball) {
        state.SkipWithError("the game scene did not start a run");
        stopRun();
        return;
    }
    Climber climber{ball};
    for (int i = 0; i < 120 * 50; ++i) {
        climber.step();
        Application::frame(0.02f);
    }
    for (auto _ : state) {
        climber.step();
        Application::frame(0.02f);
        benchmark::ClobberMemory();
    }
    state.counters["height"] = ball->getPosition().y;
    stopRun();
}
BENCHMARK(BM_EndlessFrameAfterTwoMinutes)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ComputeStatistics("min", fastest);

std::string levelOf(int items) {
    const char* names[] = {"ring-4", "square", "color-bar", "starburst", "horizontal-bars", "cross-side"};
    std::string text = "[{\"name\": \"start\"}";
    for (int i = 0; i < items - 2; ++i)
        text += std::string(", {\"name\": \"") + (i % 3 == 2 ? "switch-4" : names[i % 6]) + "\"}";
    return text + ", {\"name\": \"end\"}]";
}

void BM_Build40ItemLevel(benchmark::State& state) {
    Application::init({});
    RenderSystem::drawingEnabled = false;
    AppModel::ActiveMode(AppModel::Mode::ClassicChallenge);
    AppModel::ActiveDifficulty = GameModeModelTypes::LevelDifficulty::Easy;
    AppModel::ActiveLevel = 0;
    GameObject* holder = GameObject::create("levels");
    auto* levels = holder->addComponent<ModeLevelCatalog>();
    levels->supportedModes = {AppModel::Mode::ClassicChallenge};
    levels->easyLevels = {std::make_shared<TextAsset>(levelOf(40))};
    GameObject* catalog = Templates::get("catalogs/classic");
    for (auto _ : state) {
        state.PauseTiming();
        GameObject* go = GameObject::create("layout");
        auto* model = go->addComponent<LevelLayoutModel>();
        model->addCatalogPrefabs({Ref<GameObject>(catalog)});
        state.ResumeTiming();
        model->setLevelCatalog(levels);
        model->spawnLevel();
        state.PauseTiming();
        if (model->activeItems.size() != 40)
            state.SkipWithError("the level did not place its 40 items");
        destroy(go);
        Application::frame(0.0f);
        state.ResumeTiming();
    }
    RenderSystem::drawingEnabled = true;
    Application::shutdown();
}
BENCHMARK(BM_Build40ItemLevel)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ComputeStatistics("min", fastest);

void BM_HeadlessLevelFrame(benchmark::State& state) {
    Application::init({});
    ColorBall* ball = startRun(AppModel::Mode::ClassicChallenge);
    if (!ball) {
        state.SkipWithError("the game scene did not start a run");
        stopRun();
        return;
    }
    Climber climber{ball};
    for (auto _ : state) {
        climber.step();
        Application::frame(Application::headlessFrameDelta());
        benchmark::ClobberMemory();
    }
    stopRun();
}
BENCHMARK(BM_HeadlessLevelFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ComputeStatistics("min", fastest);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const FigureReporter& r) {
        if (double ns = r.ns("BM_EndlessFrameAfterTwoMinutes"); ns > 0)
            std::printf("a frame of classic endless play after 2 minutes: %.3f ms (target < 1 ms)\n",
                        ns / 1e6);
        if (double ns = r.ns("BM_Build40ItemLevel"); ns > 0)
            std::printf("building a 40-item level: %.3f ms (target < 5 ms)\n", ns / 1e6);
        if (double ns = r.ns("BM_HeadlessLevelFrame"); ns > 0)
            std::printf("a classic level played headless without drawing: %.0f frames a second (target >= "
                        "2000)\n",
                        1e9 / ns);
    });
}
