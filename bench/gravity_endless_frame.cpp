// One frame of Gravity endless play in the game scene, nothing drawn: the ball jumping along the
// winding course, its zones turning gravity, camera and backdrop, switchers handed out ahead, and the
// course grown ahead and removed behind by the circle around the camera. Target: under 1 ms a frame.
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"
#include "bench/ModeRun.h"

#include <cstdio>

#include "levels/LevelLayoutModel.h"
#include "modes/gravity/GameModeControllerGravity.h"
#include "play/ColorBall.h"

using namespace engine;

namespace {

constexpr float kStep = 1.0f / 60.0f;

void BM_GravityEndlessFrame(benchmark::State& state) {
    Application::init({});
    auto* gravity = dynamic_cast<GameModeControllerGravity*>(startModeRun(AppModel::Mode::GravityEndless));
    GameControllerPrismhop* game = GameControllerPrismhop::instance.get();
    if (!gravity || !gravity->getActiveBall() || !LevelLayoutModel::Instance) {
        state.SkipWithError("the game scene did not start a Gravity endless run");
        stopModeRun();
        return;
    }
    int frame = 0;
    size_t most = 0;
    for (auto _ : state) {
        if (frame++ % 18 == 0)
            game->tapStart(Vec2{270.0f, 400.0f});
        Application::frame(kStep);
        most = std::max(most, LevelLayoutModel::Instance->activeItems.size());
    }
    state.counters["mostItems"] = static_cast<double>(most);
    stopModeRun();
}
BENCHMARK(BM_GravityEndlessFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const FigureReporter&) {
        std::printf("Gravity endless: a frame should take under 1 ms\n");
    });
}
