// One frame of Tavora endless play in the game scene with ten thrown fireballs in flight, nothing
// drawn: the physics step with the falling bodies, the spawner's camera measurement and the mode's
// per-frame check. Target: under 1 ms a frame.
#include <benchmark/benchmark.h>

#include "bench/Climber.h"
#include "bench/FigureReporter.h"
#include "bench/ModeRun.h"

#include <cstdio>

#include "engine/core/Application.h"
#include "framework/AppModel.h"
#include "levels/BallisticSpawner.h"
#include "modes/tavora/GameModeControllerTavora.h"
#include "play/ColorBall.h"
#include "play/GameControllerPrismhop.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;
constexpr int kFireballs = 10;

void BM_TavoraEndlessFrameTenFireballs(benchmark::State& state) {
    Application::init({});
    auto* tavora = dynamic_cast<GameModeControllerTavora*>(startModeRun(AppModel::Mode::TavoraEndless));
    ColorBall* ball = tavora ? tavora->getActiveBall() : nullptr;
    if (!ball || !tavora->fireballSpawner) {
        state.SkipWithError("the game scene did not start a Tavora endless run");
        Application::shutdown();
        return;
    }
    Climber climber{ball};
    BallisticSpawner* spawner = tavora->fireballSpawner.get();
    auto refill = [&] {
        // Thrown ones that fell away are replaced, so that ten are always in flight.
        while (spawner->prefabPool->getActiveCount(spawner->prefab.get()) < kFireballs)
            spawner->fire();
    };
    refill();
    spawner->disable();
    int frame = 0;
    for (auto _ : state) {
        climber.step();
        Application::frame(kStep);
        if (++frame % 100 == 0) {
            state.PauseTiming();
            refill();
            state.ResumeTiming();
        }
    }
    state.counters["fireballs"] = spawner->prefabPool->getActiveCount(spawner->prefab.get());
    stopModeRun();
}
BENCHMARK(BM_TavoraEndlessFrameTenFireballs)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const FigureReporter&) {
        std::printf("Tavora endless with ten fireballs in flight: a frame should take under 1 ms\n");
    });
}
