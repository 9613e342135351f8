// Reading a 60-entry level file and building its items from the catalogue: the entries parsed, each
// name looked up, its template copied and the entry applied to the copy's level item.
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "levels/LevelItem.h"
#include "levels/LevelLayoutLoader.h"
#include "levels/ObstacleCatalog.h"

namespace {

using nlohmann::json;

constexpr int kEntries = 60;
const char* const kKinds[] = {"ring", "cross", "bars", "square", "gap", "switch"};

// An obstacle template: a level item root with four coloured box parts.
json obstacleTemplate(const std::string& name) {
    // The explicit json::array calls matter: a bare braced list whose elements are all pairs
    // starting with a string would become an object instead of a list.
    json parts = json::array();
    for (int i = 0; i < 4; ++i)
        parts.push_back({{"name", "part" + std::to_string(i)},
                         {"transform", {{"position", {i - 1.5, 0, 0}}}},
                         {"components", json::array({{{"type", "BoxCollider2D"}, {"isTrigger", true}}})}});
    return {{"name", name},
            {"components", json::array({{{"type", "LevelItem"}, {"size", 6}}})},
            {"children", parts}};
}

// Shared by both benchmarks. The catalogue and level text stay fixed after setup, while built is
// scratch space that each timed pass fills and then empties.
struct Fixture {
    std::vector<engine::Ref<ObstacleCatalog>> catalogs;
    std::string level;
    std::vector<engine::GameObject*> built;
};

// Built once, on the first call, and it creates game objects, so the application must be
// initialised before any benchmark runs.
Fixture& fixture() {
    static Fixture f = [] {
        Fixture out;
        json entries = json::array();
        auto* catalog = engine::GameObject::create("catalog")->addComponent<ObstacleCatalog>();
        for (const char* kind : kKinds)
            catalog->obstacles.push_back(
                {kind, engine::Templates::fromJson(obstacleTemplate(kind), std::string("bench/") + kind), 0});
        out.catalogs.emplace_back(catalog);
        // Entry 7, for example, is a "cross" (7 % 6 = 1) with speed 1.2, difficulty 1, y = 56 and
        // forceColor 2. Each of the six kinds appears ten times.
        for (int i = 0; i < kEntries; ++i)
            entries.push_back({{"name", kKinds[i % 6]},
                               {"speed", 1.0 + 0.1 * (i % 5)},
                               {"difficulty", i % 3},
                               {"pos", {{"x", 0}, {"y", 8.0 * i}, {"z", 0}}},
                               {"forceColor", i % 5},
                               {"customParams", {{"respawnTime", "5"}}}});
        out.level = entries.dump(2);
        return out;
    }();
    return f;
}

void BM_LoadAndBuildLevel(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        auto entries = LevelLayoutLoader::Instance().loadObstacles(&f.level, "bench/level.json");
        for (size_t i = 0; i < entries->size(); ++i) {
            const auto& entry = (*entries)[i];
            engine::GameObject* prefab =
                ObstacleCatalog::findEntryPrefab(f.catalogs, entry, static_cast<int>(i), "bench/level.json");
            // A name with no template is passed over here, but the count check below then reports
            // the level as incomplete.
            if (!prefab)
                continue;
            engine::GameObject* copy = engine::instantiate(prefab);
            // The level item is used without a null check, so every template must contain one;
            // here it sits on the root.
            copy->getComponentInChildren<LevelItem>()->updateFromEntry(&entry);
            f.built.push_back(copy);
        }
        // Checking and teardown are left out of the time. The copies are destroyed at once so they
        // do not pile up over the passes, and the list is cleared afterwards because its pointers
        // are then dead.
        state.PauseTiming();
        if (f.built.size() != static_cast<size_t>(kEntries))
            state.SkipWithError("the level was not built whole");
        for (engine::GameObject* go : f.built)
            engine::destroyImmediate(go);
        f.built.clear();
        state.ResumeTiming();
    }
}

// Parses the same text as the full benchmark, so its time can be read as the parsing share of that
// one.
void BM_ParseLevel(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(LevelLayoutLoader::Instance().loadObstacles(&f.level, "bench/level.json"));
}

} // namespace

BENCHMARK(BM_LoadAndBuildLevel)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ComputeStatistics("min", fastest)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ParseLevel)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ComputeStatistics("min", fastest)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    // Comes before the benchmarks because the fixture creates its catalogue and templates in the
    // running engine.
    engine::Application::init({});
    int rc = runBenchmarks(argc, argv, [](const FigureReporter& r) {
        std::printf("60-entry level file parsed and built from the catalogue: %.3f ms (target < 5 ms)\n",
                    r.ns("BM_LoadAndBuildLevel") / 1e6);
        std::printf("of which parsing: %.3f ms\n", r.ns("BM_ParseLevel") / 1e6);
    });
    engine::Application::shutdown();
    return rc;
}
