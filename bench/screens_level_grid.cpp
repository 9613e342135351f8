// The level grid of the largest mode: building it from pooled rows, and one frame while it flings.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "FigureReporter.h"
#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"
#include "playerdata/GameModeModel.h"
#include "screens/GameModeLevelSelectController.h"
#include "screens/GameModeSelectController.h"

namespace {

using Mode = AppModel::Mode;

// The mode with the most levels in the table, every tier it has.
Mode largestMode() {
    // The starting mode must have an entry in the rules table, because its rules are dereferenced
    // in every comparison. The test is strict, so on a tie the mode found first stays: with counts
    // of 100, 150 and 150 the second one wins.
    Mode best = Mode::ClassicChallenge;
    for (const auto& [mode, rules] : GameModeModel::Settings().modes)
        if (rules.countLevels(true, true) > GameModeModel::Settings().getRules(best)->countLevels(true, true))
            best = mode;
    return best;
}

// Without drawing unless asked: the targets are the screen's own work; drawing is the renderer's.
GameModeLevelSelectController* openLargestGrid(benchmark::State& state, bool drawn = false) {
    // The graphics open before the engine starts. A caller that asks for drawing must close them
    // again after shutting the engine down.
    if (drawn) {
        engine::GraphicsOptions g;
        g.headless = true;
        g.width = 540;
        g.height = 960;
        engine::Graphics::open(g);
    }
    engine::Application::init({});
    // The size is set before the scene loads, so the screen is laid out for 1080 x 1920 from the
    // start.
    engine::Canvas::setScreenSize({1080, 1920});
    engine::SceneManager::loadScene(AppModel::ModeSelectScene());
    // Carries out the load just requested, so that the camera and the controller can be looked up
    // below.
    engine::SceneManager::processPendingLoads();
    if (!drawn)
        if (engine::GameObject* camera = engine::GameObject::find("Main Camera"))
            camera->setActive(false);
    engine::Application::runFrames(2);
    GameModeSelectController* list = GameModeSelectController::instance;
    // On failure the engine is left running and null is returned. Callers therefore shut it down
    // on that path too.
    if (!list || !list->levelSelect) {
        state.SkipWithError("no mode select scene");
        return nullptr;
    }
    const Mode mode = largestMode();
    list->playMode(mode, AppModel::ModeName(mode), engine::Color::white(), nullptr, false);
    // These frames let the chosen mode's grid open and settle before anything is measured.
    engine::Application::runFrames(30);
    return list->levelSelect.get();
}

void BM_BuildLargestLevelGrid(benchmark::State& state) {
    GameModeLevelSelectController* grid = openLargestGrid(state);
    // With no grid the loop is never entered. The benchmark has already been marked as skipped,
    // and the shutdown below still runs.
    if (grid)
        for (auto _ : state)
            grid->refreshDisplay();
    state.counters["levels"] = grid ? grid->countShownLevels() : 0;
    engine::Application::shutdown();
}

// The grid gliding after a flick: its scroll carries the content on, the rows move with it.
void flingFrames(benchmark::State& state, bool drawn) {
    GameModeLevelSelectController* grid = openLargestGrid(state, drawn);
    // The scroll component is looked up on the parent of the object that holds the level rows.
    // Moving the rows elsewhere in the hierarchy makes this lookup come back null.
    auto* scroll =
        grid ? grid->levelParent->parent()->gameObject()->getComponent<engine::ScrollRect>() : nullptr;
    if (!scroll) {
        state.SkipWithError("no scroll on the grid");
        engine::Application::shutdown();
        return;
    }
    float direction = 1.0f;
    for (auto _ : state) {
        // The squared length is compared, so 100 stands for a speed of 10. A glide slowed to 9
        // gives 81 and gets a new flick, which keeps the timed frames from measuring a grid at
        // rest.
        if (scroll->velocity().sqrMagnitude() < 100.0f) {
            state.PauseTiming();
            const float at = scroll->verticalNormalizedPosition();
            // The direction changes only in the outer tenths of the range: a position of 0.05
            // gives -1 and 0.95 gives 1. Anywhere between, such as 0.5, the next flick carries on
            // the same way, so the glide sweeps the whole grid.
            if (at < 0.1f || at > 0.9f)
                direction = at < 0.5f ? -1.0f : 1.0f;
            // The flick is set while the clock is paused, so only the frames that follow it are
            // timed.
            scroll->setVelocity({0, 6000.0f * direction});
            state.ResumeTiming();
        }
        engine::Application::frame(1.0f / 60.0f);
    }
    // Teardown runs in the reverse order of opening: the engine first, then the graphics it draws
    // with.
    engine::Application::shutdown();
    if (drawn)
        engine::Graphics::close();
}

void BM_LevelGridFlingFrame(benchmark::State& state) {
    flingFrames(state, false);
}

// For comparison: the same frames drawn at 540 x 960.
void BM_LevelGridFlingFrameDrawn540(benchmark::State& state) {
    flingFrames(state, true);
}

// For comparison: a frame of the same grid standing still.
void BM_LevelGridIdleFrame(benchmark::State& state) {
    // This uses the same undrawn setup as the fling, so the difference between the two figures is
    // the cost of the movement.
    if (openLargestGrid(state))
        for (auto _ : state)
            engine::Application::frame(1.0f / 60.0f);
    engine::Application::shutdown();
}

} // namespace

BENCHMARK(BM_LevelGridIdleFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildLargestLevelGrid)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelGridFlingFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelGridFlingFrameDrawn540)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const FigureReporter& r) {
        // Each line prints only if its own figure is above zero, so the lines do not depend on one
        // another.
        const double build = r.ns("BM_BuildLargestLevelGrid"), frame = r.ns("BM_LevelGridFlingFrame");
        if (build > 0)
            std::printf("building the level grid of the largest mode: %.3f ms (target < 5 ms)\n",
                        build / 1e6);
        if (frame > 0)
            std::printf("one frame of a fling over that grid: %.3f ms (target < 1 ms)\n", frame / 1e6);
        if (const double drawn = r.ns("BM_LevelGridFlingFrameDrawn540"); drawn > 0)
            std::printf("the same frame drawn at 540 x 960: %.3f ms\n", drawn / 1e6);
    });
}
