#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TempDataFolder.h"

extern char** environ;

namespace {

// Runs the game executable with the given arguments and answers its exit status.
int runGame(std::vector<std::string> args) {
    args.insert(args.begin(), PRISMHOP_EXECUTABLE);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, PRISMHOP_EXECUTABLE, nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

bool isPng(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    char head[4] = {};
    in.read(head, 4);
    return in.gcount() == 4 && std::string(head, 4) == "\x89PNG";
}

TEST(CommandLineTest, ScreenshotWithoutASceneWritesTheFrameOrFailsAloud) {
    testsupport::TempDataFolder folder;
    struct Case {
        const char* what;
        std::vector<std::string> extra;
        std::string shot;
        int status;
        bool written;
    };
    const std::vector<Case> cases = {
        {"the last frame", {}, (folder / "last.png").string(), 0, true},
        {"a chosen frame", {"--screenshot-at", "2"}, (folder / "second.png").string(), 0, true},
        {"an unwritable path", {}, (folder / "missing" / "shot.png").string(), 1, false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--headless", "--frames", "3", "--screenshot", c.shot};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        EXPECT_EQ(runGame(args), c.status) << c.what;
        EXPECT_EQ(isPng(c.shot), c.written) << c.what;
    }
}

// A logout sends SIGTERM: the run ends as a quit does, through the game's saves, and exits normally.
TEST(CommandLineTest, ASigtermEndsTheRunAsAQuitDoes) {
    testsupport::TempDataFolder folder;
    testsupport::ScopedEnvironment data("PRISMHOP_DATA_DIR", folder.path().c_str());
    int err[2];
    ASSERT_EQ(pipe(err), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    std::vector<std::string> args = {PRISMHOP_EXECUTABLE, "--headless", "--no-draw",       "--frames",
                                     "100000000",         "--mode",     "ClassicChallenge"};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, PRISMHOP_EXECUTABLE, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(err[1]);
    FILE* in = fdopen(err[0], "r");
    ASSERT_NE(in, nullptr);
    std::string log;
    char line[4096];
    // The level has begun (the quit signals are taken from the engine's start on) and runs for ever.
    bool started = false;
    while (!started && std::fgets(line, sizeof line, in)) {
        log += line;
        started = log.find("OnGameStart") != std::string::npos;
    }
    ASSERT_TRUE(started) << log;
    kill(pid, SIGTERM);
    while (std::fgets(line, sizeof line, in))
        log += line;
    std::fclose(in);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself\n" << log;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(log.find("\nran "), std::string::npos) << log;
    EXPECT_TRUE(std::filesystem::exists(folder / "prefs.sqlite3")) << "the preferences were saved";
}

// The game's assets with the first classic level replaced, for runs that play a damaged level.
class AssetsWithLevel {
public:
    AssetsWithLevel(const testsupport::TempDataFolder& folder, const std::string& level)
        : mSource(gameAssets()), mRoot(folder / "assets"), mEnv("PRISMHOP_ASSETS", mRoot.c_str()) {
        std::filesystem::copy(mSource, mRoot, std::filesystem::copy_options::recursive);
        std::ofstream(mRoot / "levels/classic/easy/level-000.json", std::ios::trunc) << level;
    }

private:
    static std::string gameAssets() {
        const char* assets = std::getenv("PRISMHOP_ASSETS");
        return assets ? assets : PRISMHOP_SOURCE_ASSETS;
    }

    // Read before the copy takes the variable's place.
    std::string mSource;
    std::filesystem::path mRoot;
    testsupport::ScopedEnvironment mEnv;
};

// A ring scaled a thousand times once crashed the software renderer, and ten thousand entries never
// left the first frame: the one is played held to a level's bounds, the other refused, and both
// runs draw their frames and end.
TEST(CommandLineTest, ALevelPastAnySensibleSizeIsHeldOrRefusedAndTheRunEnds) {
    std::string many = "[{\"name\": \"start\"}";
    for (int i = 0; i < 10000; ++i)
        many += ", {\"name\": \"ring-4\"}";
    many += "]";
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"a ring scaled 1,000 times",
         R"([{"name": "start"}, {"name": "ring-4", "scale": {"x": 1000, "y": 1000, "z": 1}}, {"name": "end"}])"},
        {"10,000 entries", many},
    };
    for (const auto& [what, level] : cases) {
        SCOPED_TRACE(what);
        testsupport::TempDataFolder folder;
        testsupport::ScopedEnvironment data("PRISMHOP_DATA_DIR", folder.path().c_str());
        AssetsWithLevel assets(folder, level);
        const std::string shot = (folder / "shot.png").string();
        EXPECT_EQ(runGame({"--headless", "--mode", "ClassicChallenge", "--level", "0", "--frames", "20",
                           "--size", "540x960", "--screenshot", shot}),
                  0);
        EXPECT_TRUE(isPng(shot));
    }
}

// A name past what the file system takes once ended in an uncaught error (exit 134), and a folder
// given as the script played nothing without a word: both are refused as usage errors.
TEST(CommandLineTest, ANameThatIsNoSceneOrNoScriptIsRefused) {
    testsupport::TempDataFolder folder;
    const std::vector<std::vector<std::string>> cases = {
        {"--scene", std::string(255, 'a')},
        {"--scene", std::string(5000, 'a')},
        {"--scene", "../scenes/game"},
        {"--input", folder.path().string()},
    };
    for (const auto& extra : cases) {
        std::vector<std::string> args = {"--headless", "--frames", "2", "--no-draw"};
        args.insert(args.end(), extra.begin(), extra.end());
        EXPECT_EQ(runGame(args), 2) << extra[0] << " " << extra[1].substr(0, 40);
    }
}

} // namespace
