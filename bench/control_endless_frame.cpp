// One Control endless frame, nothing drawn, with 30 clockwork items on screen: every tap grants them
// steps, and each step the items spend one and advance their animations.
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"

#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/render/RenderSystem.h"
#include "framework/AppModel.h"
#include "framework/TimeModel.h"
#include "modes/control/GameModeControllerControl.h"
#include "modes/control/LevelItemControl.h"
#include "play/ColorBall.h"
#include "play/GameControllerPrismhop.h"
#include "playerdata/SettingsModel.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;
const char* const kItems[] = {"control/ring", "control/square", "control/color-bar",
                              "control/horizontal-bars", "control/cross-side"};

void BM_ControlEndlessFrame30Items(benchmark::State& state) {
    Application::init({});
    RenderSystem::drawingEnabled = false;
    TimeModel::Instance().unpause(TimeModel::Channel::All);
    SettingsModel::Instance().invincLevel = SettingsModel::InvincibleLevel::On;
    AppModel::ActiveMode(AppModel::Mode::ControlEndless);
    AppModel::ActiveDifficulty = GameModeModelTypes::LevelDifficulty::Endless;
    AppModel::ActiveLevel = 0;
    SceneManager::loadScene("game");
    Application::runFrames(30);
    auto* game = GameControllerPrismhop::instance.get();
    auto* mode = game ? dynamic_cast<GameModeControllerControl*>(game->activeMode.get()) : nullptr;
    if (!mode || !mode->getActiveBall()) {
        state.SkipWithError("the game scene did not start a Control endless run");
        Application::shutdown();
        return;
    }
    mode->tapStart(Vec2{270.0f, 400.0f});
    // Extra clockwork, shrunk to a wall of small gears that fills the view: 5 across, 6 up.
    const Vec3 base = mode->getActiveBall()->getPosition();
    for (int i = 0; LevelItemControl::ActiveControlItems.size() < 30 && i < 60; ++i) {
        GameObject* go = Templates::instantiate(kItems[i % 5], game->obstacleParent->transform());
        go->transform()->setLocalScale({0.3f, 0.3f, 1.0f});
        go->transform()->setPosition(base + Vec3(static_cast<float>(i % 5) * 1.1f - 2.2f,
                                                 static_cast<float>(i / 5) * 1.4f - 2.0f, 0.0f));
    }
    Application::runFrames(2);
    int frame = 0;
    for (auto _ : state) {
        // A tap every half second keeps the items holding steps.
        if (++frame % 25 == 0)
            mode->tapStart(Vec2{270.0f, 400.0f});
        Application::frame(kStep);
    }
    state.counters["items"] = static_cast<double>(LevelItemControl::ActiveControlItems.size());
    Application::shutdown();
}
BENCHMARK(BM_ControlEndlessFrame30Items)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, {});
}
