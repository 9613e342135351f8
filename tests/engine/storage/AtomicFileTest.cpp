/*
 * Exercises whole-file saves that go through a temporary file and a rename, so that a reader finds
 * either the old content or the new. Failures are injected at each step or provoked with real
 * folders and a FIFO, and then the old content, the folder listing and the log are checked. Reads
 * return nothing together with a status that tells why. The later tests cover what interrupted
 * saves leave behind and the setting aside of bad files.
 */
#include "engine/storage/AtomicFile.h"

#include "engine/core/Log.h"
#include "engine/storage/AtomicFileGroup.h"
#include "support/TempDataFolder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using engine::AtomicFile;
namespace fs = std::filesystem;

namespace {

using testsupport::TempDataFolder;

class AtomicFileTest : public ::testing::Test {
protected:
    // Sorted because directory iteration has no fixed order. Only the top level is listed, and dot
    // files are included, so a leftover temporary would show up.
    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(temp.path()))
            names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDataFolder temp;
    // Built from temp, so it has to be declared after it: members are initialised in the order of
    // declaration.
    fs::path save = temp / "inv2.dat";
};

TEST_F(AtomicFileTest, Write_ReplacesTheWholeFile) {
    // Zero bytes would cut the data short if it were handled as a C string, and 10 and 13 would
    // change under line-end conversion.
    const std::vector<std::uint8_t> bytes = {0, 1, 2, 0, 255, 10, 13};
    ASSERT_TRUE(AtomicFile::write(save, bytes));
    EXPECT_EQ(AtomicFile::read(save), bytes);

    // A shorter save leaves nothing of the longer one behind.
    ASSERT_TRUE(AtomicFile::writeText(save, "ok"));
    EXPECT_EQ(AtomicFile::readText(save), "ok");
    // An empty file is a valid save and reads back as an empty text, which differs from no value.
    ASSERT_TRUE(AtomicFile::writeText(save, ""));
    EXPECT_EQ(AtomicFile::readText(save), "");
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"inv2.dat"});
}

TEST_F(AtomicFileTest, FailedWrite_LeavesThePreviousSaveAndNoTemporaryFile) {
    const AtomicFile::Step steps[] = {AtomicFile::Step::CreateTemp, AtomicFile::Step::Write,
                                      AtomicFile::Step::Sync, AtomicFile::Step::Rename};
    ASSERT_TRUE(AtomicFile::writeText(save, "previous save"));
    for (auto step : steps) {
        SCOPED_TRACE(static_cast<int>(step));
        // A new capture in each round ties the single message to the step under test.
        engine::LogCapture log;
        // The failure is armed for one write only, so it has to be set again for each step.
        AtomicFile::failNextWriteAt(step);
        EXPECT_FALSE(AtomicFile::writeText(save, std::string(100000, 'x')));
        EXPECT_EQ(AtomicFile::readText(save), "previous save");
        EXPECT_EQ(folderEntries(), std::vector<std::string>{"inv2.dat"});
        EXPECT_EQ(log.countContaining(save.string()), 1);
    }
    // The injected failure is spent; the next write goes through.
    EXPECT_TRUE(AtomicFile::writeText(save, "next save"));
    EXPECT_EQ(AtomicFile::readText(save), "next save");
}

TEST_F(AtomicFileTest, Write_ReportsFailuresOfTheRealFileSystem) {
    engine::LogCapture log;
    // No folder to write into.
    EXPECT_FALSE(AtomicFile::writeText(temp / "missing" / "inv2.dat", "data"));
    EXPECT_FALSE(fs::exists(temp / "missing"));

    // A folder where the file should be: the rename fails and the folder stays as it was.
    fs::create_directory(temp / "taken");
    AtomicFile::writeText(temp / "taken" / "inside", "kept");
    EXPECT_FALSE(AtomicFile::writeText(temp / "taken", "data"));
    EXPECT_EQ(AtomicFile::readText(temp / "taken" / "inside"), "kept");
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"taken"});
    // One error for the missing parent folder and one for the folder in the way.
    EXPECT_EQ(log.count(engine::LogLevel::Error), 2);
}

TEST_F(AtomicFileTest, Read_GivesNoneForWhatIsNotAReadableFileWithinTheLimit) {
    ASSERT_TRUE(AtomicFile::writeText(save, "0123456789"));
    // The limit is inclusive: ten bytes pass a limit of 10 and fail a limit of 9.
    EXPECT_EQ(AtomicFile::readText(save, 10), "0123456789");
    EXPECT_FALSE(AtomicFile::readText(save, 9).has_value());
    EXPECT_FALSE(AtomicFile::read(temp / "absent.dat").has_value());
    EXPECT_FALSE(AtomicFile::read(temp.path()).has_value());
}

TEST_F(AtomicFileTest, Read_NeverWaitsOnAFifoWhereASaveShouldBe) {
    // Opening a FIFO for reading waits for a writer: start-up hung for ever.
    ASSERT_EQ(::mkfifo(save.c_str(), 0600), 0);
    // Starts as Ok, so the later check proves that the read set it.
    AtomicFile::ReadStatus status = AtomicFile::ReadStatus::Ok;
    EXPECT_FALSE(AtomicFile::read(save, AtomicFile::kNoLimit, &status).has_value());
    EXPECT_EQ(status, AtomicFile::ReadStatus::NotAFile);
    // A save still replaces it.
    ASSERT_TRUE(AtomicFile::writeText(save, "saved"));
    EXPECT_EQ(AtomicFile::readText(save), "saved");
}

