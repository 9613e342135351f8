// A generator run on the classic mode: its start (obstacles, shipped levels, scores) and fifty new
// levels drawn, checked against every known level and written.
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"

#include <cstdio>
#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Graphics.h"
#include "tools/generator/Generator.h"

namespace {

void BM_GenerateFiftyClassicLevels(benchmark::State& state) {
    // The levels go under the system's temporary directory, and the folder is deleted after the
    // loop, so a repetition does not start among the files of the one before.
    const auto folder = std::filesystem::temp_directory_path() / "prismhop-bench-generated";
    int written = 0;
    for (auto _ : state) {
        // Loading the scene and running its first frame are left out of the time. The clock runs
        // again only once the generator has been looked up.
        state.PauseTiming();
        engine::SceneManager::loadScene("generator");
        engine::SceneManager::processPendingLoads();
        engine::Application::runFrames(1);
        auto* generator = ProceduralGeneration::Generator::Singleton.get();
        state.ResumeTiming();
        if (!generator) {
            state.SkipWithError("the generator scene has no generator");
            return;
        }
        ProceduralGeneration::UI::UIModel model;
        model.gameMode = ProceduralGeneration::ModeName::Classic;
        model.levelCount = 50;
        model.startDifficulty = model.endDifficulty = ProceduralGeneration::Difficulty::Medium;
        // Bootstrap must come first, as it hands over the mode, count and difficulty that
        // CreateLevels works from. Both are inside the timed part.
        generator->Bootstrap(model);
        written = generator->CreateLevels(folder.string());
    }
    std::filesystem::remove_all(folder);
    state.counters["levels"] = written;
}

} // namespace

// Fixed at one iteration because a single pass already writes fifty levels. Three repetitions then
// give "min" something to choose from.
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
    // Runs between opening and closing the engine, and its result is returned only after both
    // shutdowns. A time of 4.2e9 ns prints as 4200 ms.
    int rc = runBenchmarks(argc, argv, [](const FigureReporter& r) {
        std::printf("fifty classic levels generated and written: %.0f ms (target < 10000 ms)\n",
                    r.ns("BM_GenerateFiftyClassicLevels") / 1e6);
    });
    engine::Application::shutdown();
    engine::Graphics::close();
    return rc;
}
