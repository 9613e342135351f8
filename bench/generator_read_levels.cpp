// The level generator's start on the mode with the most shipped levels (classic): every obstacle
// template measured and encoded, every level file read, encoded and counted, then scored.
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"

#include <cstdio>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Graphics.h"
#include "tools/generator/GeneratorReport.h"
#include "tools/generator/ModeRegistry.h"

namespace {

// The registry is looked up among the live scene objects, so main must have loaded the generator
// scene first. A missing registry and an unlisted mode both end as an empty mode, which skips the
// run with an error.
void BM_ReadAndEncodeClassic(benchmark::State& state) {
    const auto* registry = engine::findObjectOfType<ProceduralGeneration::Registries::ModeRegistry>();
    const auto mode = registry ? registry->getMode(ProceduralGeneration::ModeName::Classic) : std::nullopt;
    if (!mode) {
        state.SkipWithError("the generator scene lists no classic mode");
        return;
    }
    int levels = 0;
    for (auto _ : state) {
        // Each pass makes a new report, so nothing a report holds carries over, and its
        // construction and destruction are timed along with build().
        GeneratorReport report(*mode);
        report.build();
        levels = report.levels.Count();
    }
    state.counters["levels"] = levels;
}

} // namespace

BENCHMARK(BM_ReadAndEncodeClassic)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", fastest)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    engine::GraphicsOptions g;
    g.headless = true;
    engine::Graphics::open(g);
    engine::Application::init({});
    engine::SceneManager::loadScene("generator");
    // The benchmark runs no frames of its own, so the requested scene has to be loaded here,
    // before the registry is searched for.
    engine::SceneManager::processPendingLoads();
    int rc = runBenchmarks(argc, argv, [](const FigureReporter& r) {
        std::printf(
            "classic's obstacles and shipped levels read, encoded and scored: %.1f ms (target < 2000 ms)\n",
            r.ns("BM_ReadAndEncodeClassic") / 1e6);
    });
    engine::Application::shutdown();
    engine::Graphics::close();
    return rc;
}
