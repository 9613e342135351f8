#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDataFolder.h"

extern char** environ;

namespace {

// Runs the game executable with the given arguments (and extra environment entries, its error output
// going to `errors` when given) and answers its exit status.
int runGame(std::vector<std::string> args, std::vector<std::string> env = {},
            const std::filesystem::path& errors = {}) {
    args.insert(args.begin(), PRISMHOP_EXECUTABLE);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    for (char** e = environ; *e; ++e)
        envp.push_back(*e);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!errors.empty())
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, PRISMHOP_EXECUTABLE, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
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

// A folder without the game's data gives no black window and no success: the run says where it
// looked and fails.
TEST(CommandLineTest, AFolderWithoutTheGameDataIsNamedAndTheRunFails) {
    testsupport::TempDataFolder folder;
    const std::filesystem::path empty = folder / "no-assets";
    std::filesystem::create_directories(empty);
    const std::filesystem::path errors = folder / "errors.txt";
    EXPECT_EQ(runGame({"--headless", "--frames", "3"}, {"PRISMHOP_ASSETS=" + empty.string()}, errors), 1);
    std::ifstream in(errors);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find(empty.string()), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("PRISMHOP_ASSETS"), std::string::npos) << text.str();
}

} // namespace
