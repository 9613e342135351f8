/*
 * Covers saves that must take effect together. While a group is open, writes inside its folder
 * stay in temporary files; commit writes a list of them and then renames each into place. The
 * tests kill a real process between two renames and let recovery finish from the list, drop a
 * group without a commit, and feed recovery damaged lists. What counts is the text found in the
 * two files and whether the list is gone.
 */
#include "engine/storage/AtomicFileGroup.h"

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "support/TempFolder.h"

#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using engine::AtomicFile;
using engine::AtomicFileGroup;
namespace fs = std::filesystem;

namespace {

class AtomicFileGroupTest : public ::testing::Test {
protected:
    // Gives a readable marker when the file cannot be read, so a failed comparison shows that in
    // its output.
    std::string text(const fs::path& path) { return AtomicFile::readText(path).value_or("(none)"); }
    // Two files written as a group, the process killed right after the first rename.
    void interruptedAfterTheList() {
        // A child process is needed because SIGKILL cannot be caught: no destructor or other
        // clean-up runs, so the disk stays as a crash would leave it.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            AtomicFileGroup group(temp.path());
            AtomicFile::writeText(temp / "a.dat", "new a");
            AtomicFile::writeText(temp / "sub" / "b.dat", "new b");
            // The hook fires at each named step. At the first "renamed" the list is already
            // written, a.dat is new and b.dat is still old.
            AtomicFile::setStepHook([](std::string_view step, const fs::path&) {
                if (step == "renamed")
                    ::kill(::getpid(), SIGKILL);
            });
            group.commit();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // If the kill never came, the child would reach _exit(0) and this check would fail.
        ASSERT_TRUE(WIFSIGNALED(status));
    }
    void SetUp() override {
        // The subfolder has to exist first, since AtomicFile does not create parent folders.
        fs::create_directories(temp / "sub");
        ASSERT_TRUE(AtomicFile::writeText(temp / "a.dat", "old a"));
        ASSERT_TRUE(AtomicFile::writeText(temp / "sub" / "b.dat", "old b"));
    }

    testsupport::TempFolder temp;
};

TEST_F(AtomicFileGroupTest, TheNextStartFinishesAGroupWhoseListWasWritten) {
    interruptedAfterTheList();
    EXPECT_EQ(text(temp / "a.dat"), "new a");
    EXPECT_EQ(text(temp / "sub" / "b.dat"), "old b") << "the interruption came before the second rename";
    EXPECT_TRUE(AtomicFileGroup::recover(temp.path()));
    EXPECT_EQ(text(temp / "a.dat"), "new a");
    EXPECT_EQ(text(temp / "sub" / "b.dat"), "new b");
    EXPECT_FALSE(fs::exists(temp / AtomicFileGroup::kListName));
    EXPECT_FALSE(AtomicFileGroup::recover(temp.path())) << "nothing left to finish";
}

TEST_F(AtomicFileGroupTest, AnAbandonedGroupLeavesEveryOldFile) {
    {
        // The group is abandoned by leaving this block without a commit, so its destructor has to
        // discard the pending temporaries.
        AtomicFileGroup group(temp.path());
        ASSERT_TRUE(AtomicFile::writeText(temp / "a.dat", "new a"));
        ASSERT_TRUE(AtomicFile::writeText(temp / "a.dat", "newer a"));
        EXPECT_EQ(text(temp / "a.dat"), "old a") << "nothing is in place before the commit";
        EXPECT_FALSE(AtomicFile::writeText(temp.path().parent_path() / "elsewhere.dat", "x"))
            << "a file outside the folder cannot join";
    }
    EXPECT_EQ(text(temp / "a.dat"), "old a");
    int left = 0;
    // The search is recursive because a temporary may lie beside its target in a subfolder. The
    // two files left are a.dat and sub/b.dat.
    for (const auto& entry : fs::recursive_directory_iterator(temp.path()))
        left += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(left, 2) << "no temporary file stays behind";

    AtomicFileGroup group(temp.path());
    ASSERT_TRUE(AtomicFile::writeText(temp / "a.dat", "new a"));
    ASSERT_TRUE(AtomicFile::writeText(temp / "a.dat", "newer a"));
    EXPECT_TRUE(group.commit());
    EXPECT_EQ(text(temp / "a.dat"), "newer a") << "the second write of a file replaces the first";
    EXPECT_FALSE(fs::exists(temp / AtomicFileGroup::kListName));
}

// A list that does not read is never followed: nothing is renamed, above all not out of the folder,
// and the list is kept aside for a look.
TEST_F(AtomicFileGroupTest, ADamagedListRenamesNothing) {
    interruptedAfterTheList();
    const std::string good = text(temp / AtomicFileGroup::kListName);
    // Drops the header line and keeps the real entries, so this case fails for the missing header
    // alone.
    const std::string entry = good.substr(good.find('\n') + 1);
    const struct {
        const char* name;
        // A valid list has the header, then lines with the target's path, a tab and the bare name
        // of its temporary. That name is a dot, the target's file name and a .tmp- suffix, and it
        // has to match the target.
        std::string list;
    } cases[] = {
        {"no header", entry},
        {"a line without its temporary", "prismhop save group 1\nsub/b.dat\n"},
        {"a file outside the folder", "prismhop save group 1\n../b.dat\t.b.dat.tmp-1-1\n"},
        {"a temporary of another file", "prismhop save group 1\nsub/b.dat\t.a.dat.tmp-1-1\n"},
        {"a temporary in another folder", "prismhop save group 1\nsub/b.dat\t../.b.dat.tmp-1-1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(AtomicFile::writeText(temp / AtomicFileGroup::kListName, c.list));
        // Created anew for each case, so the count of one message belongs to that case.
        engine::LogCapture log;
        // True here means that a list was found and dealt with, not that any save was finished.
        EXPECT_TRUE(AtomicFileGroup::recover(temp.path()));
        EXPECT_EQ(log.countContaining("not finishing the saves"), 1);
        EXPECT_EQ(text(temp / "sub" / "b.dat"), "old b");
        EXPECT_FALSE(fs::exists(temp / AtomicFileGroup::kListName));
        // Removes the copy kept aside, so the next case starts without it. The added dot keeps the
        // list's own name from matching.
        for (const auto& e : fs::directory_iterator(temp.path()))
            if (e.path().filename().string().starts_with(std::string(AtomicFileGroup::kListName) + "."))
                fs::remove(e.path());
    }
}

} // namespace
