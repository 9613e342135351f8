#include "engine/storage/AtomicFile.h"

#include "engine/core/Log.h"
#include "support/TempDataFolder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::AtomicFile;
namespace fs = std::filesystem;

namespace {

using testsupport::TempDataFolder;

class AtomicFileTest : public ::testing::Test {
protected:
    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(temp.path()))
            names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDataFolder temp;
    fs::path save = temp / "inv2.dat";
};

TEST_F(AtomicFileTest, Write_ReplacesTheWholeFile) {
    const std::vector<std::uint8_t> bytes = {0, 1, 2, 0, 255, 10, 13};
    ASSERT_TRUE(AtomicFile::write(save, bytes));
    EXPECT_EQ(AtomicFile::read(save), bytes);

    // A shorter save leaves nothing of the longer one behind.
    ASSERT_TRUE(AtomicFile::writeText(save, "ok"));
    EXPECT_EQ(AtomicFile::readText(save), "ok");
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
        engine::LogCapture log;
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
    EXPECT_EQ(log.count(engine::LogLevel::Error), 2);
}

TEST_F(AtomicFileTest, Read_GivesNoneForWhatIsNotAReadableFileWithinTheLimit) {
    ASSERT_TRUE(AtomicFile::writeText(save, "0123456789"));
    EXPECT_EQ(AtomicFile::readText(save, 10), "0123456789");
    EXPECT_FALSE(AtomicFile::readText(save, 9).has_value());
    EXPECT_FALSE(AtomicFile::read(temp / "absent.dat").has_value());
    EXPECT_FALSE(AtomicFile::read(temp.path()).has_value());
}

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

    EXPECT_FALSE(AtomicFile::moveAside(temp / "absent.dat").has_value());
}

} // namespace
