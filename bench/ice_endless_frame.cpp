// One frame of an endless sled run in the game scene, nothing drawn: the sliding ball's ground probe
// and jumps, the sled turned along its path every frame, the stretches added right of the view and
// removed left of it. The ball is invincible; the icicles and pit strips (which end a run even so) are
// taken out of new stretches outside the timing, and a ball that falls into a pit is put back on the
// snow. Target: under 0.5 ms a frame (2,000 frames a second headless).
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"
#include "bench/ModeRun.h"

#include <cstdio>

#include "engine/core/Application.h"
#include "framework/AppModel.h"
#include "levels/LevelItem.h"
#include "modes/ice/GameModeControllerIce.h"
#include "obstacles/ColorObstacle.h"
#include "play/ColorBall.h"

using namespace engine;

namespace {

constexpr float kStep = 1.0f / 60.0f;

void clearKillParts() {
    for (LevelItem* item : LevelItem::ActiveItems)
        for (auto* part : item->gameObject()->getComponentsInChildren<ColorObstacle>(false))
            if (part->colorType == ColorModel::Preset::Kill)
                part->gameObject()->setActive(false);
}

void BM_IceEndlessFrame(benchmark::State& state) {
    Application::init({});
    auto* run = dynamic_cast<GameModeControllerIce*>(startModeRun(AppModel::Mode::IceEndless));
    if (!run || !run->getActiveBall()) {
        state.SkipWithError("the game scene did not start a run");
        Application::shutdown();
        return;
    }
    ColorBall* ball = run->getActiveBall();
    clearKillParts();
    // The first tap sets the sled sliding.
    run->tapStart(Vec2{0.5f, 0.5f});
    int frame = 0;
    size_t items = LevelItem::ActiveItems.size();
    for (auto _ : state) {
        Application::frame(kStep);
        // A jump now and then, as a player makes.
        if (++frame % 18 == 0)
            run->tapStart(Vec2{0.5f, 0.5f});
        if (LevelItem::ActiveItems.size() != items || ball->getPosition().y < -1.5f) {
            state.PauseTiming();
            items = LevelItem::ActiveItems.size();
            clearKillParts();
            if (ball->getPosition().y < -1.5f)
                ball->teleportAndContinue({ball->getPosition().x + 2.0f, 1.0f, 0.0f});
            state.ResumeTiming();
        }
    }
    state.counters["distance"] = ball->getPosition().x;
    stopModeRun();
}
BENCHMARK(BM_IceEndlessFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const FigureReporter&) {
        std::printf("An endless sled run: a frame should take under 0.5 ms\n");
    });
}
