// One drawn frame of a dungeon level at 1080 x 1920 in the software renderer (the headless target):
// the storeys with their torches, the walking ball, and the darkness with its light circle over them,
// shrinking each frame. The light is held at a middle size so every frame draws both the hole and the
// dark round it. Target: under 8 ms a frame.
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"
#include "bench/ModeRun.h"

#include <cstdio>

#include "engine/core/Application.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Canvas.h"
#include "modes/dungeon/GameModeControllerDungeon.h"
#include "play/ColorBall.h"

using namespace engine;

namespace {

void BM_DungeonDrawnFrame(benchmark::State& state) {
    GraphicsOptions g;
    g.headless = true;
    g.width = 1080;
    g.height = 1920;
    Graphics::open(g);
    Application::init({});
    Canvas::setScreenSize({1080, 1920});
    auto* dungeon = dynamic_cast<GameModeControllerDungeon*>(startModeRun(AppModel::Mode::Dungeon, 3));
    RenderSystem::drawingEnabled = true;
    if (!dungeon || !dungeon->getActiveBall() || !dungeon->backgroundOverlay) {
        state.SkipWithError("the game scene did not start a dungeon run with its darkness");
        stopModeRun();
        Graphics::close();
        return;
    }
    // Argument 0 draws the same frames without the darkness, for comparison.
    const bool dark = state.range(0) != 0;
    dungeon->backgroundOverlay->setActive(dark);
    dungeon->tapStart(Vec2{0.5f, 0.5f});
    int frame = 0;
    for (auto _ : state) {
        if (dungeon->sightRadius() <= dungeon->minMaxSightRadius.x + 0.5f)
            dungeon->backgroundOverlay->transform()->setLocalScale({18.0f, 18.0f, 18.0f});
        if (++frame % 40 == 0)
            dungeon->tapStart(Vec2{0.5f, 0.5f});
        Application::frame(Application::headlessFrameDelta());
    }
    state.counters["radius"] = dungeon->sightRadius();
    state.counters["depth"] = -dungeon->getActiveBall()->getPosition().y;
    stopModeRun();
    Graphics::close();
}
BENCHMARK(BM_DungeonDrawnFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const FigureReporter&) {
        std::printf("A drawn dungeon frame at 1080 x 1920 with its light: it should take under 8 ms\n");
    });
}
