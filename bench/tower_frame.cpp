// One frame of an endless tower climb in the game scene, nothing drawn: the walking ball's ground
// probe, the storeys' obstacles, the teleports into the next storey and the endless stack growing
// above the view. The ball is invincible, and the kill blocks (which end a run even so) are taken out
// of new storeys outside the timing, so the climb goes on. Target: under 0.5 ms a frame (2,000
// frames a second headless).
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"
#include "bench/ModeRun.h"

#include <cstdio>

#include "engine/core/Application.h"
#include "framework/AppModel.h"
#include "levels/LevelItem.h"
#include "modes/tower/GameModeControllerTower.h"
#include "obstacles/ColorObstacle.h"
#include "play/ColorBall.h"

using namespace engine;

namespace {

constexpr float kStep = 1.0f / 60.0f;

void clearKillBlocks() {
    for (LevelItem* item : LevelItem::ActiveItems)
        for (auto* part : item->gameObject()->getComponentsInChildren<ColorObstacle>(false))
            if (part->colorType == ColorModel::Preset::Kill)
                part->gameObject()->setActive(false);
}

void BM_TowerEndlessFrame(benchmark::State& state) {
    Application::init({});
    auto* tower = dynamic_cast<GameModeControllerTower*>(startModeRun(AppModel::Mode::TowerEndless));
    if (!tower || !tower->getActiveBall()) {
        state.SkipWithError("the game scene did not start a tower run");
        Application::shutdown();
        return;
    }
    clearKillBlocks();
    tower->tapStart(Vec2{0.5f, 0.5f});
    int frame = 0;
    int teleports = 0;
    LevelItem* storey = tower->currentItem.get();
    for (auto _ : state) {
        Application::frame(kStep);
        // A jump now and then, as a player makes.
        if (++frame % 40 == 0)
            tower->tapStart(Vec2{0.5f, 0.5f});
        if (tower->currentItem.get() != storey) {
            storey = tower->currentItem.get();
            ++teleports;
            state.PauseTiming();
            clearKillBlocks();
            state.ResumeTiming();
        }
    }
    state.counters["teleports"] = teleports;
    state.counters["height"] = tower->getActiveBall()->getPosition().y;
    stopModeRun();
}
BENCHMARK(BM_TowerEndlessFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const FigureReporter&) {
        std::printf("An endless tower climb: a frame should take under 0.5 ms\n");
    });
}
