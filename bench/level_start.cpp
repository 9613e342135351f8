// From the start of the engine to a playable level, headless: the game scene built from its documents
// for a classic level (its catalogues read, its sprites rasterised, its level file parsed) until the
// run has a ball, then the first frame of play, with the process caches empty as a fresh launch
// finds them; and the same level started again in the running game, as a retry does.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/FigureReporter.h"
#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/SceneManager.h"
#include "engine/render/RenderSystem.h"
#include "framework/AppModel.h"
#include "play/GameControllerPrismhop.h"
#include "play/GameModeController.h"
#include "playerdata/GameModeModel.h"

namespace {

// Loads the game scene at classic level 10 and runs frames until the run has its ball; false if it
// never came.
bool startLevel() {
    AppModel::ActiveMode(AppModel::Mode::ClassicChallenge);
    int tierLevel = 10;
    AppModel::ActiveDifficulty = GameModeModel::getTierLevel(AppModel::Mode::ClassicChallenge, 10, tierLevel);
    AppModel::ActiveLevel = tierLevel;
    AppModel::ActiveDisplayLevel = 10;
    engine::SceneManager::loadScene("game");
    engine::SceneManager::processPendingLoads();
    for (int frames = 0; frames < 120; ++frames) {
        engine::Application::frame(engine::Application::headlessFrameDelta());
        GameControllerPrismhop* game = GameControllerPrismhop::instance.get();
        if (game && game->activeMode && game->activeMode->getActiveBall()) {
            engine::Application::frame(engine::Application::headlessFrameDelta());
            return true;
        }
    }
    return false;
}

void BM_StartToPlayableLevel(benchmark::State& state) {
    engine::RenderSystem::drawingEnabled = false;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Assets::clearCache();
        state.ResumeTiming();
        engine::Application::init({.headless = true});
        if (!startLevel())
            state.SkipWithError("the level never became playable");
        state.PauseTiming();
        engine::Application::shutdown();
        state.ResumeTiming();
    }
    engine::RenderSystem::drawingEnabled = true;
}
BENCHMARK(BM_StartToPlayableLevel)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", fastest);

void BM_LevelRestart(benchmark::State& state) {
    engine::RenderSystem::drawingEnabled = false;
    engine::Application::init({.headless = true});
    if (!startLevel())
        state.SkipWithError("the level never became playable");
    for (auto _ : state)
        if (!startLevel())
            state.SkipWithError("the level never became playable again");
    engine::Application::shutdown();
    engine::RenderSystem::drawingEnabled = true;
}
BENCHMARK(BM_LevelRestart)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", fastest);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const FigureReporter& r) {
        if (double ns = r.ns("BM_StartToPlayableLevel"); ns > 0)
            std::printf("engine start to a playable classic level: %.1f ms (target < 400 ms)\n", ns / 1e6);
        if (double ns = r.ns("BM_LevelRestart"); ns > 0)
            std::printf("the same level started again in the running game: %.1f ms\n", ns / 1e6);
    });
}
