/*
 * Checks how the save folder is chosen, how names are joined beneath it and when directories
 * appear on disk. The resolve and join tests work on plain strings and paths, while the path and
 * file tests touch the real file system inside a temporary folder. That folder is installed as a
 * process-wide override, which the environment test has to lift for a moment.
 */
#include "engine/storage/DataFolder.h"

#include "engine/core/Log.h"
#include "support/TempDataFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

using engine::DataFolder;
using testsupport::ScopedEnvironment;
using testsupport::TempDataFolder;
namespace fs = std::filesystem;

TEST(DataFolderTest, Resolve_FollowsTheVariablesInOrder) {
    struct Case {
        const char* dataDir;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // An unset variable and an empty one count the same. The first variable is taken as it stands,
    // while the other two get a suffix: "/xdg" becomes "/xdg/prismhop".
    const Case cases[] = {
        {"/games/data", "/xdg", "/home/p", "/games/data"},
        {nullptr, "/xdg", "/home/p", "/xdg/prismhop"},
        {"", "/xdg", "/home/p", "/xdg/prismhop"},
        {nullptr, "", "/home/p", "/home/p/.local/share/prismhop"},
        // XDG base directories must be absolute; a relative one is ignored.
        {nullptr, "relative/xdg", "/home/p", "/home/p/.local/share/prismhop"},
        {nullptr, nullptr, "/home/p", "/home/p/.local/share/prismhop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dataDir ? c.dataDir : "(unset)") + " " + (c.xdg ? c.xdg : "(unset)"));
        EXPECT_EQ(DataFolder::resolve(c.dataDir, c.xdg, c.home), fs::path(c.expected));
    }
}

TEST(DataFolderTest, Path_CreatesTheFolderNamedByTheEnvironment) {
    TempDataFolder temp;
    fs::path wanted = temp / "from-env" / "nested";
    ScopedEnvironment env("PRISMHOP_DATA_DIR", wanted.c_str());
    // With the override in force, path() would not consult the variable set above.
    DataFolder::clearOverride();
    fs::path got = DataFolder::path();
    DataFolder::setOverride(temp.path());

    EXPECT_EQ(got, wanted);
    EXPECT_TRUE(fs::is_directory(wanted));
}

TEST(DataFolderTest, Join_RefusesNamesThatLeaveTheFolder) {
    const fs::path base = "/data/prismhop";
    // "." and "saves/.." never climb above the base, but they name the folder itself rather than a
    // file in it. An absolute name would replace the base when appended with the path operator.
    const char* refused[] = {
        "",         ".",           "./",          "..", "../prefs.sqlite3", "saves/../../escape",
        "saves/..", "/etc/passwd", "//etc/passwd"};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(DataFolder::join(base, name).has_value());
    }
    // The explicit length of 13 keeps the bytes after the NUL; without it the string would end at
    // "inv2.dat", which is accepted below.
    EXPECT_FALSE(DataFolder::join(base, std::string("inv2.dat\0../x", 13)).has_value());

    struct Case {
        const char* name;
        const char* expected;
    };
    const Case accepted[] = {
        {"inv2.dat", "/data/prismhop/inv2.dat"},
        {"progress_2m0.dat", "/data/prismhop/progress_2m0.dat"},
        {"analytics/events.jsonl", "/data/prismhop/analytics/events.jsonl"},
        {"./a/./b.json", "/data/prismhop/a/b.json"},
        {"..hidden", "/data/prismhop/..hidden"},
    };
    for (const auto& c : accepted) {
        SCOPED_TRACE(c.name);
        auto joined = DataFolder::join(base, c.name);
        ASSERT_TRUE(joined.has_value());
        EXPECT_EQ(*joined, fs::path(c.expected));
    }
}

TEST(DataFolderTest, File_CreatesParentFoldersInsideTheOverride) {
    TempDataFolder temp;
    auto file = DataFolder::file("service/users/u1.json");
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(*file, temp / "service/users/u1.json");
    EXPECT_TRUE(fs::is_directory(temp / "service/users"));
    // A plain name, after the folder itself went away during the run.
    fs::remove_all(temp.path());
    ASSERT_TRUE(DataFolder::file("inv.dat").has_value());
    EXPECT_TRUE(fs::is_directory(temp.path()));

    // Capturing starts before the refused call so that its log line is counted.
    engine::LogCapture log;
    EXPECT_FALSE(DataFolder::file("../outside.dat").has_value());
    EXPECT_EQ(log.countContaining("refused"), 1);
}
