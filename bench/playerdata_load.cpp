// Loading an inventory of many owned items: a save near the most the game reads (30,000 ids), and one
// a tenth of that, to show the load grows in step with the items.
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "engine/core/Application.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/KeyedValue.h"
#include "engine/storage/Preferences.h"
#include "playerdata/Inventory.h"
#include "playerdata/InventorySaveData.h"
#include "playerdata/PlayerDataFile.h"

namespace fs = std::filesystem;

namespace {

// Writes one save of count items plus the stars entry, then times reading it back. Building the
// save stays outside the timed loop.
void runLoad(benchmark::State& state, int count) {
    std::error_code ec;
    // On Linux /dev/shm is held in RAM, which keeps the storage device out of the figure. The
    // error code overload returns false instead of throwing where the folder cannot be examined.
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "prismhop-bench-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so from here on pattern holds the real
    // folder path. It needs a writable buffer, and on failure nothing has been set up that would
    // need undoing.
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    // The override goes in before the engine starts, so the save is written to and read from the
    // temporary folder.
    engine::DataFolder::setOverride(pattern);
    engine::Application::init({});
    std::map<std::string, int32_t> items{{"stars", 10}};
    for (int n = 0; n < count; ++n)
        items["item-" + std::to_string(n)] = 1;
    engine::KeyedValue record = engine::KeyedValue::map();
    record["data"] = PlayerDataFile::intMap(items);
    // After a failed write the loop below runs no iterations, while the teardown after it still
    // runs.
    if (!PlayerDataFile::write("inv2.dat", record, Tavora::InventorySaveData::kind))
        state.SkipWithError("cannot write the save");
    // Each pass makes a new Inventory, so no pass can reuse items held by the one before.
    // Construction, reading and destruction all count towards the time.
    for (auto _ : state) {
        Inventory loaded;
        benchmark::DoNotOptimize(loaded.getOwnedItems());
    }
    engine::Application::shutdown();
    // Preferences close while the override still points at the temporary folder, and the folder is
    // deleted last, when nothing should be using it.
    engine::Preferences::close();
    engine::DataFolder::clearOverride();
    fs::remove_all(pattern, ec);
}

void BM_InventoryLoadSmall(benchmark::State& state) {
    runLoad(state, 3000);
}
void BM_InventoryLoadLarge(benchmark::State& state) {
    runLoad(state, 30000);
}

} // namespace

BENCHMARK(BM_InventoryLoadSmall)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ComputeStatistics("min", fastest)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_InventoryLoadLarge)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ComputeStatistics("min", fastest)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const FigureReporter& r) {
        const double small = r.ns("BM_InventoryLoadSmall");
        const double large = r.ns("BM_InventoryLoadLarge");
        // A zero small figure prints a ratio of 0.0 instead of dividing by it. With 20 ms against
        // 2 ms the ratio is 10.0, which is growth in step with the items.
        if (large > 0)
            std::printf("load an inventory of 30,000 items: %.1f ms (3,000 items: %.1f ms; ten times the "
                        "items, %.1f times the time)\n",
                        large / 1e6, small / 1e6, small > 0 ? large / small : 0.0);
    });
}
