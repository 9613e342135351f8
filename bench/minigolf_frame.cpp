// The mini-golf mode's per-shot and per-frame work, nothing drawn: the search for the next target over
// 100 items that are not targets with the turning of that target's nodes, and one endless frame with a
// shot whenever the ball sits on a node. Target: under 0.3 ms each.
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"
#include "bench/ModeRun.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "levels/LevelItem.h"
#include "levels/LevelItemLaunch.h"
#include "levels/LevelLayoutModel.h"
#include "modes/minigolf/GameModeControllerMiniGolf.h"
#include "play/ColorBall.h"

using namespace engine;

namespace {

constexpr int kItems = 100;

void BM_MiniGolfTargetSearchAndAim(benchmark::State& state) {
    Application::init({});
    auto* golf = dynamic_cast<GameModeControllerMiniGolf*>(startModeRun(AppModel::Mode::MiniGolf));
    LevelLayoutModel* items = LevelLayoutModel::Instance.get();
    if (!golf || !items || items->activeItems.size() < 2) {
        state.SkipWithError("the game scene did not start a mini-golf level");
        stopModeRun();
        return;
    }
    // Plain items between the start and the first target, all walked past by the search.
    for (int i = 0; i < kItems; ++i) {
        GameObject* go = GameObject::create("filler");
        go->addComponent<LevelItem>()->size = 0.0f;
        items->activeItems.insert(items->activeItems.begin() + 1 + i, go->getComponent<LevelItem>());
    }
    LevelItem* found = nullptr;
    for (auto _ : state) {
        golf->lastTarget = nullptr;
        found = golf->findNextItem();
        golf->aimNodes(found);
        benchmark::DoNotOptimize(found);
    }
    state.counters["walked"] = kItems;
    if (!dynamic_cast<LevelItemLaunch*>(found))
        state.SkipWithError("the search found no target");
    stopModeRun();
}
BENCHMARK(BM_MiniGolfTargetSearchAndAim)->Unit(benchmark::kMicrosecond);

void BM_MiniGolfEndlessFrame(benchmark::State& state) {
    Application::init({});
    auto* golf = dynamic_cast<GameModeControllerMiniGolf*>(startModeRun(AppModel::Mode::MiniGolfEndless));
    if (!golf || !golf->getActiveBall()) {
        state.SkipWithError("the game scene did not start a mini-golf endless run");
        stopModeRun();
        return;
    }
    int shots = 0;
    for (auto _ : state) {
        if (golf->getActiveBall()->state == ColorBall::BallState::Resting && golf->tapStart(Vec2{}))
            ++shots;
        Application::frame(0.02f);
    }
    state.counters["shots"] = shots;
    stopModeRun();
}
BENCHMARK(BM_MiniGolfEndlessFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const FigureReporter&) {
        std::printf("Mini-golf: a target search over 100 items with its nodes turned, and an endless frame: "
                    "under 0.3 ms each\n");
    });
}
