// From the start of the engine to the first drawn frame of the home screen, headless, with the intro
// skipped: the splash scene, the home scene's background load and its first frame. Drawn, nearly all of
// it is the software renderer filling every frame on the way (a phone draws them on its graphics chip);
// with every frame before the home screen's first left undrawn, what remains is the game's own start.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/FigureReporter.h"
#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderSystem.h"
#include "framework/AppModel.h"
#include "screens/HomeIntroAnim.h"

namespace {

// state.range(0): 1 draws every frame, 0 only the home screen's first.
void BM_StartToHomeScreen(benchmark::State& state) {
    const bool drawAll = state.range(0) != 0;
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
        engine::RenderSystem::drawingEnabled = drawAll;
        int frames = 0;
        while (frames < 600) {
            engine::Application::frame(engine::Application::headlessFrameDelta());
            ++frames;
            engine::Scene* scene = engine::SceneManager::activeScene();
            if (scene && scene->name() == AppModel::HomeScene())
                break;
        }
        // The home screen's first frame.
        engine::RenderSystem::drawingEnabled = true;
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
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", fastest);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const FigureReporter& r) {
        if (double ns = r.ns("BM_StartToHomeScreen/1"); ns > 0)
            std::printf("engine start to the home screen's first frame, intro skipped, every frame drawn by "
                        "the software renderer: %.1f ms (renderer-bound, no target)\n",
                        ns / 1e6);
        if (double ns = r.ns("BM_StartToHomeScreen/0"); ns > 0)
            std::printf("the same with only the home screen's first frame drawn: %.1f ms (target < 500 ms)\n",
                        ns / 1e6);
    });
}
