// One frame of a lava level in the game scene with twelve lava rocks in flight, nothing drawn: the
// bouncing ball's sweep for landings, the lava's rise against the view, the rocks' physics and the
// mode's after-frame step. Target: under 1 ms a frame.
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"
#include "bench/ModeRun.h"

#include <cstdio>

#include "engine/core/Application.h"
#include "framework/AppModel.h"
#include "items/Projectile.h"
#include "modes/lava/GameModeControllerLava.h"
#include "play/ColorBall.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;
constexpr int kRocks = 12;

int rocksInFlight() {
    int n = 0;
    for (const auto& p : Projectile::ActiveItems())
        if (p && p->gameObject()->activeInHierarchy())
            ++n;
    return n;
}

void BM_LavaFrameTwelveRocks(benchmark::State& state) {
    Application::init({});
    auto* lava = dynamic_cast<GameModeControllerLava*>(startModeRun(AppModel::Mode::Lava, 60));
    ColorBall* ball = lava ? lava->getActiveBall() : nullptr;
    if (!ball || !lava->lavaRockSpawner) {
        state.SkipWithError("the game scene did not start a lava run");
        Application::shutdown();
        return;
    }
    ball->startBouncing(lava);
    // Thrown from the four edges in turn; the ones that fell away are replaced.
    int edge = 0;
    auto refill = [&] {
        while (rocksInFlight() < kRocks)
            lava->screenEruption(edge++ % 4, 0.0f);
    };
    refill();
    int frame = 0;
    for (auto _ : state) {
        Application::frame(kStep);
        if (++frame % 50 == 0) {
            state.PauseTiming();
            refill();
            state.ResumeTiming();
        }
    }
    state.counters["rocks"] = rocksInFlight();
    stopModeRun();
}
BENCHMARK(BM_LavaFrameTwelveRocks)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const FigureReporter&) {
        std::printf("A lava level with twelve rocks in flight: a frame should take under 1 ms\n");
    });
}
