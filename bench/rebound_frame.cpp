// One Rebound frame, nothing drawn, on the last hard level: the opponent casts the ball's path 15
// segments ahead every frame (its deepest setting, at its busiest rate), the ball slides among the
// bricks and both paddles bounce it. The goal mouths are closed off with walls so the rally never
// ends. Target: under 0.3 ms a frame.
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"
#include "bench/ModeRun.h"

#include <cstdio>

#include "engine/core/Application.h"
#include "engine/core/Templates.h"
#include "framework/AppModel.h"
#include "items/TriggerScoreGoal.h"
#include "levels/LevelItemBrick.h"
#include "modes/rebound/ColorPaddleAI.h"
#include "modes/rebound/GameModeControllerRebound.h"
#include "play/ColorBall.h"
#include "play/ColorPaddle.h"
#include "playerdata/SettingsModel.h"

using namespace engine;

namespace {

constexpr float kStep = 1.0f / 60.0f;

void wallAt(float y) {
    GameObject* go = Templates::instantiate("rebound/inner-wall");
    go->transform()->setPosition({0.0f, y, 0.0f});
    go->transform()->setLocalScale({9.5f, 0.6f, 1.0f});
}

void BM_ReboundFramePredicting15(benchmark::State& state) {
    Application::init({});
    auto* duel = dynamic_cast<GameModeControllerRebound*>(startModeRun(AppModel::Mode::Rebound, 99));
    if (!duel || !duel->getActiveBall() || !duel->paddleAI) {
        state.SkipWithError("the game scene did not start a Rebound duel");
        Application::shutdown();
        return;
    }
    // The ball breaks bricks by their rules, not by the run's invincibility.
    SettingsModel::Instance().invincLevel = SettingsModel::InvincibleLevel::Off;
    TriggerScoreGoal::ActiveGoals::forEach([](TriggerScoreGoal* g) { g->gameObject()->setActive(false); });
    wallAt(9.3f);
    wallAt(-2.4f);
    ColorPaddleAI* ai = duel->paddleAI.get();
    ai->predictionSteps = 15;
    ai->framesToPredictEasyHard = {1.0f, 1.0f};
    ai->framesToTrackBallEasyHard = {1.0f, 1.0f};
    Application::runFrames(1);
    duel->startBalls(true, false);
    int predictions = 0;
    for (auto _ : state) {
        Application::frame(kStep);
        predictions += ai->predictHitsrecorded > 1 ? 1 : 0;
    }
    state.counters["bricks"] = static_cast<double>(duel->bricksMax);
    state.counters["predicting"] = static_cast<double>(predictions) / static_cast<double>(state.iterations());
    stopModeRun();
}
BENCHMARK(BM_ReboundFramePredicting15)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const FigureReporter&) {
        std::printf("A Rebound frame with the opponent predicting 15 steps ahead: under 0.3 ms\n");
    });
}
