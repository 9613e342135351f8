// Every mode's first level and endless course played in the game scene, nothing drawn: a finger taps
// the middle of the screen every 8 frames, the ball is invincible, and a run that ends is started again
// with the clock stopped, so only frames of play are timed. Each mode should play at 10,000 frames a
// second or more; the modes below that are listed at the end.
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"
#include "bench/ModeRun.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "framework/AppModel.h"
#include "play/GameControllerPrismhop.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/GameModeSettings.h"

using namespace engine;

namespace {

constexpr double kTargetFramesPerSecond = 10000.0;
// Apart from any finger a mode's own code could use.
constexpr uint64_t kFinger = 0xbe7c;
constexpr int kTapEvery = 8;

struct Played {
    AppModel::Mode mode;
    std::string name;
};

std::vector<Played>& playedModes() {
    static std::vector<Played> modes;
    return modes;
}

Vec2 screenMiddle() {
    return {static_cast<float>(Screen::width()) * 0.5f, static_cast<float>(Screen::height()) * 0.5f};
}

void BM_PlayedFrame(benchmark::State& state, AppModel::Mode mode) {
    Application::init({});
    if (!startModeRun(mode)) {
        state.SkipWithError("the game scene did not start a run");
        stopModeRun();
        return;
    }
    int64_t restarts = 0;
    int frame = 0;
    bool down = false;
    for (auto _ : state) {
        if (GameControllerPrismhop::instance->gameDone) {
            state.PauseTiming();
            if (down)
                Input::pointerUp(kFinger, screenMiddle());
            down = false;
            const bool started = startModeRun(mode) != nullptr;
            ++restarts;
            state.ResumeTiming();
            if (!started) {
                state.SkipWithError("the level did not start again");
                break;
            }
        }
        // A tap is a finger down for one frame, lifted on the next.
        if (down) {
            Input::pointerUp(kFinger, screenMiddle());
            down = false;
        } else if (++frame % kTapEvery == 0) {
            Input::pointerDown(kFinger, screenMiddle());
            down = true;
        }
        Application::frame(Application::headlessFrameDelta());
        benchmark::ClobberMemory();
    }
    state.counters["restarts"] = static_cast<double>(restarts);
    stopModeRun();
}

void registerModes() {
    for (const auto& [mode, rules] : GameModeModel::Settings().modes) {
        if (!rules.endless && GameModeModel::countLevels(mode, false, false) == 0)
            continue;
        const std::string name = AppModel::ModeEnumName(mode);
        playedModes().push_back({mode, name});
        benchmark::RegisterBenchmark(("BM_PlayedFrame/" + name).c_str(), BM_PlayedFrame, mode)
            ->Unit(benchmark::kMicrosecond)
            ->MinTime(0.2)
            ->Repetitions(3)
            ->ComputeStatistics("min", fastest);
    }
}

} // namespace

int main(int argc, char** argv) {
    registerModes();
    return runBenchmarks(argc, argv, [](const FigureReporter& r) {
        std::vector<std::string> slow;
        for (const Played& p : playedModes()) {
            const double ns = r.ns("BM_PlayedFrame/" + p.name);
            if (ns <= 0)
                continue;
            const double fps = 1e9 / ns;
            std::printf("%-22s %8.0f frames a second\n", p.name.c_str(), fps);
            if (fps < kTargetFramesPerSecond)
                slow.push_back(p.name);
        }
        std::printf("modes under %.0f frames a second (target: none): %zu", kTargetFramesPerSecond,
                    slow.size());
        for (const std::string& name : slow)
            std::printf(" %s", name.c_str());
        std::printf("\n");
    });
}
