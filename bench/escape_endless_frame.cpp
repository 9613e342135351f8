// One frame of Escape endless play in the game scene, nothing drawn: the ball falling through the
// turning rings with its swept wall test, hopping off every grey part it sticks to, and the endless
// course added and removed below it. Target: under 1 ms a frame.
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"

#include <cstdio>

#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/render/RenderSystem.h"
#include "framework/AppModel.h"
#include "framework/TimeModel.h"
#include "modes/escape/GameModeControllerEscape.h"
#include "play/ColorBall.h"
#include "play/GameControllerPrismhop.h"
#include "playerdata/SettingsModel.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;

void BM_EscapeEndlessFrame(benchmark::State& state) {
    Application::init({});
    RenderSystem::drawingEnabled = false;
    TimeModel::Instance().unpause(TimeModel::Channel::All);
    SettingsModel::Instance().invincLevel = SettingsModel::InvincibleLevel::On;
    AppModel::ActiveMode(AppModel::Mode::EscapeEndless);
    AppModel::ActiveDifficulty = GameModeModelTypes::LevelDifficulty::Endless;
    AppModel::ActiveLevel = 0;
    SceneManager::loadScene("game");
    Application::runFrames(30);
    GameControllerPrismhop* game = GameControllerPrismhop::instance.get();
    auto* escape = game ? dynamic_cast<GameModeControllerEscape*>(game->activeMode.get()) : nullptr;
    ColorBall* ball = escape ? escape->getActiveBall() : nullptr;
    if (!ball) {
        state.SkipWithError("the game scene did not start an Escape endless run");
        Application::shutdown();
        return;
    }
    game->tapStart(engine::Vec2{270.0f, 400.0f});
    const float startY = ball->getPosition().y;
    for (auto _ : state) {
        // Off every wall at once: the ball keeps going down the course.
        if (ball->getState() == ColorBall::BallState::EscapeContact)
            game->tapStart(engine::Vec2{270.0f, 400.0f});
        Application::frame(kStep);
    }
    state.counters["descent"] = startY - ball->getPosition().y;
    SettingsModel::Instance().invincLevel = SettingsModel::InvincibleLevel::Off;
    RenderSystem::drawingEnabled = true;
    Application::shutdown();
}
BENCHMARK(BM_EscapeEndlessFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const FigureReporter&) {
        std::printf("Escape endless: a frame should take under 1 ms\n");
    });
}
