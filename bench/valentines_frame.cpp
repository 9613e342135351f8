// One frame of a Valentines level in the game scene with 60 hearts, ten rockets in tracking flight
// and a cross laser sweeping, nothing drawn: the rockets' steps and contacts, the laser's box queries
// over the hearts and the mode's after-frame step. Target: under 1 ms a frame.
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"
#include "bench/ModeRun.h"

#include <cstdio>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Templates.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "framework/AppModel.h"
#include "levels/ColorLaser.h"
#include "levels/ColorRocket.h"
#include "modes/valentines/GameModeControllerValentines.h"
#include "modes/valentines/LevelItemValentinesBrick.h"
#include "obstacles/ObstacleDamageModel.h"

using namespace engine;

namespace {

// At 0.02 s a frame, the 60 frames between two laser shots are 1.2 s of game time.
constexpr float kStep = 0.02f;
constexpr int kHearts = 60;
constexpr int kRockets = 10;

// Builds a rocket by hand: a kinematic root with the damage model and the rocket component, and
// two child objects with trigger circles for its body and its blast. It is only reset here; the
// caller launches it.
ColorRocket* makeRocket(float x) {
    GameObject* go = GameObject::create("rocket");
    go->setLayer(19);
    go->addComponent<Rigidbody2D>()->setBodyType(RigidbodyType2D::Kinematic);
    go->addComponent<ObstacleDamageModel>();
    auto* r = go->addComponent<ColorRocket>();
    GameObject* body = GameObject::create("rocketParent");
    // Passing false keeps the child's local pose, so it sits at the rocket's origin and moves with
    // it.
    body->transform()->setParent(go->transform(), false);
    auto* col = body->addComponent<CircleCollider2D>();
    col->setRadius(0.1f);
    col->setIsTrigger(true);
    r->rocketParent = body;
    GameObject* blast = GameObject::create("explosionParent");
    blast->transform()->setParent(go->transform(), false);
    blast->addComponent<CircleCollider2D>()->setIsTrigger(true);
    r->explosionParent = blast;
    // The whole run long in flight under the hearts.
    r->fuseTimeLength = 1e6f;
    r->moveSpeedMinMax = {0.0f, 0.0f};
    go->transform()->setPosition({x, -2.0f, 0.0f});
    // Reset comes last, once both parts, the fuse, the speed range and the position are set.
    r->reset();
    return r;
}

void BM_ValentinesFrameHeartsRocketsLaser(benchmark::State& state) {
    Application::init({});
    // The cast gives null if another kind of controller started, which ends the benchmark with an
    // error, as does a run without a ball.
    auto* v = dynamic_cast<GameModeControllerValentines*>(startModeRun(AppModel::Mode::Valentines, 40));
    if (!v || !v->getActiveBall()) {
        state.SkipWithError("the game scene did not start a Valentines run");
        Application::shutdown();
        return;
    }
    for (int i = 0; i < kHearts; ++i) {
        GameObject* go = Templates::instantiate("valentines/heart-brick");
        // Eight hearts to a row, from x = -3.5 to 3.5: heart 59 is in column 3 of row 7, at (-0.5,
        // 6.5), so the last row holds only four.
        go->transform()->setPosition({-3.5f + (i % 8) * 1.0f, 3.0f + (i / 8) * 0.5f, 0.0f});
        if (auto* h = go->getComponent<LevelItemValentinesBrick>())
            h->gameDelegate = v;
    }
    // All ten rockets are given this one transform to track; the loop below never moves it.
    Transform* follow = GameObject::create("paddle")->transform();
    std::vector<ColorRocket*> rockets;
    for (int i = 0; i < kRockets; ++i) {
        rockets.push_back(makeRocket(-3.6f + 0.8f * i));
        rockets.back()->trackingLaunch(v, follow);
    }
    GameObject* laserObject = GameObject::create("laser");
    // A height of 4.5 is that of the fourth row of hearts, and x = 0 lies between two columns.
    laserObject->transform()->setPosition({0.0f, 4.5f, 0.0f});
    laserObject->addComponent<Rigidbody2D>()->setBodyType(RigidbodyType2D::Kinematic);
    auto* laser = laserObject->addComponent<ColorLaser>();
    laser->mRB = laserObject->getComponent<Rigidbody2D>();
    laser->horizontalExplosion = laser->verticalExplosion = true;
    laser->laserDelay = 0.0f;
    // The first shot is fired before the loop, so the timed frames have a sweep from the start.
    laser->explode(v);
    int frame = 0;
    for (auto _ : state) {
        Application::frame(kStep);
        if (++frame % 60 == 0) {
            // Only the call that fires the laser again is left out of the timing; the frames of
            // the sweep are counted.
            state.PauseTiming();
            laser->explode(v);
            state.ResumeTiming();
        }
    }
    // Rockets still in flight are counted before the run is stopped. A figure below 10 means that
    // later frames had less work than the benchmark's name says.
    int flying = 0;
    for (ColorRocket* r : rockets)
        flying += r->state == ColorRocket::State::Rocket ? 1 : 0;
    state.counters["rockets"] = flying;
    stopModeRun();
}
BENCHMARK(BM_ValentinesFrameHeartsRocketsLaser)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const FigureReporter&) {
        std::printf(
            "A Valentines level with 60 hearts, ten rockets and a laser: a frame should take under 1 ms\n");
    });
}
