// One frame of an endless up-down walk in the game scene, nothing drawn: the walking ball's ground
// probe along its gravity, the pieces' sliding blocks, the endless course growing right of the view
// and the passed pieces leaving it. The ball is invincible, and the kill parts (which end a run even
// so) are taken out of new pieces outside the timing, and a ball out through a gap is put back on the
// course, so the walk goes on. Target: under 0.5 ms a
// frame (2,000 frames a second headless).
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"
#include "bench/ModeRun.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Application.h"
#include "framework/AppModel.h"
#include "levels/LevelItem.h"
#include "levels/LevelLayoutModel.h"
#include "modes/updown/GameModeControllerUpDown.h"
#include "obstacles/ColorObstacle.h"
#include "play/ColorBall.h"

using namespace engine;

namespace {

constexpr float kStep = 1.0f / 60.0f;

void clearKillParts() {
    for (LevelItem* item : LevelLayoutModel::Instance->getAllItems())
        for (auto* part : item->gameObject()->getComponentsInChildren<ColorObstacle>(false))
            if (part->colorType == ColorModel::Preset::Kill)
                part->gameObject()->setActive(false);
}

void BM_UpDownEndlessFrame(benchmark::State& state) {
    Application::init({});
    auto* updown = dynamic_cast<GameModeControllerUpDown*>(startModeRun(AppModel::Mode::UpDownEndless));
    if (!updown || !updown->getActiveBall() || !LevelLayoutModel::Instance) {
        state.SkipWithError("the game scene did not start an up-down run");
        Application::shutdown();
        return;
    }
    clearKillParts();
    updown->tapStart(Vec2{0.5f, 0.5f});
    int frame = 0;
    size_t pieces = LevelLayoutModel::Instance->getAllItems().size();
    int flips = 0;
    int falls = 0;
    for (auto _ : state) {
        Application::frame(kStep);
        // A flip now and then, as a player makes; refused ones in the air count for nothing.
        if (++frame % 30 == 0 && updown->tapStart(Vec2{0.5f, 0.5f}))
            ++flips;
        ColorBall* ball = updown->getActiveBall();
        if (std::fabs(ball->getPosition().y) > 2.0f) {
            // Out through a gap: back into the course, as a continue would put it.
            state.PauseTiming();
            ball->teleportAndContinue({ball->getPosition().x, 0.0f, 0.0f});
            ++falls;
            state.ResumeTiming();
        }
        if (LevelLayoutModel::Instance->getAllItems().size() != pieces) {
            pieces = LevelLayoutModel::Instance->getAllItems().size();
            state.PauseTiming();
            clearKillParts();
            state.ResumeTiming();
        }
    }
    state.counters["flips"] = flips;
    state.counters["falls"] = falls;
    state.counters["distance"] = updown->getActiveBall()->getPosition().x;
    stopModeRun();
}
BENCHMARK(BM_UpDownEndlessFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const FigureReporter&) {
        std::printf("An endless up-down walk: a frame should take under 0.5 ms\n");
    });
}
