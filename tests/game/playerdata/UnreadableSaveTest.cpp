#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "PlayerDataFiles.h"
#include "engine/core/Log.h"
#include "engine/storage/SaveWriter.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/DataDictionarySerializer.h"
#include "playerdata/Inventory.h"
#include "playerdata/InventorySaveData.h"
#include "playerdata/LegacySaveData.h"
#include "playerdata/ProgressModel.h"
#include "playerdata/ProgressSaveData.h"
#include "support/EngineTest.h"

// A save that is there but cannot be read at all says nothing about its content: it is left where it
// is, the file of the previous format is not read in its place, and this run's saves do not replace it.
namespace {

using Mode = AppModel::Mode;
using Currency = Inventory::Currency;
namespace fs = std::filesystem;
using testsupport::intMapRecord;
using testsupport::writeRecord;

class UnreadableSaveTest : public testsupport::EngineTest {
protected:
    // On disk, once the queued saves have landed.
    bool exists(const std::string& name) {
        engine::SaveWriter::flush();
        return fs::exists(dataDir() / name);
    }
    bool isFifo(const std::string& name) {
        std::error_code ec;
        return fs::is_fifo(fs::symlink_status(dataDir() / name, ec));
    }
};

TEST_F(UnreadableSaveTest, EachModelLeavesItInPlaceReadsNoLegacyFileOverItAndDoesNotSaveOverIt) {
    struct Case {
        const char* model;
        std::string current;
        // Writes the legacy file; loads; tells whether the legacy content was taken; changes and saves.
        std::function<void()> writeLegacy;
        std::function<bool()> loadTookLegacy;
        std::function<bool()> changeAndSave;
    };
    const std::vector<Case> cases = {
        {"Inventory", "inv2.dat",
         [] {
             writeRecord("inv.dat", intMapRecord("data", {{"coins", 9}}),
                         Quenby::LegacyInventorySaveData::kind);
         },
         [] { return Inventory().getCurrency(Currency::Coins) == 9; },
         [] {
             Inventory i;
             i.earn(Currency::Coins, 1);
             return i.Save(false);
         }},
        {"AchieveStats", "stats2.dat",
         [] {
             Quenby::LegacyDataDictionarySerializer<float> r;
             r.copyFrom(std::map<std::string, float>{{"Die", 40.0f}});
             writeRecord("stats.dat", r.toRecord(), r.kind);
         },
         [] { return AchieveStats().getInt(AchieveStatsKey::Die, 0) == 40; },
         [] {
             AchieveStats& s = AchieveStats::Instance();
             s.increment(AchieveStatsKey::Die, 1);
             return s.save(false);
         }},
        {"ProgressModel mode", "progress_2m17.dat",
         [] {
             writeRecord("progress_m17.dat", intMapRecord("data", {{"cookie", 4}}),
                         Quenby::LegacyProgressSaveData::kind);
         },
         [] {
             ProgressModel::Instance().Load();
             return ProgressModel::Instance().getCookieCount(Mode::Star) == 4;
         },
         [] {
             ProgressModel& m = ProgressModel::Instance();
             m.requestSave();
             return m.save(false);
         }},
        {"ProgressModel common", "progress2_common.dat",
         [] {
             engine::KeyedValue r = engine::KeyedValue::map();
             r["data"]["PrizeCurrentCycle"] = "c7";
             writeRecord("progress_common.dat", r, Quenby::LegacyProgressSaveCommonData::kind);
         },
         [] {
             ProgressModel::Instance().Load();
             return ProgressModel::Instance().getCommonProgress("PrizeCurrentCycle") == "c7";
         },
         [] {
             ProgressModel& m = ProgressModel::Instance();
             m.setCommonProgress("x", 1);
             return m.save(false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        // The save files of the case before, not the open preferences.
        engine::SaveWriter::flush();
        for (const auto& entry : fs::directory_iterator(dataDir()))
            if (entry.path().filename().string().find(".dat") != std::string::npos)
                fs::remove(entry.path());
        c.writeLegacy();
        // Not a regular file where the save should be: read as nothing, without waiting on it.
        ASSERT_EQ(::mkfifo((dataDir() / c.current).c_str(), 0600), 0);
        engine::LogCapture log;
        EXPECT_FALSE(c.loadTookLegacy()) << "the legacy file was read over the current one";
        EXPECT_TRUE(isFifo(c.current)) << "moved or replaced at load";
        EXPECT_FALSE(exists(c.current + ".corrupt"));
        EXPECT_FALSE(c.changeAndSave());
        EXPECT_TRUE(isFifo(c.current)) << "replaced by a save";
        EXPECT_GE(log.countContaining("not saving over"), 1);
    }
}

// Too many open files while the game starts: a good save stays byte for byte and is read at the next
// start, whatever was earned in between.
TEST_F(UnreadableSaveTest, AGoodInventoryThatCouldNotBeOpenedSurvivesTheRun) {
    writeRecord("inv2.dat", intMapRecord("data", {{"stars", 50}, {"ball-gold", 1}}),
                Tavora::InventorySaveData::kind);
    writeRecord("inv.dat", intMapRecord("data", {{"stars", 7}}), Quenby::LegacyInventorySaveData::kind);
    const std::string saved = testsupport::readRaw(dataDir() / "inv2.dat");

    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
    rlimit low = old;
    low.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> held;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;)
        held.push_back(fd);
    engine::LogCapture log;
    Inventory i;
    for (int fd : held)
        ::close(fd);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &old), 0);

    EXPECT_EQ(i.getCurrency(Currency::Stars), 0) << "neither the save nor the legacy file was read";
    EXPECT_FALSE(exists("inv2.dat.corrupt"));
    i.earn(Currency::Stars, 1);
    EXPECT_FALSE(i.Save(false));
    EXPECT_TRUE(i.needsSave());
    EXPECT_EQ(testsupport::readRaw(dataDir() / "inv2.dat"), saved);

    Inventory next;
    EXPECT_EQ(next.getCurrency(Currency::Stars), 50);
    EXPECT_TRUE(next.checkItemOwned("ball-gold"));
}

} // namespace
