// Five minutes of endless play in each mode on the multipath stack, nothing drawn: an invincible ball
// climbing steadily. The frame time and the course's item count at 1 and 5 minutes show whether the
// course stays bounded as it grows upward.
#include <benchmark/benchmark.h>

#include "bench/Climber.h"
#include "bench/FigureReporter.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/render/RenderSystem.h"
#include "framework/AppModel.h"
#include "framework/TimeModel.h"
#include "levels/Collectible.h"
#include "levels/LevelLayoutModel.h"
#include "play/ColorBall.h"
#include "play/GameControllerPrismhop.h"
#include "play/GameModeController.h"
#include "playerdata/SettingsModel.h"

using namespace engine;

namespace {

// Loads the game scene in the endless mode named by the benchmark argument, then drives it by
// hand, stepping a Climber on the ball before each fixed-length frame. The useful timings come
// from a steady_clock around two stretches of 1000 frames and leave as counters, so the
// benchmark's own time covers set-up and untimed play as well. Everything between init and
// shutdown belongs to one iteration, and the ball and climber are used only within it.
constexpr float kStep = 0.02f;
// Tied to kStep: at 0.02 s a frame, 50 frames make a second of play, so a minute is 60 * 50 = 3000
// frames. Changing one without the other moves the marks.
constexpr int kFramesPerMinute = 60 * 50;

void BM_MultipathEndlessFiveMinutes(benchmark::State& state) {
    const auto mode = static_cast<AppModel::Mode>(state.range(0));
    for (auto _ : state) {
        Application::init({});
        RenderSystem::drawingEnabled = false;
        TimeModel::Instance().unpause(TimeModel::Channel::All);
        SettingsModel::Instance().invincLevel = SettingsModel::InvincibleLevel::On;
        AppModel::ActiveMode(mode);
        AppModel::ActiveDifficulty = GameModeModelTypes::LevelDifficulty::Endless;
        AppModel::ActiveLevel = 0;
        SceneManager::loadScene("game");
        // The ball is looked up only after these 30 frames. They are not counted in frame below,
        // so the marks are measured from here.
        Application::runFrames(30);
        GameControllerPrismhop* game = GameControllerPrismhop::instance.get();
        ColorBall* ball = game && game->activeMode ? game->activeMode->getActiveBall() : nullptr;
        if (!ball) {
            state.SkipWithError("the game scene did not start an endless run");
            Application::shutdown();
            return;
        }
        Climber climber{ball};
        int frame = 0;
        // frame carries on from one mark to the next. The first mark plays 0 to 1999 untimed and
        // 2000 to 2999 timed; the second plays 3000 to 13999 untimed and 14000 to 14999 timed.
        for (int minute : {1, 5}) {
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
            // ms covers the whole stretch of 1000 frames, so 250 ms gives 0.25 ms a frame. The
            // divisor must follow the stretch length used in both loops.
            state.counters["frame_ms" + at] = ms / 1000.0;
            state.counters["items" + at] = static_cast<double>(
                LevelLayoutModel::Instance ? LevelLayoutModel::Instance->getAllItems().size() : 0);
            state.counters["collectibles" + at] = static_cast<double>(Collectible::ActiveSpawners.size());
        }
        // Read before shutdown, while the ball is still there.
        state.counters["height"] = ball->getPosition().y;
        SettingsModel::Instance().invincLevel = SettingsModel::InvincibleLevel::Off;
        RenderSystem::drawingEnabled = true;
        Application::shutdown();
    }
}
// A single iteration already plays 15,000 frames, so the count is fixed at one for each mode.
BENCHMARK(BM_MultipathEndlessFiveMinutes)
    ->Arg(static_cast<int>(AppModel::Mode::BlackWhiteEndless))
    ->Arg(static_cast<int>(AppModel::Mode::LiteBriteEndless))
    ->Arg(static_cast<int>(AppModel::Mode::HolidayEndless))
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const FigureReporter&) {
        std::printf("Multipath endless (34 Bee, 20 LED, 48 Holiday): frame_ms and items at 1 and 5 minutes "
                    "should stay flat\n");
    });
}
