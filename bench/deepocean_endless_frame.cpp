// One frame of DeepOcean endless play in the game scene, nothing drawn: the submarine diving in
// pulses, its bubbles, the sight overlay shrinking and darkening with depth, and the course grown
// below and removed above. Target: under 1 ms a frame.
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"
#include "bench/ModeRun.h"

#include <cstdio>

#include "levels/LevelLayoutModel.h"
#include "modes/deepocean/GameModeControllerDeepOcean.h"
#include "play/ColorBall.h"

using namespace engine;

namespace {

constexpr float kStep = 1.0f / 60.0f;

void BM_DeepOceanEndlessFrame(benchmark::State& state) {
    Application::init({});
    auto* deep = dynamic_cast<GameModeControllerDeepOcean*>(startModeRun(AppModel::Mode::DeepOceanEndless));
    if (!deep || !deep->getActiveBall() || !LevelLayoutModel::Instance) {
        state.SkipWithError("the game scene did not start a DeepOcean endless run");
        stopModeRun();
        return;
    }
    int frame = 0;
    size_t most = 0;
    for (auto _ : state) {
        // Held for 12 frames of every 20: a steady dive with its bubbles.
        const int phase = frame++ % 20;
        if (phase == 0)
            deep->dragStart(nullptr, {}, {270.0f, 400.0f});
        else if (phase < 12)
            deep->dragUpdate(nullptr, {}, {270.0f, 400.0f});
        else if (phase == 12)
            deep->dragEnd(nullptr, {}, {270.0f, 400.0f});
        Application::frame(kStep);
        most = std::max(most, LevelLayoutModel::Instance->activeItems.size());
    }
    state.counters["mostItems"] = static_cast<double>(most);
    state.counters["depth"] = -deep->getActiveBall()->getPosition().y;
    stopModeRun();
}
BENCHMARK(BM_DeepOceanEndlessFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const FigureReporter&) {
        std::printf("DeepOcean endless: a frame should take under 1 ms\n");
    });
}
