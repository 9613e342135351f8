// One Lucky endless frame, nothing drawn, with the ball cruising up through the course: the speed ramp
// sets every placed item's speed each frame, and the composer places leaves and full clovers.
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"

#include "ModeRun.h"
#include "engine/math/Vec2.h"
#include "levels/LevelItem.h"
#include "play/ColorBall.h"

namespace {

constexpr float kStep = 0.02f;

void BM_LuckyEndlessFrame(benchmark::State& state) {
    engine::Application::init({});
    GameModeController* mode = startModeRun(AppModel::Mode::LuckyEndless);
    if (!mode || !mode->getActiveBall()) {
        state.SkipWithError("the game scene did not start a Lucky endless run");
        stopModeRun();
        return;
    }
    mode->dragStart(nullptr, {}, engine::Vec2{270.0f, 400.0f});
    // Well into the course, where the ramp is working.
    engine::Application::runFrames(600);
    for (auto _ : state)
        engine::Application::frame(kStep);
    state.counters["items"] = static_cast<double>(LevelItem::ActiveItems.size());
    state.counters["height"] = mode->getActiveBall()->getPosition().y;
    stopModeRun();
}
BENCHMARK(BM_LuckyEndlessFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, {});
}
