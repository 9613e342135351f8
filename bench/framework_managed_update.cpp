// A pass of the managed update loop over 10,000 registered components against a plain loop of
// virtual calls over the same components.
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "framework/ManagedUpdateController.h"

namespace {

constexpr int kCount = 10000;

uint64_t gTotal = 0;

class Ticker : public engine::Behaviour, public IManagedUpdate {
public:
    int step = 1;
    void ManagedUpdate() override { gTotal += static_cast<uint64_t>(step); }
};

// The same 10,000 components serve both loops, registered with the controller in creation order.
std::vector<IManagedUpdate*>& tickers() {
    static std::vector<IManagedUpdate*> objects = [] {
        std::vector<IManagedUpdate*> out;
        for (int i = 0; i < kCount; ++i) {
            out.push_back(engine::GameObject::create("t")->addComponent<Ticker>());
            ManagedUpdateController::RegisterUpdate(out.back());
        }
        return out;
    }();
    return objects;
}

// A genuine virtual call per object, as the pass makes from its own library: the compiler must not
// guess the one Ticker implementation of this file and inline it.
__attribute__((optimize("no-devirtualize-speculatively"))) void BM_PlainVirtualLoop(benchmark::State& state) {
    const auto& objects = tickers();
    for (auto _ : state) {
        for (IManagedUpdate* o : objects)
            o->ManagedUpdate();
        benchmark::ClobberMemory();
    }
}

void BM_ManagedUpdatePass(benchmark::State& state) {
    tickers();
    ManagedUpdateController* controller = ManagedUpdateController::Instance();
    for (auto _ : state) {
        controller->update();
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_PlainVirtualLoop)
    ->Repetitions(15)
    ->ComputeStatistics("min", fastest)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ManagedUpdatePass)
    ->Repetitions(15)
    ->ComputeStatistics("min", fastest)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    engine::Application::init({});
    int rc = runBenchmarks(argc, argv, [](const FigureReporter& r) {
        // The pass tests, before each call, whether an earlier call of the pass removed or destroyed
        // what comes next: about a nanosecond an object over the bare loop's 4, under a microsecond a
        // frame for a thousand objects. Runs of one build at one load spread over 1.16-1.43 x, so the
        // target leaves that room.
        double plain = r.ns("BM_PlainVirtualLoop"), pass = r.ns("BM_ManagedUpdatePass");
        if (plain > 0 && pass > 0)
            std::printf("managed update pass / plain virtual loop (10,000 objects): %.2f x (target <= 1.50), "
                        "%.2f ns more an object\n",
                        pass / plain, (pass - plain) / kCount);
    });
    engine::Application::shutdown();
    return rc;
}
