// One raise of a gameplay event heard by 100 listeners.
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "framework/GameplayEvents.h"

namespace {

uint64_t gHeard = 0;

struct Listener {
    int weight = 1;
    // With weight 1 and the raised amount 3, one raise adds 300 to gHeard over the 100 listeners.
    void onCurrencyEarn(int32_t amount) { gHeard += static_cast<uint64_t>(amount * weight); }
};

void BM_RaiseWith100Listeners(benchmark::State& state) {
    // The event is given raw pointers, so the listeners sit on the heap, where their addresses
    // hold while the vector grows.
    std::vector<std::unique_ptr<Listener>> listeners;
    for (int i = 0; i < 100; ++i) {
        listeners.push_back(std::make_unique<Listener>());
        GameplayEvents::OnCurrencyEarn.add<&Listener::onCurrencyEarn>(listeners.back().get());
    }
    for (auto _ : state) {
        GameplayEvents::OnCurrencyEarn.raise(3);
        benchmark::ClobberMemory();
    }
    // Removed before the vector frees them. Otherwise the next repetition would raise into dead
    // listeners as well as its own 100.
    for (auto& l : listeners)
        GameplayEvents::OnCurrencyEarn.remove<&Listener::onCurrencyEarn>(l.get());
}

} // namespace

BENCHMARK(BM_RaiseWith100Listeners)
    ->Repetitions(10)
    ->ComputeStatistics("min", fastest)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const FigureReporter& r) {
        // The time is in nanoseconds: 1500 prints as 1.500 us.
        if (double raise = r.ns("BM_RaiseWith100Listeners"); raise > 0)
            std::printf("event raise with 100 listeners: %.3f us (target < 2 us)\n", raise / 1000.0);
    });
}
