// The line mode in the game scene, nothing drawn: a frame while the ball walks a 200-piece track (the
// start, 198 pieces of straights, bends, switchers and obstacles, the end), with an invincible ball
// kept walking by a tap whenever it slows; a run that reaches the end starts again untimed. Also the
// line walk alone: one step carried over every piece of the track.
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"
#include "bench/ModeRun.h"

#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "framework/AppModel.h"
#include "levels/LevelLayoutModel.h"
#include "levels/ModeLevelCatalog.h"
#include "modes/line/GameModeControllerLine.h"
#include "modes/line/LevelItemStartTrack.h"
#include "play/ColorBall.h"
#include "play/GameControllerPrismhop.h"

using namespace engine;

namespace {

constexpr int kItems = 200;

// Bends come in pairs that cancel, so the track winds but never turns back on itself.
std::string trackOf(int items) {
    const char* names[] = {"track-straight", "track-switch-4", "track-ring",     "track-left-45",
                           "track-square",   "track-right-45", "track-switch-3", "track-bar"};
    std::string text = "[{\"name\": \"start\"}";
    for (int i = 0; i < items - 2; ++i)
        text += std::string(", {\"name\": \"") + names[i % 8] + "\"}";
    return text + ", {\"name\": \"end\"}]";
}

// The mode's first level becomes the long track for as long as the holder lives.
struct LongTrack {
    std::shared_ptr<TextAsset> kept;
    ModeLevelCatalog* levels = nullptr;
    LongTrack() {
        if (GameObject* mode = Templates::get("modes/line-mode"))
            levels = mode->getComponentInChildren<ModeLevelCatalog>(true);
        if (!levels || levels->easyLevels.empty())
            return;
        kept = levels->easyLevels.front();
        levels->easyLevels.front() = std::make_shared<TextAsset>(trackOf(kItems));
    }
    // Before the engine shuts down, while the template is still there.
    void restore() {
        if (levels && kept)
            levels->easyLevels.front() = kept;
        levels = nullptr;
    }
};

GameModeControllerLine* startRun() {
    return dynamic_cast<GameModeControllerLine*>(startModeRun(AppModel::Mode::Line));
}

void stopRun(LongTrack& track) {
    track.restore();
    stopModeRun();
}

void tapWhenSlow(GameModeControllerLine* mode) {
    ColorBall* ball = mode->getActiveBall();
    if (ball && (ball->state != ColorBall::BallState::LineTracking || ball->lineSpeed < 2.0f))
        GameControllerPrismhop::instance->tapStart(Vec2{270.0f, 400.0f});
}

void BM_LineTrackFrame(benchmark::State& state) {
    Application::init({});
    LongTrack track;
    GameModeControllerLine* mode = startRun();
    if (!mode || LevelLayoutModel::Instance->activeItems.size() != kItems) {
        state.SkipWithError("the 200-piece track did not start");
        stopRun(track);
        return;
    }
    int64_t restarts = 0;
    for (auto _ : state) {
        if (GameControllerPrismhop::instance->gameDone) {
            state.PauseTiming();
            mode = startRun();
            ++restarts;
            state.ResumeTiming();
            if (!mode) {
                state.SkipWithError("the track did not start again");
                break;
            }
        }
        tapWhenSlow(mode);
        Application::frame(Application::headlessFrameDelta());
        benchmark::ClobberMemory();
    }
    state.counters["restarts"] = static_cast<double>(restarts);
    state.counters["pieces"] = kItems;
    stopRun(track);
}
BENCHMARK(BM_LineTrackFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ComputeStatistics("min", fastest);

void BM_WalkWholeTrack(benchmark::State& state) {
    Application::init({});
    LongTrack track;
    GameModeControllerLine* mode = startRun();
    if (!mode || !mode->startTrack()) {
        state.SkipWithError("the 200-piece track did not start");
        stopRun(track);
        return;
    }
    for (auto _ : state) {
        float pos = 0.0f;
        ILevelItemLineDelegate* item = mode->startTrack();
        benchmark::DoNotOptimize(mode->walkTheLine(1e6f, pos, item, false));
    }
    stopRun(track);
}
BENCHMARK(BM_WalkWholeTrack)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ComputeStatistics("min", fastest);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const FigureReporter& r) {
        if (double ns = r.ns("BM_LineTrackFrame"); ns > 0)
            std::printf("a frame walking a 200-piece line track without drawing: %.3f ms (target < 0.5 ms)\n",
                        ns / 1e6);
        if (double ns = r.ns("BM_WalkWholeTrack"); ns > 0)
            std::printf("one step carried over all 200 pieces: %.1f us\n", ns / 1e3);
    });
}
