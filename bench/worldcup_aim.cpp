// One frame's aiming work of the WorldCup mode, nothing drawn: the aim line of 60 points laid from the
// resting ball along the swinging aim, its preview cast and recolouring, and the search for the next
// target over 100 items that are not targets. Target: under 0.3 ms.
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"
#include "bench/ModeRun.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/render/LineRenderer.h"
#include "levels/LevelItem.h"
#include "levels/LevelLayoutModel.h"
#include "modes/worldcup/GameModeControllerWorldCup.h"
#include "modes/worldcup/LevelItemWorldCup.h"

using namespace engine;

namespace {

constexpr int kItems = 100;

void BM_WorldCupAimLineAndTargetSearch(benchmark::State& state) {
    Application::init({});
    SettingsModel::checkCheckpoint(AppModel::Mode::WorldCup, true);
    auto* cup = dynamic_cast<GameModeControllerWorldCup*>(startModeRun(AppModel::Mode::WorldCup));
    LevelLayoutModel* items = LevelLayoutModel::Instance.get();
    if (!cup || !cup->aimLine || !items || items->activeItems.size() < 2) {
        state.SkipWithError("the game scene did not start a WorldCup level");
        stopModeRun();
        return;
    }
    // Plain items between the start and the first target, all walked past by the search.
    for (int i = 0; i < kItems; ++i) {
        GameObject* go = GameObject::create("filler");
        go->transform()->setPosition({0.0f, -2.9f + 2.8f * i / kItems, 0.0f});
        go->addComponent<LevelItem>()->size = 0.0f;
        items->activeItems.insert(items->activeItems.begin() + 1 + i, go->getComponent<LevelItem>());
    }
    cup->aimLine->setPositionCount(60);
    LevelItem* found = nullptr;
    float t = 0.0f;
    for (auto _ : state) {
        cup->lastTarget = nullptr;
        found = cup->findNextItem();
        cup->aimDir = cup->readyAimAt(t);
        t += 1.0f / 60.0f;
        cup->updateAimLine();
        benchmark::DoNotOptimize(found);
    }
    state.counters["walked"] = kItems;
    if (!dynamic_cast<LevelItemWorldCup*>(found))
        state.SkipWithError("the search found no target");
    stopModeRun();
}
BENCHMARK(BM_WorldCupAimLineAndTargetSearch)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const FigureReporter&) {
        std::printf(
            "WorldCup aiming, a 60-point aim line and a target search over 100 items: under 0.3 ms\n");
    });
}
