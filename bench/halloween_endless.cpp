// Twenty minutes of Halloween endless play in the game scene, nothing drawn: an invincible ball
// climbing steadily past the respawning switchers while the sky fires its background objects. The
// frame time, the process's resident memory and the course's item count at 1, 5 and 20 minutes show
// whether anything grows with the run (the item lists must stay bounded).
#include <benchmark/benchmark.h>

#include "bench/Climber.h"
#include "bench/FigureReporter.h"
#include "bench/ModeRun.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/core/Application.h"
#include "framework/AppModel.h"
#include "items/Projectile.h"
#include "levels/Collectible.h"
#include "levels/LevelLayoutModel.h"
#include "play/ColorBall.h"
#include "play/GameControllerPrismhop.h"
#include "play/GameModeController.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;
constexpr int kFramesPerMinute = 60 * 50;

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_HalloweenEndlessTwentyMinutes(benchmark::State& state) {
    for (auto _ : state) {
        Application::init({});
        GameModeController* run = startModeRun(AppModel::Mode::HalloweenEndless);
        ColorBall* ball = run ? run->getActiveBall() : nullptr;
        if (!ball) {
            state.SkipWithError("the game scene did not start a Halloween endless run");
            Application::shutdown();
            return;
        }
        Climber climber{ball};
        int frame = 0;
        for (int minute : {1, 5, 20}) {
            // The last 1000 frames before the mark are the ones timed.
            for (; frame < minute * kFramesPerMinute - 1000; ++frame) {
                climber.step();
                Application::frame(kStep);
            }
            const auto t0 = std::chrono::steady_clock::now();
            for (; frame < minute * kFramesPerMinute; ++frame) {
                climber.step();
                Application::frame(kStep);
            }
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            const std::string at = "@" + std::to_string(minute) + "min";
            state.counters["frame_ms" + at] = ms / 1000.0;
            state.counters["rss_MB" + at] = residentMegabytes();
            state.counters["items" + at] = static_cast<double>(
                LevelLayoutModel::Instance ? LevelLayoutModel::Instance->getAllItems().size() : 0);
            state.counters["collectibles" + at] = static_cast<double>(Collectible::ActiveSpawners.size());
            state.counters["sky" + at] = static_cast<double>(Projectile::ActiveItems().size());
        }
        state.counters["height"] = ball->getPosition().y;
        stopModeRun();
    }
}
BENCHMARK(BM_HalloweenEndlessTwentyMinutes)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const FigureReporter&) {
        std::printf(
            "Halloween endless: frame_ms, rss_MB and items at 1, 5 and 20 minutes should stay flat\n");
    });
}
