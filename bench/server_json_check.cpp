// The cloud save route's check of its body: the "value" text taken out of a 50 KB body and checked
// as JSON nested at most 64 deep, against the full parser building the same body and its document.
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"

#include <nlohmann/json.hpp>

#include <string>

#include "server/JsonText.h"

namespace {

// A player's progress as the game saves it: levels of forty modes, a few fields each, and a filler.
std::string saveBody() {
    nlohmann::json doc;
    for (int i = 0; i < 400; ++i)
        doc["levels"]["mode" + std::to_string(i % 40)]["l" + std::to_string(i)] = {{"stars", i % 4},
                                                                                   {"best", 1234567 + i},
                                                                                   {"time", 12.5 * i},
                                                                                   {"done", true},
                                                                                   {"name", "Niveau é"}};
    doc["fill"] = std::string(20000, 'x');
    return nlohmann::json{{"value", doc.dump()}}.dump();
}

void BM_SaveBodyQuickCheck(benchmark::State& state) {
    const std::string body = saveBody();
    for (auto _ : state) {
        const auto value = server::JsonText::stringMember(body, "value");
        benchmark::DoNotOptimize(value.text && server::JsonText::valid(*value.text));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}

void BM_SaveBodyFullParse(benchmark::State& state) {
    const std::string body = saveBody();
    for (auto _ : state) {
        const auto outer = nlohmann::json::parse(body);
        benchmark::DoNotOptimize(nlohmann::json::parse(outer["value"].get<std::string>()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}

} // namespace

BENCHMARK(BM_SaveBodyQuickCheck)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveBodyFullParse)->Unit(benchmark::kMicrosecond);
int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, {});
}
