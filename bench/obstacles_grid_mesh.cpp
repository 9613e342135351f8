// One after-frame pass of a 64 x 64 pixel-grid obstacle with a ring shape: the cells are cleared, the
// ring paints its row spans and the quads' vertex colours are rebuilt and handed to the mesh.
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"

#include <cstdio>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "obstacles/ObstacleGrid.h"
#include "obstacles/ObstacleGridShape.h"

namespace {

constexpr int kSize = 64;

ObstacleGrid* buildGrid() {
    auto* go = engine::GameObject::create("grid");
    go->setActive(false);
    go->addComponent<engine::MeshFilter>();
    go->addComponent<engine::MeshRenderer>();
    auto* grid = go->addComponent<ObstacleGrid>();
    grid->width = grid->height = kSize;
    grid->worldSize = 0.1f;
    auto* ring = engine::GameObject::create("ring", go->transform())->addComponent<ObstacleGridShapeCircle>();
    ring->radius = 2.8f;
    ring->stroke = 0.6f;
    go->setActive(true);
    // The grid makes its cells and its mesh before its first frame.
    engine::Application::runFrames(2);
    return grid;
}

void BM_GridRingMesh(benchmark::State& state) {
    ObstacleGrid* grid = buildGrid();
    for (auto _ : state) {
        grid->ManagedLateUpdate();
        benchmark::ClobberMemory();
    }
    state.counters["cells"] = kSize * kSize;
}

} // namespace

BENCHMARK(BM_GridRingMesh)->Repetitions(15)->ComputeStatistics("min", fastest)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    engine::Application::init({});
    int rc = runBenchmarks(argc, argv, [](const FigureReporter& r) {
        const double ns = r.ns("BM_GridRingMesh");
        if (ns > 0)
            std::printf("painting a ring into a %d x %d pixel grid and rebuilding its mesh colours: %.1f us "
                        "(target < 500 us)\n",
                        kSize, kSize, ns / 1000.0);
    });
    engine::Application::shutdown();
    return rc;
}
