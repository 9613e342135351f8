/*
 * Exercises the store of lifetime counters and flags against real files in the test's data
 * directory. Counters are floats kept in stats2.dat and flags are bools kept in statsb2.dat, with
 * stats.dat and statsb.dat as the legacy pair read in their absence. Constructing the store loads
 * it, so a test prepares files and preferences before its first call of stats(), and builds a
 * second AchieveStats to see what a later start would read. Saves are queued, so a look at the
 * disk has to flush the writer first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "PlayerDataFiles.h"
#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/SaveWriter.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/DataDictionarySerializer.h"
#include "playerdata/LegacySaveData.h"
#include "support/EngineTest.h"

namespace {

using Mode = AppModel::Mode;
namespace fs = std::filesystem;

class AchieveStatsTest : public testsupport::EngineTest {
protected:
    // The first call in a test constructs the singleton and with it loads the files; whatever is
    // written to disk after that call is not seen by it.
    AchieveStats& stats() { return AchieveStats::Instance(); }
    // On disk, once the queued saves have landed.
    bool exists(const std::string& name) {
        // save() only queues its work, so without the flush the check could run before the file is
        // written.
        engine::SaveWriter::flush();
        return fs::exists(dataDir() / name);
    }
    // Record picks the file format, current or legacy, and T has to be the value type that format
    // stores: float for counters, bool for flags.
    template <class Record, class T> void writeMap(const std::string& name, std::map<std::string, T> values) {
        Record r;
        r.copyFrom(values);
        testsupport::writeRecord(name, r.toRecord(), Record::kind);
    }
};

// Counts how often the statistics announce a change; it evaluates nothing.
class CountingEvaluator : public IAchievementEvaluationDelegate {
public:
    void statsUpdated() override { ++calls; }
    int calls = 0;
};

TEST_F(AchieveStatsTest, AFirstRunSetsItsDefaultsAndTheNextSaveWritesBothFiles) {
    auto& s = stats();
    // The count comes before the lookup on the next line, because operator[] would itself insert a
    // false entry and hide a missing default.
    ASSERT_EQ(s.boolData.count("modeCompleteX:Valentines"), 1u);
    EXPECT_FALSE(s.boolData["modeCompleteX:Valentines"]);
    EXPECT_EQ(engine::Preferences::getInt("release-larkwin"), 1);
    // The fallback is 0, so a result of 1 proves that the first start stored the counter.
    EXPECT_EQ(s.getInt(AchieveStatsKey::UnlockLevelByAd, 0), 1);
    EXPECT_TRUE(s.save(false));
    EXPECT_TRUE(exists("stats2.dat"));
    EXPECT_TRUE(exists("statsb2.dat"));
    EXPECT_FALSE(s.save(false)) << "no change since";
    // Passing true writes even when nothing has changed, and afterwards the store still counts as
    // saved.
    EXPECT_TRUE(s.save(true));
    EXPECT_FALSE(s.save(false));
}

TEST_F(AchieveStatsTest, TheOneTimeClearOfTheValentinesCompletionWinsOverTheStoredFlag) {
    // The preference release-larkwin is not set here, so this is a first start and its one-time
    // step runs against the stored true.
    writeMap<Tavora::DataDictionarySerializer<bool>, bool>("statsb2.dat",
                                                           {{"modeCompleteX:Valentines", true}});
    EXPECT_FALSE(stats().getModeComplete(Mode::Valentines));
    EXPECT_TRUE(stats().localSaveNeeded);
}

TEST_F(AchieveStatsTest, SaveAndLoadGiveBackCountersAndFlags) {
    // Marks the first-start step as done, so the store behaves as on a later start.
    engine::Preferences::setInt("release-larkwin", 1);
    auto& s = stats();
    s.increment(AchieveStatsKey::Tap, 1);
    // 2.5 has an exact float representation, which is why the loaded value can be compared for
    // equality below.
    s.increment(AchieveStatsKey::TimePlayed, 2.5f);
    s.setDirect("continueLevel5", true);
    s.setModeComplete(Mode::Tower);
    ASSERT_TRUE(s.save(false));
    // Built without a flush in between, so loading has to give back what save() has only just
    // queued.
    AchieveStats fresh;
    EXPECT_EQ(fresh.getInt(AchieveStatsKey::Tap, 0), 1);
    EXPECT_EQ(fresh.getTimePlayed(), 2.5f);
    EXPECT_TRUE(fresh.getDirect("continueLevel5"));
    EXPECT_TRUE(fresh.getModeComplete(Mode::Tower));
    EXPECT_FALSE(fresh.getModeComplete(Mode::Lava));
}

TEST_F(AchieveStatsTest, IntegersRoundHalvesToEven) {
    auto& s = stats();
    // 2.5 gives 2 and 3.5 gives 4; rounding halves up would give 3 for the first.
    s.setValue("a", 2.5f);
    s.setValue("b", 3.5f);
    // Far beyond the range of int, where a plain cast would be undefined behaviour; the result is
    // held at the largest int.
    s.setValue("c", 1e30f);
    EXPECT_EQ(s.getInt("a", 0), 2);
    EXPECT_EQ(s.getInt("b", 0), 4);
    EXPECT_EQ(s.getInt("c", 0), std::numeric_limits<int>::max());
    EXPECT_EQ(s.getInt("absent", 7), 7);
}

TEST_F(AchieveStatsTest, ChangesTellTheEvaluatorAndMarkBothFlags) {
    auto& s = stats();
    CountingEvaluator evaluator;
    s.registerEvaluator(&evaluator);
    // Registering already calls the evaluator once, so later counts start from 1.
    EXPECT_EQ(evaluator.calls, 1);
    // Both flags are cleared by hand so that the increment alone can be what sets them.
    s.localSaveNeeded = s.cloudSaveNeeded = false;
    s.increment(AchieveStatsKey::Die, 1);
    EXPECT_EQ(evaluator.calls, 2);
    EXPECT_TRUE(s.localSaveNeeded && s.cloudSaveNeeded);
    s.requestSave();
    // Asking for a save changes no statistic, so the count stays at 2.
    EXPECT_EQ(evaluator.calls, 2);
}

TEST_F(AchieveStatsTest, TheOldModeCompleteKeyStillCounts) {
    engine::Preferences::setInt("release-larkwin", 1);
    // The older key has the prefix modeComplete: where the present one has modeCompleteX:, and
    // either is enough for the mode to count as complete.
    writeMap<Tavora::DataDictionarySerializer<bool>, bool>("statsb2.dat", {{"modeComplete:Lava", true}});
    EXPECT_TRUE(stats().getModeComplete(Mode::Lava));
}

TEST_F(AchieveStatsTest, ThePresentFileWinsOverTheLegacyOneEvenWhenEmpty) {
    writeMap<Quenby::LegacyDataDictionarySerializer<float>, float>("stats.dat", {{"Die", 40.0f}});
    // That stats2.dat exists decides which file is read, not what it holds: the 40 in stats.dat
    // stays unused and Die reads as 0.
    testsupport::writeRaw(dataDir() / "stats2.dat", "");
    engine::LogCapture log;
    EXPECT_EQ(stats().getInt(AchieveStatsKey::Die, 0), 0);
    EXPECT_EQ(log.entries().size() > 0, true);
    EXPECT_TRUE(exists("stats2.dat")) << "an empty file is left as it is";
}

TEST_F(AchieveStatsTest, TheLegacyFilesAreReadWhenTheCurrentOnesAreMissing) {
    // Neither stats2.dat nor statsb2.dat exists in this test, so each map falls back to its own
    // legacy file.
    writeMap<Quenby::LegacyDataDictionarySerializer<float>, float>("stats.dat", {{"Die", 40.0f}});
    writeMap<Quenby::LegacyDataDictionarySerializer<bool>, bool>("statsb.dat", {{"visitMerch", true}});
    EXPECT_EQ(stats().getInt(AchieveStatsKey::Die, 0), 40);
    EXPECT_TRUE(stats().getDirect("visitMerch"));
}

TEST_F(AchieveStatsTest, TheLegacyFlagCopyKeepsTheFlagSetBeforeTheLoadAndGoesOn) {
    // The flag cleared once at the first start comes first in the legacy map; the entries after it must
    // still arrive.
    writeMap<Quenby::LegacyDataDictionarySerializer<bool>, bool>(
        "statsb.dat", {{"modeCompleteX:Valentines", true}, {"reviewPrompt", true}, {"visitSocial", true}});
    auto& s = stats();
    EXPECT_FALSE(s.getDirect("modeCompleteX:Valentines"));
    EXPECT_TRUE(s.getDirect("reviewPrompt"));
    EXPECT_TRUE(s.getDirect("visitSocial"));
}

TEST_F(AchieveStatsTest, ADamagedFileIsLoggedAndKeptAsideAndTheLegacyFileIsNotReadOverIt) {
    writeMap<Quenby::LegacyDataDictionarySerializer<float>, float>("stats.dat", {{"Die", 40.0f}});
    testsupport::writeRaw(dataDir() / "stats2.dat", "PHKB\x01\xa1");
    {
        engine::LogCapture log;
        EXPECT_EQ(stats().getInt(AchieveStatsKey::Die, 0), 0);
        EXPECT_GE(log.count(engine::LogLevel::Error), 1);
    }
    EXPECT_TRUE(exists("stats2.dat.corrupt"));
    AchieveStats next;
    // By now the damaged file has been put aside, and still a second start must not fall back to
    // the 40 in stats.dat.
    EXPECT_EQ(next.getInt(AchieveStatsKey::Die, 0), 0);
}

// A counter that is not a number never counts again once saved back; a damaged one reads as nothing,
// the file is kept for a look, and the sound counters of it are saved anew.
TEST_F(AchieveStatsTest, ACounterThatIsNotANumberOrBelowZeroReadsAsZeroAndItsFileIsKeptAside) {
    const float inf = std::numeric_limits<float>::infinity();
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), inf, -inf, -3.0f}) {
        SCOPED_TRACE(bad);
        // The passes share one directory; a copy left by the pass before would satisfy the check
        // further down.
        fs::remove(dataDir() / "stats2.dat.corrupt");
        writeMap<Tavora::DataDictionarySerializer<float>, float>("stats2.dat",
                                                                 {{"Die", bad}, {"Tap", 12.0f}});
        engine::LogCapture log;
        // A local object instead of the singleton, so that every pass loads the file written just
        // above.
        AchieveStats s;
        EXPECT_EQ(log.countContaining("(Die)"), 1);
        EXPECT_EQ(s.getStat(AchieveStatsKey::Die), 0.0f);
        EXPECT_EQ(s.getStat(AchieveStatsKey::Tap), 12.0f) << "the sound counter stays";
        EXPECT_TRUE(exists("stats2.dat.corrupt"));
        // Loading marks the store as changed, so that the next save writes the repaired counters.
        EXPECT_TRUE(s.localSaveNeeded);
        // From 0 this gives 1, whereas NaN or an infinity plus 1 would stay what it was.
        s.increment(AchieveStatsKey::Die, 1);
        ASSERT_TRUE(s.save(false));
        AchieveStats next;
        EXPECT_EQ(next.getStat(AchieveStatsKey::Die), 1.0f) << "it counts again";
        EXPECT_EQ(next.getStat(AchieveStatsKey::Tap), 12.0f);
    }
}

TEST_F(AchieveStatsTest, MergingACloudCopyFollowsEachKeysRule) {
    auto& s = stats();
    // Most keys hold 7 here against 10 in the cloud copy, so the result tells the rule: 10 for the
    // larger HighScore, 7 for the smaller TimeMin, 17 for the sum of Die, and 10 for
    // GoodTimeChecks, which is not summed.
    s.rawData = {{"HighScore", 7}, {"TimeMin", 7}, {"Die", 7}, {"GoodTimeChecks", 7}, {"Tap", 1}};
    const std::map<std::string, float> incoming = {
        {"HighScore", 10}, {"TimeMin", 10}, {"Die", 10}, {"GoodTimeChecks", 10}, {"LastGameDay", 3}};
    s.boolData = {{"a", true}, {"b", false}};
    // Flags combine as a logical or: a stays true against an incoming false, and b becomes true.
    const std::map<std::string, bool> flags = {{"a", false}, {"b", true}, {"c", false}};
    s.localSaveNeeded = false;
    s.mergeFromCloudSave(&incoming, &flags);
    EXPECT_EQ(s.rawData["HighScore"], 10.0f);
    EXPECT_EQ(s.rawData["TimeMin"], 7.0f);
    EXPECT_EQ(s.rawData["Die"], 17.0f);
    EXPECT_EQ(s.rawData["GoodTimeChecks"], 10.0f);
    EXPECT_EQ(s.rawData["LastGameDay"], 3.0f) << "absent locally: the incoming value";
    EXPECT_TRUE(s.boolData["a"]) << "never turned false";
    EXPECT_TRUE(s.boolData["b"]);
    EXPECT_FALSE(s.boolData["c"]);
    // The merge leaves this flag alone, so a caller that wants the result on disk has to ask for a
    // save.
    EXPECT_FALSE(s.localSaveNeeded);
}

TEST_F(AchieveStatsTest, CopyingACloudCopyReplacesTheMapsItHolds) {
    auto& s = stats();
    s.rawData = {{"Die", 7}};
    s.boolData = {{"a", true}};
    const std::map<std::string, float> incoming = {{"Tap", 2}};
    // A null map means that the cloud has no such record. The counters are replaced and not
    // merged, so Die is gone and only Tap is left.
    s.copyFromCloudSave(&incoming, nullptr);
    EXPECT_EQ(s.rawData, incoming);
    EXPECT_TRUE(s.boolData["a"]) << "no flags record: the flags stay";
}

TEST_F(AchieveStatsTest, AFailedWriteKeepsTheStatisticsDirty) {
    auto& s = stats();
    engine::LogCapture log;
    // Makes one write fail at its sync step; the save at the end of the test is not affected.
    engine::AtomicFile::failNextWriteAt(engine::AtomicFile::Step::Sync);
    // True means only that the save was queued. The failure comes out in the flush, which turns
    // localSaveNeeded on again, so the next save(false) has something to write.
    EXPECT_TRUE(s.save(false)) << "queued";
    EXPECT_FALSE(engine::SaveWriter::flush()) << "the writer reports the failure";
    EXPECT_TRUE(s.localSaveNeeded);
    EXPECT_TRUE(s.save(false));
    // The flag drops as soon as the save is queued, with no flush before this check.
    EXPECT_FALSE(s.localSaveNeeded);
}

TEST_F(AchieveStatsTest, DeletingAllDataRemovesBothFormats) {
    auto& s = stats();
    // Puts a save in the queue just before the deletion. Since exists() flushes before it looks, a
    // write that outlived deleteAllData() would show up below as a file.
    s.save(true);
    writeMap<Quenby::LegacyDataDictionarySerializer<float>, float>("stats.dat", {{"Die", 4.0f}});
    s.deleteAllData();
    for (const char* name : {"stats2.dat", "stats.dat", "statsb2.dat"})
        EXPECT_FALSE(exists(name)) << name;
    EXPECT_TRUE(s.rawData.empty());
    EXPECT_TRUE(s.boolData.empty());
}

} // namespace
