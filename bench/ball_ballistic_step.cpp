// One physics step of 100 balls in ballistic flight: the balls' own step (the fixed pass of the managed
// update loop) and, for comparison, the whole step with the physics engine.
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"

#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Templates.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "play/ColorBall.h"

namespace {

constexpr int kBalls = 100;

std::vector<ColorBall*> spawnFlyingBalls() {
    std::vector<ColorBall*> balls;
    for (int i = 0; i < kBalls; ++i) {
        engine::GameObject* go = engine::Templates::instantiate("ball");
        auto* b = go->getComponent<ColorBall>();
        // Spread out so that no two touch.
        b->teleport({static_cast<float>(i % 10) * 2.0f, static_cast<float>(i / 10) * 2.0f, 0.0f});
        balls.push_back(b);
    }
    engine::Application::frame(0.0f);
    for (ColorBall* b : balls)
        b->addForce();
    return balls;
}

// The balls' step alone, as the managed update loop runs it once per physics step.
void BM_BallisticBallsStep(benchmark::State& state) {
    engine::Application::init({});
    std::vector<ColorBall*> balls = spawnFlyingBalls();
    int steps = 0;
    for (auto _ : state) {
        for (ColorBall* b : balls)
            b->ManagedFixedUpdate();
        // Keep them rising and falling within the tuned speeds.
        if (++steps % 50 == 0) {
            state.PauseTiming();
            for (ColorBall* b : balls)
                b->addForce();
            state.ResumeTiming();
        }
    }
    engine::Application::shutdown();
}
BENCHMARK(BM_BallisticBallsStep)->Unit(benchmark::kMicrosecond);

// The physics step proper: the balls' step, then the physics engine's step of their bodies.
void BM_BallisticPhysicsStep(benchmark::State& state) {
    engine::Application::init({});
    std::vector<ColorBall*> balls = spawnFlyingBalls();
    int steps = 0;
    for (auto _ : state) {
        for (ColorBall* b : balls)
            b->ManagedFixedUpdate();
        engine::Physics2D::simulate(0.02f);
        if (++steps % 50 == 0) {
            state.PauseTiming();
            for (ColorBall* b : balls)
                b->addForce();
            state.ResumeTiming();
        }
    }
    engine::Application::shutdown();
}
BENCHMARK(BM_BallisticPhysicsStep)->Unit(benchmark::kMicrosecond);

// A whole frame of one physics step: the balls' step plus the physics engine's.
void BM_BallisticFrameWithPhysics(benchmark::State& state) {
    engine::Application::init({});
    std::vector<ColorBall*> balls = spawnFlyingBalls();
    int steps = 0;
    for (auto _ : state) {
        engine::Application::frame(0.02f);
        if (++steps % 50 == 0) {
            state.PauseTiming();
            for (ColorBall* b : balls)
                b->addForce();
            state.ResumeTiming();
        }
    }
    engine::Application::shutdown();
}
BENCHMARK(BM_BallisticFrameWithPhysics)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, {});
}
