#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

#include "engine/storage/AtomicFile.h"
#include "engine/storage/AtomicFileGroup.h"
#include "engine/storage/KeyedBinary.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/Inventory.h"
#include "playerdata/NimboCloudData.h"
#include "playerdata/ProgressModel.h"
#include "support/EngineTest.h"

namespace {

using Mode = AppModel::Mode;
using Tier = ProgressModel::Tier;
using Currency = Inventory::Currency;
namespace fs = std::filesystem;

// What a merge changes in each kind of save file: a mode file, the common file, the statistics and
// the inventory.
struct Saved {
    bool levelDone = false;
    std::string mergedIds;
    float played = 0;
    int coins = 0;
    bool operator==(const Saved&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Saved& s) {
    return out << "{level " << s.levelDone << ", merged '" << s.mergedIds << "', played " << s.played
               << ", coins " << s.coins << "}";
}

class MergedSaveTest : public testsupport::EngineTest {
protected:
    ProgressModel& progress() { return ProgressModel::Instance(); }

    // This device has played a little and saved; another device's copy holds more.
    NimboCloudData prepare() {
        Inventory::Instance().earn(Currency::Stars, 5);
        progress().setLevelDone(Mode::Line, Tier::Easy, 0);
        AchieveStats::Instance().increment(AchieveStatsKey::GamePlayed, 1);
        EXPECT_TRUE(progress().save(true));
        EXPECT_TRUE(AchieveStats::Instance().save(true));
        EXPECT_TRUE(Inventory::Instance().Save(true));

        progress().setLevelDone(Mode::Line, Tier::Easy, 1);
        Inventory::Instance().earn(Currency::Coins, 20);
        AchieveStats::Instance().increment(AchieveStatsKey::GamePlayed, 3);
        NimboCloudData other = progress().buildNimboDocument();
        other.GetMetadata().saveId = "device-b";
        other.progressCommonData->data["MergedIds"] = "";
        restart(); // back to what is on disk
        return other;
    }
    void restart() {
        engine::Application::shutdown();
        engine::Application::init({});
    }
    // What the files hold, read as the next start-up reads them.
    Saved onDisk() {
        engine::AtomicFileGroup::recover(dataDir());
        engine::AtomicFile::removeStaleTemporaries(dataDir());
        restart();
        return {progress().getLevelDone(Mode::Line, Tier::Easy, 1),
                progress().getCommonProgress(ProgressModel::CommonDataKeys::MergedIds),
                AchieveStats::Instance().getStat(AchieveStatsKey::GamePlayed),
                Inventory::Instance().getCurrency(Currency::Coins)};
    }
    void keepSaves(const fs::path& to) {
        fs::create_directories(to);
        for (const auto& entry : fs::directory_iterator(dataDir()))
            if (entry.path().extension() == ".dat")
                fs::copy_file(entry.path(), to / entry.path().filename());
    }
    void putBackSaves(const fs::path& from) {
        for (const auto& entry : fs::directory_iterator(dataDir())) {
            const std::string name = entry.path().filename().string();
            if (entry.path().extension() == ".dat" || name.find(".tmp-") != std::string::npos ||
                name == engine::AtomicFileGroup::kListName)
                fs::remove(entry.path());
        }
        for (const auto& entry : fs::directory_iterator(from))
            fs::copy_file(entry.path(), dataDir() / entry.path().filename());
    }
};

// A merge from another device, killed after each step of its save in turn: the next start-up reads
// either everything from before the merge or everything after it, never a mix of the files.
TEST_F(MergedSaveTest, AMergeKilledAtAnyStepOfItsSaveLeavesAllOldOrAllNew) {
    const NimboCloudData other = prepare();
    const fs::path before = dataDir() / "before";
    keepSaves(before);

    std::vector<Saved> seen;
    bool finished = false;
    for (int step = 0; step < 100 && !finished; ++step) {
        putBackSaves(before);
        restart();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int passed = 0;
            engine::AtomicFile::setStepHook([step, &passed](std::string_view, const fs::path&) {
                if (passed++ == step)
                    ::kill(::getpid(), SIGKILL);
            });
            ProgressModel::Instance().MergeFromNimboSave(other, false);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        finished = WIFEXITED(status);
        ASSERT_TRUE(finished || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) << "step " << step;
        seen.push_back(onDisk());
    }
    ASSERT_TRUE(finished) << "the merge's save never ran to its end";
    ASSERT_GE(seen.size(), 6u) << "a save of five files and its list has more steps than that";

    const Saved old = seen.front();
    const Saved merged = seen.back();
    EXPECT_EQ(old, (Saved{false, "", 1.0f, 0}));
    EXPECT_TRUE(merged.levelDone);
    EXPECT_EQ(merged.mergedIds, "device-b");
    EXPECT_GT(merged.played, old.played);
    EXPECT_EQ(merged.coins, 20);
    for (std::size_t step = 0; step < seen.size(); ++step)
        EXPECT_TRUE(seen[step] == old || seen[step] == merged)
            << "killed at step " << step << ": " << seen[step];
    EXPECT_FALSE(fs::exists(dataDir() / engine::AtomicFileGroup::kListName));
}

// One file of the merge fails to write: none of them is put in place, and the next ordinary save
// writes every one of them, also those whose write had gone through.
TEST_F(MergedSaveTest, AFailedFileKeepsTheOldSavesAndTheNextSaveWritesTheWholeMerge) {
    const NimboCloudData other = prepare();
    // The inventory is written last: the statistics are through when its write fails.
    engine::AtomicFile::setStepHook([](std::string_view step, const fs::path& path) {
        if (step == "staged" && path.filename() == "statsb2.dat")
            engine::AtomicFile::failNextWriteAt(engine::AtomicFile::Step::Write);
    });
    progress().MergeFromNimboSave(other, false);
    engine::AtomicFile::setStepHook(nullptr);
    EXPECT_EQ(Inventory::Instance().getCurrency(Currency::Coins), 20) << "the merge itself stands";

    auto coinsOnDisk = [&] {
        auto loaded = engine::KeyedBinary::load(dataDir() / "inv2.dat", "InventorySaveData");
        return loaded.ok() ? loaded.record.get("data").get("coins").asInt(-1) : -1;
    };
    auto playedOnDisk = [&] {
        auto loaded = engine::KeyedBinary::load(dataDir() / "stats2.dat", "DataDictionarySerializer<float>");
        return loaded.ok() ? loaded.record.get("dataDic")
                                 .get(AchieveStatsKeyName(AchieveStatsKey::GamePlayed))
                                 .asDouble(-1)
                           : -1;
    };
    EXPECT_EQ(coinsOnDisk(), 0);
    EXPECT_DOUBLE_EQ(playedOnDisk(), 1.0);

    EXPECT_TRUE(progress().save(false));
    EXPECT_TRUE(AchieveStats::Instance().save(false));
    EXPECT_TRUE(Inventory::Instance().Save(false));
    const Saved saved = onDisk();
    EXPECT_TRUE(saved.levelDone);
    EXPECT_EQ(saved.mergedIds, "device-b");
    EXPECT_GT(saved.played, 1.0f);
    EXPECT_EQ(saved.coins, 20);
}

} // namespace
