// One frame of Fireworks endless play in the game scene, nothing drawn: the ball kicked left and right
// up the ocean layout's course, its spark effect pooled, the course grown ahead of the camera.
// Target: under 1 ms a frame.
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"
#include "bench/ModeRun.h"

#include <cstdio>

#include "levels/LevelLayoutModel.h"
#include "modes/fireworks/GameModeControllerFireworks.h"
#include "play/ColorBall.h"

using namespace engine;

namespace {

constexpr float kStep = 1.0f / 60.0f;

void BM_FireworksEndlessFrame(benchmark::State& state) {
    Application::init({});
    auto* fireworks =
        dynamic_cast<GameModeControllerFireworks*>(startModeRun(AppModel::Mode::FireworksEndless));
    GameControllerPrismhop* game = GameControllerPrismhop::instance.get();
    if (!fireworks || !fireworks->getActiveBall() || !LevelLayoutModel::Instance) {
        state.SkipWithError("the game scene did not start a Fireworks endless run");
        stopModeRun();
        return;
    }
    int frame = 0;
    size_t most = 0;
    for (auto _ : state) {
        // Kicks to alternate sides of the screen.
        if (frame++ % 18 == 0)
            game->tapStart(Vec2{(frame / 18) % 2 ? 60.0f : 480.0f, 400.0f});
        Application::frame(kStep);
        most = std::max(most, LevelLayoutModel::Instance->activeItems.size());
    }
    state.counters["mostItems"] = static_cast<double>(most);
    stopModeRun();
}
BENCHMARK(BM_FireworksEndlessFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const FigureReporter&) {
        std::printf("Fireworks endless: a frame should take under 1 ms\n");
    });
}
