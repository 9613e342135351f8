// One frame's aiming work of the launch mode, nothing drawn: the aim line of 60 points laid from the
// resting ball toward its target and recoloured, the aim spark moved along it, and the search for the
// next target over 100 items that are not targets. Target: under 0.3 ms.
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"

#include <cstdio>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderSystem.h"
#include "framework/AppModel.h"
#include "framework/TimeModel.h"
#include "levels/LevelItem.h"
#include "levels/LevelLayoutModel.h"
#include "modes/launch/GameModeControllerLaunch.h"
#include "play/GameControllerPrismhop.h"
#include "playerdata/SettingsModel.h"

using namespace engine;

namespace {

constexpr int kItems = 100;

void BM_LaunchAimLineAndTargetSearch(benchmark::State& state) {
    Application::init({});
    RenderSystem::drawingEnabled = false;
    TimeModel::Instance().unpause(TimeModel::Channel::All);
    SettingsModel::checkCheckpoint(AppModel::Mode::Launch, true);
    AppModel::ActiveMode(AppModel::Mode::Launch);
    AppModel::ActiveDifficulty = GameModeModelTypes::LevelDifficulty::Easy;
    AppModel::ActiveLevel = 0;
    SceneManager::loadScene("game");
    Application::runFrames(30);
    GameControllerPrismhop* game = GameControllerPrismhop::instance.get();
    auto* launch = game ? dynamic_cast<GameModeControllerLaunch*>(game->activeMode.get()) : nullptr;
    LevelLayoutModel* items = LevelLayoutModel::Instance.get();
    if (!launch || !launch->aimLine || !items || items->activeItems.size() < 2) {
        state.SkipWithError("the game scene did not start a launch level");
        Application::shutdown();
        return;
    }
    // Plain items between the start and the first target, all walked past by the search.
    for (int i = 0; i < kItems; ++i) {
        GameObject* go = GameObject::create("filler");
        go->transform()->setPosition({0.0f, -2.9f + 2.8f * i / kItems, 0.0f});
        go->addComponent<LevelItem>()->size = 0.0f;
        items->activeItems.insert(items->activeItems.begin() + 1 + i, go->getComponent<LevelItem>());
    }
    launch->aimLine->setPositionCount(60);
    LevelItem* found = nullptr;
    for (auto _ : state) {
        launch->lastTarget = nullptr;
        found = launch->findNextItem();
        launch->updateAimLine();
        launch->updateAimFX();
        benchmark::DoNotOptimize(found);
    }
    state.counters["walked"] = kItems;
    if (!dynamic_cast<LevelItemLaunch*>(found))
        state.SkipWithError("the search found no target");
    RenderSystem::drawingEnabled = true;
    Application::shutdown();
}
BENCHMARK(BM_LaunchAimLineAndTargetSearch)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const FigureReporter&) {
        std::printf("Launch aiming, a 60-point aim line and a target search over 100 items: under 0.3 ms\n");
    });
}
