/*
 * Runs ProgressModel against real files in the test's data folder: round trips, odd level lists,
 * which files a save writes, the fallback to legacy files, failed reads and writes, and deletion.
 * A save is only queued on SaveWriter, so the queue is flushed, directly or inside exists and the
 * raw file helpers, before a test looks at the disk. A new start is imitated by calling Load again
 * on the one shared model. The tests tell by the values they plant, such as a cookie count, which
 * file the model took its content from.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "PlayerDataFiles.h"
#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/SaveWriter.h"
#include "playerdata/LegacySaveData.h"
#include "playerdata/PlayerDataFile.h"
#include "playerdata/ProgressModel.h"
#include "playerdata/ProgressSaveData.h"
#include "support/EngineTest.h"

namespace {

using Mode = AppModel::Mode;
using Tier = ProgressModel::Tier;
namespace fs = std::filesystem;
using testsupport::intMapRecord;
using testsupport::writeRecord;

// The model is a singleton, so the names m and r in the tests refer to the same object, and
// anything to be compared across a reload has to be copied first.
class ProgressSaveTest : public testsupport::EngineTest {
protected:
    ProgressModel& model() { return ProgressModel::Instance(); }
    // On disk, once the queued saves have landed.
    bool exists(const std::string& name) {
        engine::SaveWriter::flush();
        return fs::exists(dataDir() / name);
    }
    // A mode file of the given kind with the data map and no markers.
    void writeMode(const std::string& name, std::map<std::string, int32_t> data,
                   std::string_view kind = Tavora::ProgressSaveData::kind) {
        // Name and kind are independent here, so a test can put a legacy record under a current
        // file name.
        writeRecord(name, intMapRecord("data", std::move(data)), kind);
    }
    // The model as a new start of the game finds it.
    ProgressModel& reload() {
        // Load has to replace the whole state of the live object, since no new model is
        // constructed.
        model().Load();
        return model();
    }
};

TEST_F(ProgressSaveTest, SaveAndLoadGiveBackLevelsMarkersCountersAndTheRoundedBest) {
    auto& m = model();
    m.setLevelDone(Mode::Star, Tier::Easy, 4);
    m.setLevelFlag(Mode::Star, Tier::Easy, 2, ProgressModel::Star | ProgressModel::Key);
    m.setCookieCount(Mode::Star, 7);
    m.setLevelMarker(Mode::Star, "ghoststar3", 1);
    // Both scores lie exactly halfway between whole numbers: half to even gives 12 and 14, while
    // rounding halves up would give 13 and 14, and cutting off 12 and 13. Two values are needed to
    // tell the three apart.
    m.setTopScore(Mode::StarEndless, 12.5f);
    m.setTopScore(Mode::TavoraEndless, 13.5f);
    m.setCommonProgress("PrizeSpinsTaken", 2);
    // A copy, not a reference: the reload below changes the very record that findMode points to.
    const auto before = *m.findMode(Mode::Star);
    ASSERT_TRUE(m.save(false));
    // Checked before anything flushes: the flag clears once the save is queued, not once it is on
    // disk.
    EXPECT_FALSE(m.localSaveNeeded);
    EXPECT_TRUE(exists("progress_2m17.dat"));
    EXPECT_TRUE(exists("progress2_common.dat"));

    auto& r = reload();
    const auto& after = *r.findMode(Mode::Star);
    EXPECT_EQ(after.easy, before.easy);
    EXPECT_EQ(after.med, before.med);
    EXPECT_EQ(after.secret, before.secret);
    EXPECT_EQ(after.markers, before.markers);
    EXPECT_EQ(after.cookieCounter, 7);
    EXPECT_EQ(r.getTopScore(Mode::StarEndless), 12.0f) << "halves to even";
    EXPECT_EQ(r.getTopScore(Mode::TavoraEndless), 14.0f);
    EXPECT_EQ(r.getCommonProgress("PrizeSpinsTaken"), "2");
    // The test never sets this key, so the model has to supply it itself.
    EXPECT_FALSE(r.getCommonProgress("Timestamp").empty());
    EXPECT_FALSE(r.localSaveNeeded);
}

TEST_F(ProgressSaveTest, StoredLevelValuesAndCounts) {
    // Tavora has 34 Easy levels: a shorter stored list is grown, a longer one kept, a huge count bounded.
    struct Case {
        const char* name;
        std::map<std::string, int32_t> data;
        size_t easySize;
        std::vector<std::pair<int, int32_t>> levels;
    };
    // The emax entry says how many of the e0, e1 and later entries are read. With emax 2, a stored
    // 2 becomes 3, but 6 stays 6: only a Done with no other flag gains Open. Without a usable emax
    // the entries are ignored, so e0 = 3 still gives the fresh record's 1 for level 0. With emax
    // 40 the list is read, and the absent e0 gives 0, not the fresh 1.
    const std::vector<Case> cases = {
        {"lone Done reads as open and done",
         {{"emax", 2}, {"e0", 2}, {"e1", 6}},
         34,
         {{0, 3}, {1, 6}, {2, 0}}},
        {"no emax keeps the table's size", {{"e0", 3}, {"e1", 3}}, 34, {{0, 1}, {1, 0}}},
        {"a longer stored list keeps its length", {{"emax", 40}, {"e39", 1}}, 40, {{39, 1}, {0, 0}}},
        {"a count past a tier's limit is bounded", {{"emax", 2000000000}, {"e5", 3}}, 100, {{5, 3}, {99, 0}}},
        {"a negative count reads nothing", {{"emax", -5}, {"e0", 3}}, 34, {{0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one file and one model, so each load must also drop the previous list:
        // the 100 levels of the fourth case are back to 34 in the fifth.
        writeMode("progress_2m3.dat", c.data);
        auto& r = reload();
        const auto& rec = *r.findMode(Mode::Tavora);
        EXPECT_EQ(rec.easy.size(), c.easySize);
        for (auto [level, value] : c.levels)
            EXPECT_EQ(rec.easy.at(static_cast<size_t>(level)), value) << "level " << level;
    }
}

TEST_F(ProgressSaveTest, SavingUntouchedDataWritesNothing) {
    auto& m = model();
    m.setLevelDone(Mode::Line, Tier::Easy, 0);
    ASSERT_TRUE(m.save(false));
    auto& r = reload();
    // The file time is only meaningful after the queued write has landed; a later landing would
    // look like a rewrite.
    engine::SaveWriter::flush();
    const auto written = fs::last_write_time(dataDir() / "progress_2m35.dat");
    // An unforced save with nothing changed returns false, whereas the forced one below returns
    // true even though it leaves this file alone.
    EXPECT_FALSE(r.save(false));
    // A forced save rewrites only the files whose content changes.
    fs::last_write_time(dataDir() / "progress_2m35.dat", written - std::chrono::hours(1));
    EXPECT_TRUE(r.save(true));
    engine::SaveWriter::flush();
    EXPECT_EQ(fs::last_write_time(dataDir() / "progress_2m35.dat"), written - std::chrono::hours(1));
    r.setLevelDone(Mode::Line, Tier::Easy, 1);
    EXPECT_TRUE(r.save(false));
    engine::SaveWriter::flush();
    EXPECT_NE(fs::last_write_time(dataDir() / "progress_2m35.dat"), written - std::chrono::hours(1));
    // The content in memory is still the same, so comparing it with what was last saved is not
    // enough: the save must also notice that the file is missing.
    fs::remove(dataDir() / "progress_2m35.dat");
    EXPECT_TRUE(r.save(true));
    EXPECT_TRUE(exists("progress_2m35.dat")) << "a file gone from the disk is written again";
}

TEST_F(ProgressSaveTest, ANewPlayersFirstSaveWritesOnlyTheModesPlayed) {
    auto& m = model();
    m.setLevelDone(Mode::Line, Tier::Easy, 0);
    // Asks for a save of the model as a whole, which still must not create files for unplayed
    // modes.
    m.requestSave();
    ASSERT_TRUE(m.save(false));
    EXPECT_TRUE(exists("progress_2m35.dat"));
    EXPECT_FALSE(exists("progress_2m17.dat")) << "Star was never played";
    EXPECT_TRUE(exists("progress2_common.dat"));
    // What was not written reads back as it was.
    const auto star = *m.findMode(Mode::Star);
    auto& r = reload();
    EXPECT_EQ(r.findMode(Mode::Star)->easy, star.easy);
    // No file holds this flag; the first level is open because a fresh record starts that way.
    EXPECT_TRUE(r.getLevelOpen(Mode::Star, Tier::Easy, 0));
    EXPECT_TRUE(r.getLevelDone(Mode::Line, Tier::Easy, 0));
    // Once played, the mode gets its file.
    r.setLevelDone(Mode::Star, Tier::Easy, 0);
    ASSERT_TRUE(r.save(false));
    EXPECT_TRUE(exists("progress_2m17.dat"));
}

TEST_F(ProgressSaveTest, ALegacyModeFileIsReadOnlyWhenTheCurrentOneIsMissing) {
    // Here e1 holds a lone Done, which has to read as done from a legacy file too.
    writeMode("progress_m17.dat", {{"emax", 3}, {"e0", 3}, {"e1", 2}, {"cookie", 4}},
              Quenby::LegacyProgressSaveData::kind);
    writeRecord(
        "progress_common.dat",
        [] {
            engine::KeyedValue r = engine::KeyedValue::map();
            r["data"]["PrizeCurrentCycle"] = "c7";
            return r;
        }(),
        Quenby::LegacyProgressSaveCommonData::kind);
    auto& m = reload();
    EXPECT_TRUE(m.getLevelDone(Mode::Star, Tier::Easy, 1));
    EXPECT_EQ(m.getCookieCount(Mode::Star), 4);
    EXPECT_EQ(m.getCommonProgress("PrizeCurrentCycle"), "c7");
    EXPECT_FALSE(m.localSaveNeeded) << "taking over legacy content is not a change";

    const std::string legacyBytes = testsupport::readRaw(dataDir() / "progress_m17.dat");
    // Loading legacy content leaves the model unchanged in its own eyes, so without this request
    // the unforced save would have nothing to write.
    m.requestSave();
    ASSERT_TRUE(m.save(false));
    EXPECT_TRUE(exists("progress_2m17.dat"));
    EXPECT_EQ(testsupport::readRaw(dataDir() / "progress_m17.dat"), legacyBytes) << "never written";

    // From now on the current file wins, whatever the legacy file says.
    writeMode("progress_m17.dat", {{"cookie", 99}}, Quenby::LegacyProgressSaveData::kind);
    // A count of 4 can only come from the current file, as the legacy one now says 99.
    EXPECT_EQ(reload().getCookieCount(Mode::Star), 4);
}

TEST_F(ProgressSaveTest, AFileThatFailsIsKeptAsideAndTheLegacyFileIsNotReadOverIt) {
    // The cookie count shows the source: 1 is the legacy file, 5 the current file with the wrong
    // kind, 0 a fresh record.
    writeMode("progress_m17.dat", {{"cookie", 1}}, Quenby::LegacyProgressSaveData::kind);
    // A current file that holds a legacy record is a failed read.
    writeMode("progress_2m17.dat", {{"cookie", 5}}, Quenby::LegacyProgressSaveData::kind);
    testsupport::writeRaw(dataDir() / "progress_2m3.dat", "PHKB\x01garbage");
    testsupport::writeRaw(dataDir() / "progress2_common.dat", "\x93\x01");
    engine::LogCapture log;
    auto& m = reload();
    EXPECT_EQ(m.getCookieCount(Mode::Star), 0) << "a fresh record, not the legacy one";
    EXPECT_TRUE(m.getLevelOpen(Mode::Tavora, Tier::Easy, 0));
    EXPECT_TRUE(exists("progress_2m17.dat.corrupt"));
    EXPECT_TRUE(exists("progress_2m3.dat.corrupt"));
    EXPECT_TRUE(exists("progress2_common.dat.corrupt"));
    EXPECT_GE(log.countContaining("Exception in ProgressModel.load loading common data"), 1);
    // A failed read does not mark the model as changed, so the fresh records are not due for
    // writing merely because the load failed.
    EXPECT_FALSE(m.localSaveNeeded);

    // The next start still does not take the legacy file over the copy kept aside.
    EXPECT_EQ(reload().getCookieCount(Mode::Star), 0);
    EXPECT_TRUE(exists("progress_m17.dat"));
}

TEST_F(ProgressSaveTest, ARecordWithAnotherLayoutIsAFailedRead) {
    engine::KeyedValue record = engine::KeyedValue::map();
    // The file itself is well formed and of the right kind; only the member's type is wrong, so
    // the failure comes when the record is turned into a mode, later than in the test above.
    record["data"] = "not a map";
    writeRecord("progress_2m3.dat", record, Tavora::ProgressSaveData::kind);
    auto& m = reload();
    EXPECT_EQ(m.findMode(Mode::Tavora)->easy.size(), 34u);
    EXPECT_TRUE(exists("progress_2m3.dat.corrupt"));
    // The failed file is moved, not copied: its old name is free again.
    EXPECT_FALSE(exists("progress_2m3.dat"));
}

TEST_F(ProgressSaveTest, AFailedWriteKeepsTheModelDirtyAndThePreviousFile) {
    auto& m = model();
    m.setLevelDone(Mode::Line, Tier::Easy, 0);
    ASSERT_TRUE(m.save(false));
    // Reading raw bytes flushes the queue first, so the good save is on disk before the failure is
    // armed and cannot use it up.
    const std::string saved = testsupport::readRaw(dataDir() / "progress_2m35.dat");
    m.setLevelDone(Mode::Line, Tier::Easy, 1);
    engine::LogCapture log;
    // Fails one write only, which is why the repeated save further down succeeds. The check on the
    // old bytes needs that one write to be the mode file's.
    engine::AtomicFile::failNextWriteAt(engine::AtomicFile::Step::Write);
    EXPECT_TRUE(m.save(false)) << "queued";
    EXPECT_FALSE(engine::SaveWriter::flush()) << "the writer reports the failure";
    // Queuing alone would have cleared the flag, so the failed write must leave it set, or the
    // second level would be lost without another attempt.
    EXPECT_TRUE(m.localSaveNeeded) << "tried again at the next save";
    EXPECT_EQ(testsupport::readRaw(dataDir() / "progress_2m35.dat"), saved);
    EXPECT_TRUE(m.save(false));
    EXPECT_FALSE(m.localSaveNeeded);
    EXPECT_TRUE(reload().getLevelDone(Mode::Line, Tier::Easy, 1));
}

TEST_F(ProgressSaveTest, DeletingAllDataRemovesBothFormatsAndStartsFresh) {
    auto& m = model();
    m.setLevelDone(Mode::Line, Tier::Easy, 0);
    m.setCommonProgress("x", 1);
    ASSERT_TRUE(m.save(false));
    // The same mode now exists in both formats. If only the current file were deleted, the next
    // load would fall back to this one and bring the level back.
    writeMode("progress_m35.dat", {{"emax", 1}, {"e0", 3}}, Quenby::LegacyProgressSaveData::kind);
    testsupport::writeRaw(dataDir() / "progress.dat", "old");
    // The active level is static state of AppModel, outside the progress records, and has to be
    // reset along with them.
    AppModel::ActiveLevel = 5;
    m.deleteAllData();
    EXPECT_FALSE(exists("progress_2m35.dat"));
    EXPECT_FALSE(exists("progress_m35.dat"));
    EXPECT_FALSE(exists("progress.dat"));
    EXPECT_FALSE(exists("progress2_common.dat"));
    EXPECT_FALSE(m.getLevelDone(Mode::Line, Tier::Easy, 0));
    EXPECT_TRUE(m.commonData.empty());
    EXPECT_EQ(AppModel::ActiveLevel, 0);
}

} // namespace
