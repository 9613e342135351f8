#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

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

} // namespace
