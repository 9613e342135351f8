// The player loop's per-frame cost against a plain loop of virtual calls, and the cost of copying a
// 200-object template.
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"

using namespace engine;

namespace {

constexpr int kCount = 10000;

// Both loops add into this one static total. Writing to shared memory gives update() a visible
// effect, so the compiler cannot drop the calls being timed.
struct Counter {
    static inline uint64_t total = 0;
};

class Ticker : public Behaviour {
public:
    int step = 1;
    void update() override { Counter::total += static_cast<uint64_t>(step); }
    // The key "step" is also the key BM_InstantiateTemplate200 writes into its JSON, next to the
    // type "Ticker". Renaming the field or the class means changing that document too.
    template <class F> static void fields(F& f) { f("step", &Ticker::step); }
};
ENGINE_REGISTER_COMPONENT(Ticker);

// The baseline calls update on the same components through a plain vector, so both sides touch the
// same memory and the difference is what the player loop adds.
void BM_PlainVirtualLoop(benchmark::State& state) {
    Application::init({});
    std::vector<Component*> objects;
    for (int i = 0; i < kCount; ++i)
        objects.push_back(GameObject::create("t")->addComponent<Ticker>());
    for (auto _ : state) {
        for (Component* o : objects)
            o->update();
        // Makes the compiler treat memory as read here, so it must store the total in each pass
        // and cannot fold several passes into one.
        benchmark::ClobberMemory();
    }
    Application::shutdown();
}

void BM_PlayerLoopFrame(benchmark::State& state) {
    Application::init({});
    for (int i = 0; i < kCount; ++i)
        GameObject::create("t")->addComponent<Ticker>();
    // Two frames run before timing starts, so any work the new objects cause in their first frames
    // stays out of the figure.
    Application::runFrames(2);
    for (auto _ : state) {
        Application::frame(1.0f / 60.0f);
        benchmark::ClobberMemory();
    }
    Application::shutdown();
}

void BM_InstantiateTemplate200(benchmark::State& state) {
    Application::init({});
    // The root and its 199 children make the 200 objects. Child 10, for example, is "part10" at x
    // = 1.0 with step 10.
    Json doc = {{"name", "root"}, {"children", Json::array()}};
    for (int i = 0; i < 199; ++i)
        doc["children"].push_back({{"name", "part" + std::to_string(i)},
                                   {"transform", {{"position", {i * 0.1, 0, 0}}}},
                                   {"components", Json::array({{{"type", "Ticker"}, {"step", i}}})}});
    GameObject* t = Templates::fromJson(doc, "bench.json");
    std::vector<GameObject*> made;
    for (auto _ : state) {
        made.push_back(instantiate(t));
        // Copies are destroyed 50 at a time with the clock stopped, which keeps their number
        // bounded and pauses the timer only once in 50 copies. After 120 iterations two batches
        // are gone and 20 copies remain when the loop ends.
        if (made.size() == 50) {
            state.PauseTiming();
            for (auto* m : made)
                destroyImmediate(m);
            made.clear();
            state.ResumeTiming();
        }
    }
    Application::shutdown();
}

} // namespace

BENCHMARK(BM_PlainVirtualLoop);
BENCHMARK(BM_PlayerLoopFrame);
BENCHMARK(BM_InstantiateTemplate200)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const FigureReporter& r) {
        double plain = r.ns("BM_PlainVirtualLoop"), loop = r.ns("BM_PlayerLoopFrame");
        double inst = r.ns("BM_InstantiateTemplate200");
        // Prints only when both times are positive, which also keeps the division valid. With
        // 20,000 ns for the plain loop and 25,000 ns for the frame it shows 1.25 x.
        if (plain > 0 && loop > 0)
            std::printf(
                "player loop frame / plain virtual loop (10,000 behaviours): %.2f x (target <= 1.30)\n",
                loop / plain);
        if (inst > 0)
            std::printf("instantiate 200-object template: %.3f ms (target < 0.2 ms)\n", inst / 1e6);
    });
}
