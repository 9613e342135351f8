// The automatic play-tester over every classic level, headless and without drawing: each level loads
// its game scene and plays 5 s of game time. Target: all 182 levels in under 60 s of wall time on
// one core.
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "playerdata/GameModeModel.h"
#include "tools/debug/AutoTestSession.h"

namespace {

void BM_AutoTestClassic(benchmark::State& state) {
    for (auto _ : state) {
        engine::Application::init({});
        engine::RenderSystem::drawingEnabled = false;
        engine::Log::setEcho(false);
        AutoTestSession session({AppModel::Mode::ClassicChallenge}, true, nullptr);
        int frames = 0;
        while (!session.done()) {
            engine::Application::runFrames(1);
            session.afterFrame();
            ++frames;
        }
        state.counters["levels"] = GameModeModel::countLevels(AppModel::Mode::ClassicChallenge, true, true);
        state.counters["frames"] = frames;
        if (session.failed())
            state.SkipWithError("the classic levels logged problems");
        engine::Log::setEcho(true);
        engine::Application::shutdown();
    }
}

} // namespace

BENCHMARK(BM_AutoTestClassic)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv) {
    // The levels save progress as they are played: into a folder of this run, not the player's.
    char folder[] = "/tmp/prismhop-bench-XXXXXX";
    if (mkdtemp(folder))
        setenv("PRISMHOP_DATA_DIR", folder, 1);
    return runBenchmarks(argc, argv, [](const FigureReporter& r) {
        std::printf(
            "automatic test of every classic level, headless without drawing: %.1f s (target < 60 s)\n",
            r.ns("BM_AutoTestClassic") / 1e9);
    });
}
