// The level generator on the classic mode, the one with the most shipped levels: its start (every
// obstacle template measured and encoded, every level file read, encoded, counted and scored), and a
// run that draws fifty new levels, checks each against every known level and writes them.
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Graphics.h"
#include "tools/generator/Generator.h"
#include "tools/generator/GeneratorReport.h"
#include "tools/generator/ModeRegistry.h"

namespace {

using namespace ProceduralGeneration;

// Processes the requested load at once instead of waiting for a later frame, then runs one frame
// so the scene's objects are in place before a benchmark looks them up.
void loadGeneratorScene() {
    engine::SceneManager::loadScene("generator");
    engine::SceneManager::processPendingLoads();
    engine::Application::runFrames(1);
}

void BM_ReadAndEncodeClassic(benchmark::State& state) {
    loadGeneratorScene();
    const auto* registry = engine::findObjectOfType<Registries::ModeRegistry>();
    // A missing registry and a registry without the classic mode both end as an empty optional, so
    // the single check below covers the two cases.
    const auto mode = registry ? registry->getMode(ModeName::Classic) : std::nullopt;
    if (!mode) {
        state.SkipWithError("the generator scene lists no classic mode");
        return;
    }
    int levels = 0;
    for (auto _ : state) {
        // The report is built afresh in each iteration, so no iteration profits from levels
        // already read. Its construction and destruction fall inside the timed part too.
        GeneratorReport report(*mode);
        report.build();
        levels = report.levels.Count();
    }
    state.counters["levels"] = levels;
}

void BM_GenerateFiftyClassicLevels(benchmark::State& state) {
    // The process id in the name keeps two runs at the same time from writing into, or deleting,
    // each other's folder.
    const auto folder =
        std::filesystem::temp_directory_path() / ("prismhop-bench-generated-" + std::to_string(::getpid()));
    int written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        loadGeneratorScene();
        // Fetched again after the scene load in each iteration instead of being kept from an
        // earlier scene. The load itself is not timed.
        Generator* generator = Generator::Singleton.get();
        state.ResumeTiming();
        if (!generator) {
            state.SkipWithError("the generator scene has no generator");
            return;
        }
        UI::UIModel model;
        model.gameMode = ModeName::Classic;
        model.levelCount = 50;
        // Start and end difficulty are equal, so the request spans no range: all fifty levels are
        // asked for at Medium.
        model.startDifficulty = model.endDifficulty = Difficulty::Medium;
        // Bootstrap takes the model before CreateLevels writes anything, and both calls are timed,
        // so the figure includes the generator's start.
        generator->Bootstrap(model);
        written = generator->CreateLevels(folder.string());
    }
    // Runs once the timed loop is over. The next repetition therefore finds no levels left by this
    // one.
    std::filesystem::remove_all(folder);
    state.counters["levels"] = written;
}

} // namespace

BENCHMARK(BM_ReadAndEncodeClassic)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", fastest)
    ->ReportAggregatesOnly(true);
// One iteration is one full run of fifty levels. The three repetitions call the function again,
// and "min" reports the fastest of them.
BENCHMARK(BM_GenerateFiftyClassicLevels)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min", fastest)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    engine::GraphicsOptions g;
    g.headless = true;
    engine::Graphics::open(g);
    engine::Application::init({});
    engine::Log::setEcho(false);
    // The result is kept so that the application and then the graphics, opened in the opposite
    // order, can be closed before returning it.
    int rc = runBenchmarks(argc, argv, [](const FigureReporter& r) {
        std::printf(
            "classic's obstacles and shipped levels read, encoded and scored: %.1f ms (target < 2000 ms)\n",
            r.ns("BM_ReadAndEncodeClassic") / 1e6);
        std::printf("fifty classic levels generated and written: %.0f ms (target < 10000 ms)\n",
                    r.ns("BM_GenerateFiftyClassicLevels") / 1e6);
    });
    engine::Application::shutdown();
    engine::Graphics::close();
    return rc;
}