TEST_F(AtomicFileTest, Read_TellsMissingFromTooLargeFromFailed) {
    AtomicFile::ReadStatus status = AtomicFile::ReadStatus::Ok;
    EXPECT_FALSE(AtomicFile::read(temp / "absent.dat", AtomicFile::kNoLimit, &status));
    EXPECT_EQ(status, AtomicFile::ReadStatus::Missing);
    ASSERT_TRUE(AtomicFile::writeText(save, "0123456789"));
    EXPECT_FALSE(AtomicFile::read(save, 4, &status));
    EXPECT_EQ(status, AtomicFile::ReadStatus::TooLarge);
    // A folder exists, so it is reported as not a file and not as missing.
    EXPECT_FALSE(AtomicFile::read(temp.path(), AtomicFile::kNoLimit, &status));
    EXPECT_EQ(status, AtomicFile::ReadStatus::NotAFile);
    EXPECT_TRUE(AtomicFile::read(save, AtomicFile::kNoLimit, &status));
    EXPECT_EQ(status, AtomicFile::ReadStatus::Ok);
}

// A process id that ran and no longer runs.
pid_t finishedProcess() {
    // The child exits at once and is then waited for. Without the wait it would stay a zombie, and
    // its process id would still count as existing.
    pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// Only a name with a leading dot and the id of a finished process counts as stale. Of the five
// files that is true of two, one of them in the subfolder. The one with this process's own id may
// belong to a save in progress, and notes.tmp- has no leading dot.
TEST_F(AtomicFileTest, StaleTemporariesOfInterruptedSavesAreRemoved) {
    const std::string dead = std::to_string(finishedProcess());
    const std::string alive = std::to_string(::getpid());
    fs::create_directories(temp / "sub");
    for (const std::string& name :
         {"." + std::string("inv2.dat.tmp-") + dead + "-3", "sub/.p.dat.tmp-" + dead + "-1",
          ".inv2.dat.tmp-" + alive + "-7", "notes.tmp-" + dead + "-1", std::string("inv2.dat")})
        ASSERT_TRUE(AtomicFile::writeText(temp / name, "x"));
    engine::LogCapture log;
    EXPECT_EQ(AtomicFile::removeStaleTemporaries(temp.path()), 2);
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{".inv2.dat.tmp-" + alive + "-7", "inv2.dat",
                                                         "notes.tmp-" + dead + "-1", "sub"}));
    EXPECT_FALSE(fs::exists(temp / "sub" / (".p.dat.tmp-" + dead + "-1")));
}

TEST(AtomicFileStartUpTest, TheDataFolderIsTidiedOnItsFirstUse) {
    TempDataFolder first; // only to make a folder to point at afresh
    const fs::path folder = first / "fresh";
    fs::create_directories(folder);
    const std::string dead = std::to_string(finishedProcess());
    const fs::path stale = folder / (".inv2.dat.tmp-" + dead + "-1");
    ASSERT_TRUE(AtomicFile::writeText(stale, "half a save"));
    // A group of saves killed after its list was written: its files are put in place, not removed.
    const fs::path listed = folder / (".progress.dat.tmp-" + dead + "-2");
    // The old text lets the test tell a finished group from one that was thrown away.
    ASSERT_TRUE(AtomicFile::writeText(folder / "progress.dat", "old progress"));
    ASSERT_TRUE(AtomicFile::writeText(listed, "new progress"));
    ASSERT_TRUE(
        AtomicFile::writeText(folder / engine::AtomicFileGroup::kListName,
                              "prismhop save group 1\nprogress.dat\t" + listed.filename().string() + "\n"));
    // Pointing the override at a folder not used before makes the next request its first use.
    engine::DataFolder::setOverride(folder);
    engine::LogCapture log;
    // Asking for any path starts the tidying. The listed temporary also carries a dead process id,
    // so the group has to be finished before leftovers are removed by id, or the new progress
    // would go with them.
    EXPECT_TRUE(engine::DataFolder::file("inv2.dat"));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_EQ(AtomicFile::readText(folder / "progress.dat"), "new progress");
    EXPECT_FALSE(fs::exists(folder / engine::AtomicFileGroup::kListName));
    // Leaves the override on the outer folder again and no longer on the nested one.
    engine::DataFolder::setOverride(first.path());
}

// The first copy gets .corrupt and the next .corrupt-2, so a second bad file does not overwrite
// the first. Each move frees the original name for a new save.
TEST_F(AtomicFileTest, MoveAside_KeepsEveryEarlierCopy) {
    engine::LogCapture log;
    ASSERT_TRUE(AtomicFile::writeText(save, "first bad"));
    auto first = AtomicFile::moveAside(save);
    ASSERT_TRUE(AtomicFile::writeText(save, "second bad"));
    auto second = AtomicFile::moveAside(save);

    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, temp / "inv2.dat.corrupt");
    EXPECT_EQ(*second, temp / "inv2.dat.corrupt-2");
    EXPECT_EQ(AtomicFile::readText(*first), "first bad");
    EXPECT_EQ(AtomicFile::readText(*second), "second bad");
    EXPECT_FALSE(fs::exists(save));
    EXPECT_EQ(log.countContaining("aside"), 2);

    // With nothing to move there is no new path to return.
    EXPECT_FALSE(AtomicFile::moveAside(temp / "absent.dat").has_value());
}

} // namespace
