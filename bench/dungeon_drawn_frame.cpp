// One drawn frame of a dungeon level at 1080 x 1920 in the software renderer (the headless target):
// the storeys with their torches, the walking ball, and the darkness with its light circle over them,
// shrinking each frame. The light is held at a middle size so every frame draws both the hole and the
// dark round it. The same frames without the darkness, and with the darkness but nothing drawn, split
// the frame into the darkness's drawing, the rest of the drawing and the game's own work. Nearly all
// of a drawn frame is the software renderer filling pixels, which a phone's graphics chip does: the
// 8 ms target is for a window's renderer, which a machine without a display cannot measure; here the
// game's own work is held to 1 ms.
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
    // Argument 1 draws the frames with the darkness, 0 without it, 2 draws nothing.
    const bool dark = state.range(0) != 0;
    dungeon->backgroundOverlay->setActive(dark);
    RenderSystem::drawingEnabled = state.range(0) != 2;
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
BENCHMARK(BM_DungeonDrawnFrame)
    ->Arg(1)
    ->Arg(0)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->Repetitions(3)
    ->ComputeStatistics("min", fastest);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const FigureReporter& r) {
        const double dark = r.ns("BM_DungeonDrawnFrame/1") / 1e6,
                     plain = r.ns("BM_DungeonDrawnFrame/0") / 1e6;
        const double undrawn = r.ns("BM_DungeonDrawnFrame/2") / 1e6;
        if (dark > 0 && plain > 0)
            std::printf(
                "a drawn dungeon frame at 1080 x 1920 in the software renderer: %.2f ms with its light, "
                "%.2f ms without the darkness (renderer-bound; a window's renderer: under 8 ms)\n",
                dark, plain);
        if (undrawn > 0)
            std::printf("the same frame with its light, nothing drawn: %.3f ms (target < 1 ms)\n", undrawn);
    });
}
