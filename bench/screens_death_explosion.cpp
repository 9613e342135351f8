// A large death explosion at its peak: the 32 pooled balls of the burst in flight, updated and drawn
// headless at 540 x 960, with the game camera's framing.
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"

#include <cstdio>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "framework/RandomModel.h"
#include "screens/BallExplodeEffect.h"
#include "screens/FX.h"

using namespace engine;

namespace {

struct Scene {
    FX* fx = nullptr;
    GameObject* at = nullptr;
};

// The first call builds the scene and later repetitions reuse it, so pool warm-up and object
// creation happen once, outside the timed loop.
Scene& scene() {
    static Scene s = [] {
        Scene sc;
        GraphicsOptions g;
        g.headless = true;
        g.width = 540;
        g.height = 960;
        Graphics::open(g);
        Application::init({.headless = true});
        // Seeding before the effect is built makes its random draws repeat from one run of the
        // program to the next.
        RandomModel::SetSeed(3);
        auto* camObj = GameObject::create("Main Camera");
        camObj->setTag("MainCamera");
        camObj->transform()->setPosition({0, 0, -10});
        camObj->addComponent<Camera>()->backgroundColor = Color::black();
        GameObject* go = GameObject::create("FX");
        // The object stays off while its components are added and their fields filled. It is
        // switched on only when the prefab and the explosion effect are both in place.
        go->setActive(false);
        sc.fx = go->addComponent<FX>();
        sc.fx->colorBallPrefab = Templates::get("fx/color-ball");
        sc.fx->ballExplode = go->addComponent<BallExplodeEffect>();
        go->setActive(true);
        // The warm-up comes before the first burst, since explode() goes straight to the prefab
        // pool.
        sc.fx->warmup();
        sc.at = GameObject::create("Dead Ball");
        sc.at->transform()->setPosition({0, -1, 0});
        Application::runFrames(1);
        return sc;
    }();
    return s;
}

// A fresh burst, let fly for a third of a second so that it has spread out.
void explode(Scene& sc) {
    // Balls of the previous burst go back to the pool first. Without this, bursts would pile up
    // and the frame would carry more than one explosion.
    sc.fx->prefabPool->deactivateAll();
    sc.fx->spawnBallExplosion(sc.at->transform(), true);
    Application::runFrames(20);
}

void BM_DeathExplosionFrame(benchmark::State& state) {
    Scene& sc = scene();
    explode(sc);
    int frame = 0;
    for (auto _ : state) {
        // A new burst replaces the old one on every 30th pass, so the timed frames stay near the
        // peak and never follow balls that have long flown off. The burst and its 20 lead-in
        // frames run with the clock paused.
        if (++frame % 30 == 0) {
            state.PauseTiming();
            explode(sc);
            state.ResumeTiming();
        }
        Application::frame(1.0f / 60.0f);
    }
    // Counted once after the loop, so it shows the balls active at the last frame, not an average.
    state.counters["elements"] =
        static_cast<double>(sc.fx->prefabPool->getActiveCount(sc.fx->colorBallPrefab.get()));
}

// Three repetitions of at least one second each show how far the figure varies.
BENCHMARK(BM_DeathExplosionFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const FigureReporter& r) {
        // Figures arrive in nanoseconds, so 1,500,000 becomes 1.500 ms. Nothing is printed unless
        // the figure is above zero.
        const double frame = r.ns("BM_DeathExplosionFrame") / 1e6;
        if (frame > 0)
            std::printf(
                "death explosion of 32 balls at its peak, 540 x 960: %.3f ms a frame (target: under 2 ms)\n",
                frame);
    });
}
