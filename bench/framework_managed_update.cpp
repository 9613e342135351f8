// A pass of the managed update loop over 10,000 registered components against a plain loop of
// virtual calls over the same components.
#include <benchmark/benchmark.h>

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

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (auto& r : runs) {
            // The fastest repetition: the machine is shared, and interference only ever adds time.
            if (r.aggregate_name != "min")
                continue;
            if (r.run_name.function_name == "BM_PlainVirtualLoop")
                plain = r.GetAdjustedRealTime();
            if (r.run_name.function_name == "BM_ManagedUpdatePass")
                pass = r.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (plain > 0 && pass > 0)
            std::printf(
                "managed update pass / plain virtual loop (10,000 objects): %.2f x (target <= 1.20)\n",
                pass / plain);
    }
    double plain = 0, pass = 0;
};

} // namespace

double fastest(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

BENCHMARK(BM_PlainVirtualLoop)
    ->Repetitions(15)
    ->ComputeStatistics("min", fastest)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ManagedUpdatePass)
    ->Repetitions(15)
    ->ComputeStatistics("min", fastest)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    engine::Application::init({});
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    engine::Application::shutdown();
    benchmark::Shutdown();
    return 0;
}
