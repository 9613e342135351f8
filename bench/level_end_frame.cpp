// The frame in which a classic level is completed, for a new player (the first level ever completed)
// and for one who has saved before, on the temporary folder's disk. The run's outcome is saved on that
// frame; the save writer puts it on disk off the frame. /1 is the frame the game plays, /0 the same
// frame with the writer waited for inside it: what the frame cost while saves were written on it.
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"
#include "bench/ModeRun.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/storage/DataFolder.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/SaveWriter.h"
#include "play/GameControllerPrismhop.h"

namespace fs = std::filesystem;
using engine::Application;

namespace {

// A fresh data folder on the temporary folder's disk, removed again at the end.
class Folder {
public:
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "prismhop-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            mPath = pattern;
        engine::DataFolder::setOverride(mPath);
    }
    ~Folder() {
        engine::SaveWriter::flush();
        engine::Preferences::close();
        engine::DataFolder::clearOverride();
        std::error_code ec;
        fs::remove_all(mPath, ec);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

private:
    fs::path mPath;
};

// Completes a classic level on the timed frame; state.range(0) 0 waits for the writer inside it.
// With returning, the player has completed a level and saved before the timed one.
void levelEndFrame(benchmark::State& state, bool returning) {
    const bool waitInFrame = state.range(0) == 0;
    double writerMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Folder folder;
        Application::init({});
        if (returning) {
            GameModeController* first = startModeRun(AppModel::Mode::ClassicChallenge, 0);
            if (first && GameControllerPrismhop::instance)
                GameControllerPrismhop::instance->levelComplete(nullptr, 0.5f, nullptr);
            Application::runFrames(2);
            engine::SaveWriter::flush();
        }
        GameModeController* mode = startModeRun(AppModel::Mode::ClassicChallenge, returning ? 1 : 0);
        GameControllerPrismhop* game = GameControllerPrismhop::instance.get();
        if (!mode || !game) {
            state.SkipWithError("the classic level did not start");
            stopModeRun();
            break;
        }
        state.ResumeTiming();
        game->levelComplete(nullptr, 0.5f, nullptr);
        Application::frame(Application::headlessFrameDelta());
        if (waitInFrame)
            engine::SaveWriter::flush();
        state.PauseTiming();
        const auto start = std::chrono::steady_clock::now();
        engine::SaveWriter::flush();
        writerMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        stopModeRun();
        state.ResumeTiming();
    }
    state.counters["writer after the frame ms"] = writerMs / static_cast<double>(state.iterations());
}

void BM_FirstLevelEndFrame(benchmark::State& state) {
    levelEndFrame(state, false);
}
void BM_LaterLevelEndFrame(benchmark::State& state) {
    levelEndFrame(state, true);
}

} // namespace

BENCHMARK(BM_FirstLevelEndFrame)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3);
BENCHMARK(BM_LaterLevelEndFrame)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3);

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const FigureReporter& r) {
        const char* names[] = {"BM_FirstLevelEndFrame", "BM_LaterLevelEndFrame"};
        const char* what[] = {"first level a player completes", "a later level"};
        for (int i = 0; i < 2; ++i) {
            const double before = r.ns(std::string(names[i]) + "/0");
            const double after = r.ns(std::string(names[i]) + "/1");
            if (before > 0 && after > 0)
                std::printf("level-end frame, %s: %.2f ms with the save written on it, %.2f ms with the save "
                            "writer (target < 16 ms)\n",
                            what[i], before / 1e6, after / 1e6);
        }
    });
}
