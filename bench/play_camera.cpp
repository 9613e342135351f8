// The camera rig's after-frame pass in each tracking style, with the boundary colliders placed every
// frame (the heaviest case, used while a mode resizes the view).
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "stage/PrismhopCamera.h"

using namespace engine;

namespace {

void BM_RigPass(benchmark::State& state) {
    Application::init({});
    GameObject* made = Templates::instantiate("camera-rig");
    auto* rig = made->getComponent<PrismhopCamera>();
    auto* ball = GameObject::create("ball");
    rig->setTrackingStyle(static_cast<PrismhopCamera::TrackingStyle>(state.range(0)));
    rig->trackObject(ball);
    rig->enableKill();
    float y = 0.0f;
    for (auto _ : state) {
        y += 0.05f;
        ball->transform()->setPosition(Vec3(0.3f * y, y, 0));
        rig->ManagedLateUpdate();
        rig->updateBoundaries();
        benchmark::DoNotOptimize(rig->transform()->position());
    }
    Application::shutdown();
}
BENCHMARK(BM_RigPass)->DenseRange(0, 5)->ArgName("style");

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, {});
}
