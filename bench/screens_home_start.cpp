// From the start of the engine to the first drawn frame of the home screen, headless, with the intro
// skipped: the splash scene, the home scene's background load and its first frame.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/FigureReporter.h"
#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Graphics.h"
#include "framework/AppModel.h"
#include "screens/HomeIntroAnim.h"

namespace {

void BM_StartToHomeScreen(benchmark::State& state) {
    HomeIntroAnim::skipIntro = true;
    engine::GraphicsOptions g;
    g.headless = true;
    g.width = 540;
    g.height = 960;
    for (auto _ : state) {
        engine::Graphics::open(g);
        engine::Application::init({.headless = true});
        engine::SceneManager::loadScene(AppModel::SplashScene());
        engine::SceneManager::processPendingLoads();
        int frames = 0;
        while (frames < 600) {
            engine::Application::frame(engine::Application::headlessFrameDelta());
            ++frames;
            engine::Scene* scene = engine::SceneManager::activeScene();
            if (scene && scene->name() == AppModel::HomeScene())
                break;
        }
        // The home screen's first frame.
        engine::Application::frame(engine::Application::headlessFrameDelta());
        if (frames >= 600)
            state.SkipWithError("the home screen never came");
        state.PauseTiming();
        engine::Application::shutdown();
        engine::Graphics::close();
        state.ResumeTiming();
    }
    HomeIntroAnim::skipIntro = false;
}
BENCHMARK(BM_StartToHomeScreen)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", fastest);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const FigureReporter& r) {
        if (double ns = r.ns("BM_StartToHomeScreen"); ns > 0)
            std::printf(
                "engine start to the home screen's first frame, intro skipped: %.1f ms (target < 500 ms)\n",
                ns / 1e6);
    });
}
