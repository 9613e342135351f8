// One Flux endless frame, nothing drawn, with 30 wound items on screen while the finger drags back and
// forth: every drag update hands them steps and turns, and each step they spend one and ease their
// wheels.
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"

#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/render/RenderSystem.h"
#include "framework/AppModel.h"
#include "framework/TimeModel.h"
#include "modes/flux/GameModeControllerFlux.h"
#include "modes/flux/LevelItemFlux.h"
#include "play/ColorBall.h"
#include "play/GameControllerPrismhop.h"
#include "playerdata/SettingsModel.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;
// The spawn loop picks from this list with i % 5, so the modulus must change with the number of
// names.
const char* const kItems[] = {"flux/wheel", "flux/square-wheel", "flux/color-bar", "flux/slide-bars",
                              "flux/cross-side"};

void BM_FluxEndlessFrame30Items(benchmark::State& state) {
    Application::init({});
    RenderSystem::drawingEnabled = false;
    TimeModel::Instance().unpause(TimeModel::Channel::All);
    SettingsModel::Instance().invincLevel = SettingsModel::InvincibleLevel::On;
    SettingsModel::markCheckpoint(AppModel::Mode::FluxEndless);
    // Mode, difficulty and level are chosen before the scene loads, because the run is started by
    // the scene and the cast below expects a Flux controller to be active.
    AppModel::ActiveMode(AppModel::Mode::FluxEndless);
    AppModel::ActiveDifficulty = GameModeModelTypes::LevelDifficulty::Endless;
    AppModel::ActiveLevel = 0;
    SceneManager::loadScene("game");
    Application::runFrames(30);
    auto* game = GameControllerPrismhop::instance.get();
    auto* mode = game ? dynamic_cast<GameModeControllerFlux*>(game->activeMode.get()) : nullptr;
    // mode is null both when there is no game controller and when the active mode is of another
    // type. Either way the application is shut down before returning, as at the normal end.
    if (!mode || !mode->getActiveBall()) {
        state.SkipWithError("the game scene did not start a Flux endless run");
        Application::shutdown();
        return;
    }
    // The drag starts once and stays open for the whole measurement. It begins at x = 270, where
    // the first timed update also lies, so the sweep starts without a jump.
    mode->dragStart(nullptr, {}, Vec2{270.0f, 400.0f});
    const Vec3 base = mode->getActiveBall()->getPosition();
    // Tops the scene up to 30 items, counting those it already has. The cap of 60 ends the loop
    // even if the list never reaches 30. Items go in rows of five round the ball: i = 7 is column
    // 2, row 1, so its offset is x = 2 * 1.1 - 2.2 = 0 and y = 1.4 - 2.0 = -0.6.
    for (int i = 0; LevelItemFlux::ActiveFluxItems.size() < 30 && i < 60; ++i) {
        GameObject* go = Templates::instantiate(kItems[i % 5], game->obstacleParent->transform());
        go->transform()->setLocalScale({0.3f, 0.3f, 1.0f});
        go->transform()->setPosition(base + Vec3(static_cast<float>(i % 5) * 1.1f - 2.2f,
                                                 static_cast<float>(i / 5) * 1.4f - 2.0f, 0.0f));
    }
    Application::runFrames(2);
    int frame = 0;
    for (auto _ : state) {
        // The finger sweeps 40 pixels a frame, turning round every 20 frames.
        const float x =
            270.0f + 40.0f * static_cast<float>((frame / 20) % 2 == 0 ? frame % 20 : 20 - frame % 20);
        // Frame 0 gives x = 270, frame 19 gives 1030, frame 20 the far end at 1070, frame 21 is
        // back at 1030, and frame 40 starts again from 270. The update comes before the frame, so
        // that frame works on the new finger position.
        mode->dragUpdate(nullptr, {}, Vec2{x, 400.0f});
        ++frame;
        Application::frame(kStep);
    }
    // Read after the loop, so it shows how many items are listed at the end of the run, not how
    // many were spawned.
    state.counters["items"] = static_cast<double>(LevelItemFlux::ActiveFluxItems.size());
    Application::shutdown();
}
BENCHMARK(BM_FluxEndlessFrame30Items)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, {});
}
