/*
 * Tests a tool that finds level files under a folder, orders the entries of placed levels by
 * distance and writes the files back. Each test puts JSON levels into a temporary folder, lets a
 * LevelUpdate list them, calls Rewrite and compares the result with what was there before. Listing
 * has to come first, since Rewrite works on the files found. The lists run in step: index i of
 * levelFiles, reordered and refusals is the same file. Names are read back through the game's own
 * loader, so those checks do not depend on how the JSON is spelled.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Assets.h"
#include "support/EngineTest.h"
#include "tools/editor/LevelUpdate.h"

namespace {

namespace fs = std::filesystem;

class LevelUpdateTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        folder = temp / "level-rewrite";
        // Makes both folder levels in one call. The write helper depends on it, because an
        // ofstream does not create missing folders.
        fs::create_directories(folder / "easy");
    }
    // The stream is a temporary, so the text is flushed and the file closed before the next
    // statement reads it. A failed open goes unreported here and shows up later as a mismatch.
    static void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
    static std::string read(const fs::path& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Gives the names in file order. If the loader returns no value the list is empty, and an
    // entry without a name becomes "?", so both show up as differences when compared.
    static std::vector<std::string> names(const fs::path& path) {
        const std::string text = read(path);
        std::vector<std::string> out;
        const auto entries = LevelLayoutLoader::Instance().loadObstacles(&text, path.string());
        for (const auto& e : entries.value_or(std::vector<LevelLayoutLoader::ObstacleEntry>{}))
            out.push_back(e.name.value_or("?"));
        return out;
    }
    testsupport::TempFolder temp;
    fs::path folder;
};

// The key is x squared plus y squared: side at (3, 0) gives 9 and lands between near at 4 and far
// at 25. The start and end have no position and are held at the two ends, although the start is
// third in the file.
TEST_F(LevelUpdateTest, EntriesAreOrderedByDistanceAndEqualKeysKeepTheirOrder) {
    write(folder / "easy/level-000.json", R"([
      {"name": "far", "pos": {"x": 0, "y": 5, "z": 0}},
      {"name": "near", "pos": {"x": 0, "y": 2, "z": 0}},
      {"name": "start"},
      {"name": "side", "pos": {"x": 3, "y": 0, "z": 0}},
      {"name": "deep", "pos": {"x": 0, "y": 0, "z": 7}},
      {"name": "end"}])");
    write(folder / "level-001.json", R"([{"name": "start"}, {"name": "ring"}])");
    LevelUpdate update;
    update.RecurseDirectoriesAndFindLevelFiles(folder.string());
    ASSERT_EQ(update.levelFiles.size(), 2u);
    EXPECT_EQ(fs::path(update.levelFiles[0]).filename(), "level-001.json")
        << "a folder's files before its folders";
    ASSERT_TRUE(update.Rewrite());
    EXPECT_EQ(names(folder / "easy/level-000.json"),
              (std::vector<std::string>{"start", "deep", "near", "side", "far", "end"}))
        << "keys 0, 4, 9, 25 between the start and the end";
    EXPECT_EQ(names(folder / "level-001.json"), (std::vector<std::string>{"start", "ring"}));
    // Index 0 is level-001.json, which was already in order; index 1 is the file in the subfolder.
    EXPECT_EQ(update.reordered, (std::vector<bool>{false, true}));
    EXPECT_EQ(LevelUpdate::distanceKey(update.levels[0][1]), 0.0f) << "(0, 0, 7) counts x and y only";
}

// The JSON of b.json breaks off after a colon. The whole list has to be read before the first
// write, or a folder could end up half rewritten.
TEST_F(LevelUpdateTest, AFileThatDoesNotReadStopsTheRewriteBeforeAnythingIsWritten) {
    const std::string good = R"([{"name": "b", "pos": {"x": 0, "y": 9, "z": 0}}, {"name": "a"}])";
    write(folder / "a.json", good);
    write(folder / "b.json", R"([{"name": )");
    LevelUpdate update;
    update.RecurseDirectoriesAndFindLevelFiles(folder.string());
    EXPECT_FALSE(update.Rewrite());
    EXPECT_EQ(read(folder / "a.json"), good);
}

TEST_F(LevelUpdateTest, AStackedLevelKeepsItsOrderEvenWithSomeEntriesPlaced) {
    // A multipath level places a few entries beside the path; the stack plays them in file order.
    const std::string stacked = R"([
      {"name": "start"},
      {"name": "far", "pos": {"x": 0, "y": 5, "z": 0}},
      {"name": "ring"},
      {"name": "near", "pos": {"x": 1, "y": 0, "z": 0}},
      {"name": "end"}])";
    write(folder / "stacked.json", stacked);
    LevelUpdate update;
    update.RecurseDirectoriesAndFindLevelFiles(folder.string());
    ASSERT_TRUE(update.Rewrite());
    // By distance near (key 1) would pass far (key 25). The ring has no position though it is
    // neither start nor end, so sorting would lose its place in the stack.
    EXPECT_EQ(names(folder / "stacked.json"),
              (std::vector<std::string>{"start", "far", "ring", "near", "end"}));
    EXPECT_EQ(update.reordered, (std::vector<bool>{false}));
}

TEST_F(LevelUpdateTest, AFileWithASkippedOrHeldEntryIsRefusedAndNothingIsWritten) {
    const std::string placed =
        R"([{"name": "b", "pos": {"x": 0, "y": 9, "z": 0}}, {"name": "a", "pos": {"x": 0, "y": 1, "z": 0}}])";
    // The number in each expected reason is the zero-based index of the bad entry: 1 for the
    // second entry, 0 for the lone entry of the last case.
    const struct {
        const char* what;
        std::string text;
        std::string reason;
    } cases[] = {
        {"a malformed entry", R"([{"name": "start"}, {"name": 5}, {"name": "end"}])", "skips (1)"},
        {"a position past the bounds",
         R"([{"name": "start"}, {"name": "a", "pos": {"x": 5000, "y": 0, "z": 0}}])",
         "held to a level's bounds (1)"},
        {"a scale past the bounds", R"([{"name": "a", "scale": {"x": 50, "y": 1, "z": 1}}])",
         "held to a level's bounds (0)"},
    };
    for (const auto& c : cases) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        write(folder / "a.json", placed);
        write(folder / "b.json", c.text);
        LevelUpdate update;
        update.RecurseDirectoriesAndFindLevelFiles(folder.string());
        EXPECT_FALSE(update.Rewrite()) << c.what;
        EXPECT_EQ(read(folder / "a.json"), placed) << c.what << ": the good file is not written either";
        EXPECT_EQ(read(folder / "b.json"), c.text) << c.what;
        ASSERT_EQ(update.refusals.size(), 2u) << c.what;
        EXPECT_EQ(update.refusals[0], "") << c.what;
        EXPECT_NE(update.refusals[1].find(c.reason), std::string::npos)
            << c.what << ": " << update.refusals[1];
    }
}

TEST_F(LevelUpdateTest, ADryRunNamesTheReorderingAndWritesNothing) {
    const std::string placed =
        R"([{"name": "b", "pos": {"x": 0, "y": 9, "z": 0}}, {"name": "a", "pos": {"x": 0, "y": 1, "z": 0}}])";
    write(folder / "placed.json", placed);
    LevelUpdate update;
    update.dryRun = true;
    update.RecurseDirectoriesAndFindLevelFiles(folder.string());
    EXPECT_TRUE(update.Rewrite());
    // The keys are 81 for b and 1 for a, so a real run would swap them; the result is reported
    // even though nothing is written.
    EXPECT_EQ(update.reordered, (std::vector<bool>{true}));
    EXPECT_EQ(read(folder / "placed.json"), placed);
}

TEST_F(LevelUpdateTest, RewritingAStackedModesShippedLevelsChangesNoEntry) {
    // The classic levels are stacked: a rewrite may change their spelling, never their entries.
    const fs::path shipped = fs::path(engine::Assets::root()) / "levels/classic";
    // Rewrite changes files in place, so it gets a copy and the shipped levels stay as they are.
    fs::copy(shipped, folder / "classic", fs::copy_options::recursive);
    LevelUpdate before;
    before.RecurseDirectoriesAndFindLevelFiles((folder / "classic").string());
    // Without this, an empty folder would let the loops below pass with nothing checked.
    ASSERT_GT(before.levelFiles.size(), 100u);
    std::vector<std::vector<std::string>> order;
    for (const auto& file : before.levelFiles) {
        // Names must be taken before Rewrite touches the files. Levels are stored in the order
        // they are loaded, so before.levels[i] belongs to levelFiles[i].
        order.push_back(names(file));
        ASSERT_TRUE(before.deserializeLevelFile(file));
    }
    LevelUpdate update;
    update.RecurseDirectoriesAndFindLevelFiles((folder / "classic").string());
    ASSERT_TRUE(update.Rewrite());
    LevelUpdate after;
    after.RecurseDirectoriesAndFindLevelFiles((folder / "classic").string());
    ASSERT_EQ(after.levelFiles, before.levelFiles);
    for (size_t i = 0; i < after.levelFiles.size(); ++i) {
        ASSERT_TRUE(after.deserializeLevelFile(after.levelFiles[i]));
        EXPECT_EQ(after.levels[i], before.levels[i]) << after.levelFiles[i];
        EXPECT_EQ(names(after.levelFiles[i]), order[i]) << after.levelFiles[i];
    }
}

TEST_F(LevelUpdateTest, APlacedModesLevelsAreOrderedByDistanceKeepingTheirStartEndAndEntries) {
    // Rebound's levels place every entry, the end at the origin among them.
    fs::copy(fs::path(engine::Assets::root()) / "levels/rebound", folder / "rebound",
             fs::copy_options::recursive);
    LevelUpdate before;
    before.RecurseDirectoriesAndFindLevelFiles((folder / "rebound").string());
    ASSERT_FALSE(before.levelFiles.empty());
    for (const auto& file : before.levelFiles)
        ASSERT_TRUE(before.deserializeLevelFile(file));
    LevelUpdate update;
    update.RecurseDirectoriesAndFindLevelFiles((folder / "rebound").string());
    ASSERT_TRUE(update.Rewrite());
    for (size_t i = 0; i < update.levelFiles.size(); ++i) {
        LevelUpdate after;
        ASSERT_TRUE(after.deserializeLevelFile(update.levelFiles[i]));
        const auto& was = before.levels[i];
        const auto& now = after.levels[0];
        ASSERT_EQ(now.size(), was.size()) << update.levelFiles[i];
        EXPECT_EQ(now.front(), was.front()) << update.levelFiles[i] << ": the start stays first";
        if (was.back().name == "end")
            EXPECT_EQ(now.back(), was.back()) << update.levelFiles[i] << ": the end stays last";
        // Compares neighbours but leaves out the first and last entries, since an end at the
        // origin has key 0 and would break the rising order. With five entries, e is 2 and 3,
        // which compares 1 with 2 and 2 with 3.
        for (size_t e = 2; e + 1 < now.size(); ++e)
            EXPECT_LE(LevelUpdate::distanceKey(now[e - 1]), LevelUpdate::distanceKey(now[e]))
                << update.levelFiles[i];
        // With equal sizes, equal counts show that no entry was lost, altered or doubled, even
        // where a level holds identical entries.
        for (const auto& entry : was)
            EXPECT_EQ(std::count(now.begin(), now.end(), entry), std::count(was.begin(), was.end(), entry))
                << update.levelFiles[i];
    }
}

} // namespace
