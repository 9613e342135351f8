// Ten minutes of Summer endless play in the game scene, nothing drawn: an invincible ball kicked up
// the course, side to side toward the middle of the screen, through its currents and gravity zones.
// The frame time, the process's resident memory and the course's item count after 1 and 10 minutes
// show whether anything grows with the run: the course must stay bounded.
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"
#include "bench/ModeRun.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/core/Application.h"
#include "framework/AppModel.h"
#include "levels/Collectible.h"
#include "levels/LevelItem.h"
#include "levels/LevelLayoutModel.h"
#include "modes/summer/GameModeControllerSummer.h"
#include "play/ColorBall.h"
#include "play/GameControllerPrismhop.h"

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

void BM_SummerEndlessTenMinutes(benchmark::State& state) {
    for (auto _ : state) {
        Application::init({});
        auto* summer = dynamic_cast<GameModeControllerSummer*>(startModeRun(AppModel::Mode::SummerEndless));
        ColorBall* ball = summer ? summer->getActiveBall() : nullptr;
        if (!ball) {
            state.SkipWithError("the game scene did not start a Summer endless run");
            Application::shutdown();
            return;
        }
        // The invincible ball still dies on what kills every colour (the tunnel's rock, the view's
        // sides), which no blind kicker avoids for ten minutes; here those let it pass, as after a finish.
        summer->ignoreKillTriggers = true;
        // Kicks at the screen's middle, so a ball right of it goes left and the other way. Under gravity
        // down: a kick each time the ball sinks below where it was last kicked, or has sunk for half a
        // second (an invincible ball may sit on the view's floor, where a player's would die). Under
        // gravity turned up the ball rises by itself, and a kick holds it back only when it is fast:
        // one kick sends it back further than it rises before reaching a lower speed.
        float lastTap = 1e9f;
        int sinking = 0;
        auto step = [&] {
            const Vec3 p = ball->getPosition();
            const Vec2 v = ball->getVelocity();
            bool kick = false;
            if (summer->gravityDir.y < 0.0f) {
                sinking = v.y <= 0.0f ? sinking + 1 : 0;
                kick = v.y <= 0.0f && (p.y <= lastTap + 0.6f || sinking > 25);
            } else {
                kick = v.y > 7.0f;
            }
            if (kick && GameControllerPrismhop::instance->tapStart(Vec2{270.0f, 400.0f})) {
                lastTap = p.y;
                sinking = 0;
            }
        };
        int frame = 0;
        for (int minute : {1, 10}) {
            // The last 1000 frames before the mark are the ones timed.
            for (; frame < minute * kFramesPerMinute - 1000; ++frame) {
                step();
                Application::frame(kStep);
            }
            const auto t0 = std::chrono::steady_clock::now();
            for (; frame < minute * kFramesPerMinute; ++frame) {
                step();
                Application::frame(kStep);
            }
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            const std::string at = "@" + std::to_string(minute) + "min";
            state.counters["frame_ms" + at] = ms / 1000.0;
            state.counters["rss_MB" + at] = residentMegabytes();
            state.counters["items" + at] = static_cast<double>(
                LevelLayoutModel::Instance ? LevelLayoutModel::Instance->getAllItems().size() : 0);
            state.counters["active" + at] = static_cast<double>(LevelItem::ActiveItems.size());
            state.counters["collectibles" + at] = static_cast<double>(Collectible::ActiveSpawners.size());
        }
        state.counters["height"] = ball->getPosition().y;
        stopModeRun();
    }
}
BENCHMARK(BM_SummerEndlessTenMinutes)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const FigureReporter&) {
        std::printf("Summer endless: frame_ms, rss_MB and items at 1 and 10 minutes should stay flat\n");
    });
}
