// Saving all player data after a run: the inventory, both statistics files, the played mode's progress
// and the common progress data, each changed since the last save. Also the save in which every mode's
// progress changed (a first save, a cloud merge), and that save on the disk of the temporary folder.
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Application.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Preferences.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/Inventory.h"
#include "playerdata/ProgressModel.h"

namespace fs = std::filesystem;
using Mode = AppModel::Mode;
using Tier = ProgressModel::Tier;

namespace {

// A fresh data folder under base, removed again when the benchmark ends.
class Folder {
public:
    explicit Folder(const fs::path& base) {
        std::string pattern = (base / "prismhop-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            mPath = pattern;
        engine::DataFolder::setOverride(mPath);
    }
    ~Folder() {
        engine::Preferences::close();
        engine::DataFolder::clearOverride();
        std::error_code ec;
        fs::remove_all(mPath, ec);
    }

private:
    fs::path mPath;
};

// The game's own figure: the save itself, apart from the storage device. A RAM-backed folder where
// the machine has one.
fs::path memoryBase() {
    std::error_code ec;
    return fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
}

// What a run leaves behind: stars paid, statistics counted, a level done and a best score. With
// everyMode, every mode's record changes too, so that every progress file must be rewritten.
void changeAfterRun(int run, bool everyMode) {
    Inventory::Instance().earn(Inventory::Currency::Stars, 3);
    AchieveStats::Instance().increment(AchieveStatsKey::GamePlayed, 1);
    AchieveStats::Instance().setDirect("continueLevel5", run % 2 == 0);
    auto& progress = ProgressModel::Instance();
    progress.setLevelDone(Mode::Tavora, Tier::Easy, run % 30);
    progress.setTopScore(Mode::TavoraEndless, static_cast<float>(run));
    if (everyMode)
        for (auto& record : progress.modeData)
            record.cookieCounter = run;
}

void saveAll() {
    Inventory::Instance().Save(false);
    AchieveStats::Instance().save(false);
    ProgressModel::Instance().save(false);
}

void runSave(benchmark::State& state, const fs::path& base, bool everyMode) {
    Folder folder(base);
    engine::Application::init({});
    // A player who has saved before: every file exists.
    changeAfterRun(0, true);
    saveAll();
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        changeAfterRun(++run, everyMode);
        state.ResumeTiming();
        saveAll();
    }
    engine::Application::shutdown();
}

void BM_SaveAfterRun(benchmark::State& state) {
    runSave(state, memoryBase(), false);
}
void BM_SaveEveryModeChanged(benchmark::State& state) {
    runSave(state, memoryBase(), true);
}
void BM_SaveEveryModeChangedOnDisk(benchmark::State& state) {
    runSave(state, fs::temp_directory_path(), true);
}

} // namespace

BENCHMARK(BM_SaveAfterRun)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", fastest)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveEveryModeChanged)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", fastest)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveEveryModeChangedOnDisk)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const FigureReporter& r) {
        if (double run = r.ns("BM_SaveAfterRun"); run > 0)
            std::printf("save all player data after a run, every model dirty: %.3f ms (target < 2 ms)\n",
                        run / 1e6);
        if (double all = r.ns("BM_SaveEveryModeChanged"); all > 0)
            std::printf("save with every mode's progress changed: %.3f ms (no target)\n", all / 1e6);
        if (double disk = r.ns("BM_SaveEveryModeChangedOnDisk"); disk > 0)
            std::printf("the same on the temporary folder's disk, each file flushed: %.1f ms (device-bound, "
                        "no target)\n",
                        disk / 1e6);
    });
}
