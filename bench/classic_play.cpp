// The classic mode in the game scene, nothing drawn: a frame of endless play after two minutes of
// climbing and once the run has ended (physics step, frame and after-frame passes), building a
// 40-item level from its file, the frame rate of level 60 while it is played (a run that reaches the
// goal starts again untimed, so no summary-screen frame is counted), and a level frame at 10, 40, 160
// and 256 items (the most a level holds), to show how the frame grows with the level.
#include <benchmark/benchmark.h>

#include "bench/Climber.h"
#include "bench/FigureReporter.h"
#include "bench/ModeRun.h"

#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "framework/AppModel.h"
#include "levels/LevelLayoutModel.h"
#include "levels/ModeLevelCatalog.h"
#include "play/ColorBall.h"
#include "play/GameControllerPrismhop.h"
#include "play/GameModeController.h"
#include "playerdata/SettingsModel.h"

using namespace engine;

namespace {

ColorBall* startRun(AppModel::Mode mode, int level = 0) {
    GameModeController* run = startModeRun(mode, level);
    return run ? run->getActiveBall() : nullptr;
}

void stopRun() {
    stopModeRun();
}

uint64_t shapesBuilt() {
    const physics::PhysicsWorld* world = physics::PhysicsWorld::current();
    return world ? world->shapesBuilt() : 0;
}

// Shapes built since `before` was read (the count starts again with a new world).
uint64_t shapesSince(uint64_t before) {
    const uint64_t now = shapesBuilt();
    return now >= before ? now - before : now;
}

void BM_EndlessFrameAfterTwoMinutes(benchmark::State& state) {
    Application::init({});
    ColorBall* ball = startRun(AppModel::Mode::ClassicEndless);
    if (!ball) {
        state.SkipWithError("the game scene did not start a run");
        stopRun();
        return;
    }
    Climber climber{ball};
    for (int i = 0; i < 120 * 50; ++i) {
        climber.step();
        Application::frame(0.02f);
    }
    const uint64_t before = shapesBuilt();
    for (auto _ : state) {
        climber.step();
        Application::frame(0.02f);
        benchmark::ClobberMemory();
    }
    state.counters["height"] = ball->getPosition().y;
    state.counters["shapes/frame"] =
        static_cast<double>(shapesSince(before)) / static_cast<double>(state.iterations());
    stopRun();
}
BENCHMARK(BM_EndlessFrameAfterTwoMinutes)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ComputeStatistics("min", fastest);

// The same course once the run has ended on it: the summary shows over the level left standing.
void BM_EndlessFrameAfterTheRunEnds(benchmark::State& state) {
    Application::init({});
    ColorBall* ball = startRun(AppModel::Mode::ClassicEndless);
    if (!ball) {
        state.SkipWithError("the game scene did not start a run");
        stopRun();
        return;
    }
    Climber climber{ball};
    for (int i = 0; i < 120 * 50; ++i) {
        climber.step();
        Application::frame(0.02f);
    }
    GameControllerPrismhop* game = GameControllerPrismhop::instance.get();
    SettingsModel::Instance().invincLevel = SettingsModel::InvincibleLevel::Off;
    game->hitKill(ball, nullptr);
    // A continue offer, when there is one, is let run out; then past the summary's arrival.
    for (int i = 0; i < 60 * 50 && !game->gameDone; ++i)
        Application::frame(0.02f);
    Application::runFrames(150);
    if (!game->gameDone)
        state.SkipWithError("the run did not end");
    const uint64_t before = shapesBuilt();
    for (auto _ : state) {
        Application::frame(0.02f);
        benchmark::ClobberMemory();
    }
    state.counters["shapes/frame"] =
        static_cast<double>(shapesSince(before)) / static_cast<double>(state.iterations());
    stopRun();
}
BENCHMARK(BM_EndlessFrameAfterTheRunEnds)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ComputeStatistics("min", fastest);

std::string levelOf(int items) {
    const char* names[] = {"ring-4", "square", "color-bar", "starburst", "horizontal-bars", "cross-side"};
    std::string text = "[{\"name\": \"start\"}";
    for (int i = 0; i < items - 2; ++i)
        text += std::string(", {\"name\": \"") + (i % 3 == 2 ? "switch-4" : names[i % 6]) + "\"}";
    return text + ", {\"name\": \"end\"}]";
}

void BM_Build40ItemLevel(benchmark::State& state) {
    Application::init({});
    RenderSystem::drawingEnabled = false;
    AppModel::ActiveMode(AppModel::Mode::ClassicChallenge);
    AppModel::ActiveDifficulty = GameModeModelTypes::LevelDifficulty::Easy;
    AppModel::ActiveLevel = 0;
    GameObject* holder = GameObject::create("levels");
    auto* levels = holder->addComponent<ModeLevelCatalog>();
    levels->supportedModes = {AppModel::Mode::ClassicChallenge};
    levels->easyLevels = {std::make_shared<TextAsset>(levelOf(40))};
    GameObject* catalog = Templates::get("catalogs/classic");
    for (auto _ : state) {
        state.PauseTiming();
        GameObject* go = GameObject::create("layout");
        auto* model = go->addComponent<LevelLayoutModel>();
        model->addCatalogPrefabs({Ref<GameObject>(catalog)});
        state.ResumeTiming();
        model->setLevelCatalog(levels);
        model->spawnLevel();
        state.PauseTiming();
        if (model->activeItems.size() != 40)
            state.SkipWithError("the level did not place its 40 items");
        destroy(go);
        Application::frame(0.0f);
        state.ResumeTiming();
    }
    RenderSystem::drawingEnabled = true;
    Application::shutdown();
}
BENCHMARK(BM_Build40ItemLevel)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ComputeStatistics("min", fastest);

// Frames of a level in play, headless and undrawn: a run that reaches the goal is started again with
// the clock stopped, so the summary that follows a level is never timed.
void playLevelFrames(benchmark::State& state, int level) {
    ColorBall* ball = startRun(AppModel::Mode::ClassicChallenge, level);
    if (!ball) {
        state.SkipWithError("the game scene did not start a run");
        stopRun();
        return;
    }
    Climber climber{ball};
    int64_t restarts = 0;
    uint64_t shapes = 0;
    uint64_t before = shapesBuilt();
    for (auto _ : state) {
        if (GameControllerPrismhop::instance->gameDone) {
            state.PauseTiming();
            shapes += shapesSince(before);
            ball = startRun(AppModel::Mode::ClassicChallenge, level);
            before = shapesBuilt();
            climber = Climber{ball};
            ++restarts;
            state.ResumeTiming();
            if (!ball) {
                state.SkipWithError("the level did not start again");
                break;
            }
        }
        climber.step();
        Application::frame(Application::headlessFrameDelta());
        benchmark::ClobberMemory();
    }
    shapes += shapesSince(before);
    state.counters["restarts"] = static_cast<double>(restarts);
    // Shapes built while the level is played: parts that only move build none.
    state.counters["shapes/frame"] = static_cast<double>(shapes) / static_cast<double>(state.iterations());
    stopRun();
}

void BM_HeadlessLevelFrame(benchmark::State& state) {
    Application::init({});
    playLevelFrames(state, 60);
}
BENCHMARK(BM_HeadlessLevelFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ComputeStatistics("min", fastest);

// A classic level of state.range(0) items: the classic mode's level list is swapped for the one level
// while the benchmark runs.
void BM_LevelFrameByItems(benchmark::State& state) {
    Application::init({});
    GameObject* modeTemplate = Templates::get("modes/classic-mode");
    ModeLevelCatalog* catalog =
        modeTemplate ? modeTemplate->getComponentInChildren<ModeLevelCatalog>(true) : nullptr;
    if (!catalog || catalog->easyLevels.empty()) {
        state.SkipWithError("the classic mode has no level list");
        Application::shutdown();
        return;
    }
    const auto kept = catalog->easyLevels.front();
    catalog->easyLevels.front() = std::make_shared<TextAsset>(levelOf(static_cast<int>(state.range(0))));
    playLevelFrames(state, 0);
    state.counters["items"] = static_cast<double>(state.range(0));
    if (GameObject* again = Templates::get("modes/classic-mode"))
        if (auto* c = again->getComponentInChildren<ModeLevelCatalog>(true); c && !c->easyLevels.empty())
            c->easyLevels.front() = kept;
}
BENCHMARK(BM_LevelFrameByItems)
    ->Arg(10)
    ->Arg(40)
    ->Arg(160)
    ->Arg(256)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ComputeStatistics("min", fastest);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const FigureReporter& r) {
        const double during = r.ns("BM_EndlessFrameAfterTwoMinutes");
        if (during > 0)
            std::printf("a frame of classic endless play after 2 minutes: %.3f ms (target < 1 ms)\n",
                        during / 1e6);
        if (double after = r.ns("BM_EndlessFrameAfterTheRunEnds"); after > 0 && during > 0)
            std::printf("a frame after the endless run ended: %.3f ms, %.2f times one during it (target <= "
                        "1)\n",
                        after / 1e6, after / during);
        if (double ns = r.ns("BM_Build40ItemLevel"); ns > 0)
            std::printf("building a 40-item level: %.3f ms (target < 5 ms)\n", ns / 1e6);
        if (double ns = r.ns("BM_HeadlessLevelFrame"); ns > 0)
            std::printf("level 60 played headless without drawing: %.0f frames a second (target >= "
                        "10000)\n",
                        1e9 / ns);
        const double at40 = r.ns("BM_LevelFrameByItems/40");
        for (int items : {10, 40, 160, 256})
            if (double ns = r.ns("BM_LevelFrameByItems/" + std::to_string(items)); ns > 0)
                std::printf("a level frame at %d items: %.1f us, %.2f times the frame at 40%s\n", items,
                            ns / 1e3, at40 > 0 ? ns / at40 : 0.0, items == 256 ? " (target < 4)" : "");
    });
}
