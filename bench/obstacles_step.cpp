// One physics step of 200 level items, each driving four animated coloured parts (a spin, a swing,
// a slide and a pulse), as the fixed pass of the managed update loop runs it during play.
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"

#include <cstdio>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/ManagedUpdateController.h"
#include "levels/LevelItem.h"
#include "obstacles/ColorObstacle.h"
#include "obstacles/ObstacleAnimMove.h"
#include "obstacles/ObstacleAnimRotate.h"
#include "obstacles/ObstacleAnimScale.h"
#include "obstacles/ObstacleAnimSpin.h"

namespace {

// Builds a column of level items once, then times the controller's fixed pass over them again and
// again. The benchmark body creates nothing, so main must build the level between init and
// runBenchmarks, and the same items serve every repetition.
constexpr int kItems = 200;
constexpr int kPartsPerItem = 4;

// Builds one child of the item and returns its animation, so the caller can set that animation's
// limits. The index picks both place and colour: 0 to 3 give x offsets of -1.5, -0.5, 0.5 and 1.5,
// centred on the item, and presets 1 to 4.
template <class T> T* addPart(engine::GameObject* item, int index) {
    auto* part = engine::GameObject::create("part " + std::to_string(index), item->transform());
    part->transform()->setLocalPosition({static_cast<float>(index) - 1.5f, 0.0f, 0.0f});
    part->addComponent<engine::SpriteRenderer>();
    part->addComponent<engine::BoxCollider2D>()->setIsTrigger(true);
    part->addComponent<ColorObstacle>()->setColor(static_cast<ColorModel::Preset>(1 + index));
    return part->addComponent<T>();
}

void buildLevel() {
    for (int i = 0; i < kItems; ++i) {
        auto* item = engine::GameObject::create("item " + std::to_string(i));
        // Items stand 6 units apart, so the last, number 199, is at y = 1194.
        item->transform()->setPosition({0.0f, 6.0f * static_cast<float>(i), 0.0f});
        item->addComponent<LevelItem>();
        addPart<ObstacleAnimSpin>(item, 0);
        auto* swing = addPart<ObstacleAnimRotate>(item, 1);
        swing->animMax = {0.0f, 0.0f, 90.0f};
        auto* slide = addPart<ObstacleAnimMove>(item, 2);
        slide->animMin = {-1.0f, 0.0f, 0.0f};
        slide->animMax = {1.0f, 0.0f, 0.0f};
        auto* pulse = addPart<ObstacleAnimScale>(item, 3);
        pulse->animMin = {0.8f, 0.8f, 1.0f};
    }
    // The items start in the next frame: they take over their animations and sort them.
    engine::Application::runFrames(2);
}

void BM_StepLevelItems(benchmark::State& state) {
    ManagedUpdateController* controller = ManagedUpdateController::Instance();
    for (auto _ : state) {
        // Called directly rather than through Application::frame, so the rest of a frame stays out
        // of the figure.
        controller->fixedUpdate();
        benchmark::ClobberMemory();
    }
    state.counters["parts"] = kItems * kPartsPerItem;
}

} // namespace

// The min statistic takes the fastest of 15 repetitions, which damps noise from the machine, and
// only the aggregates are reported.
BENCHMARK(BM_StepLevelItems)->Repetitions(15)->ComputeStatistics("min", fastest)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    engine::Application::init({});
    buildLevel();
    int rc = runBenchmarks(argc, argv, [](const FigureReporter& r) {
        const double ns = r.ns("BM_StepLevelItems");
        // Without a positive figure no line is printed. The figure is in nanoseconds, so 85,000
        // prints as 85.0 us.
        if (ns > 0)
            std::printf(
                "one physics step of %d level items of %d animated parts: %.1f us (target < 100 us)\n",
                kItems, kPartsPerItem, ns / 1000.0);
    });
    engine::Application::shutdown();
    return rc;
}
