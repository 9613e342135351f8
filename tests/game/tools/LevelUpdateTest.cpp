#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/EngineTest.h"
#include "tools/editor/LevelUpdate.h"

namespace {

namespace fs = std::filesystem;

class LevelUpdateTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        folder = temp / "level-rewrite";
        fs::create_directories(folder / "easy");
    }
    static void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
    static std::string read(const fs::path& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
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
              (std::vector<std::string>{"start", "deep", "end", "near", "side", "far"}))
        << "keys 0, 0, 0, 4, 9, 25; the start and the unplaced stay in their order";
    EXPECT_EQ(names(folder / "level-001.json"), (std::vector<std::string>{"start", "ring"}));
    EXPECT_EQ(LevelUpdate::distanceKey(update.levels[0][1]), 0.0f) << "(0, 0, 7) counts x and y only";
}

TEST_F(LevelUpdateTest, AFileThatDoesNotReadStopsTheRewriteBeforeAnythingIsWritten) {
    const std::string good = R"([{"name": "b", "pos": {"x": 0, "y": 9, "z": 0}}, {"name": "a"}])";
    write(folder / "a.json", good);
    write(folder / "b.json", R"([{"name": )");
    LevelUpdate update;
    update.RecurseDirectoriesAndFindLevelFiles(folder.string());
    EXPECT_FALSE(update.Rewrite());
    EXPECT_EQ(read(folder / "a.json"), good);
}

} // namespace
