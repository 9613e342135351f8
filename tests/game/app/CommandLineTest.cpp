#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <string_view>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDataFolder.h"

extern char** environ;

namespace {

// Runs the game executable with the given arguments and extra environment entries (each replacing
// the inherited one of its name), its error output going to `errors` and its standard output to
// `out` when given; answers its exit status.
int runGame(std::vector<std::string> args, std::vector<std::string> env = {},
            const std::filesystem::path& errors = {}, const std::filesystem::path& out = {}) {
    args.insert(args.begin(), PRISMHOP_EXECUTABLE);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const size_t given = env.size();
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        const bool replaced = std::any_of(env.begin(), env.begin() + given, [&](const std::string& g) {
            return entry.substr(0, entry.find('=') + 1) == std::string_view(g).substr(0, g.find('=') + 1);
        });
        if (!replaced)
            env.emplace_back(*e);
    }
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!errors.empty())
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!out.empty())
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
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

// Runs the game with its data in `data`, silent, its standard output into `out`.
int runGameInto(std::vector<std::string> args, const std::filesystem::path& data,
                const std::filesystem::path& out) {
    return runGame(std::move(args), {"PRISMHOP_DATA_DIR=" + data.string(), "PRISMHOP_AUDIO=silent"}, {}, out);
}

std::string lastLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty())
            last = line;
    return last;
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

TEST(CommandLineTest, AHeadlessLevelEndsOnItsResultAndFailsWithAnExitCodeWhenAsked) {
    testsupport::TempDataFolder folder;
    const std::string hops = (folder / "hops.input").string();
    {
        // Eight quick hops from the start, a star on the way; the ball soon meets another colour.
        std::ofstream script(hops);
        for (int i = 0; i < 8; ++i)
            script << 1.0 + 0.25 * i << " tap 0.5 0.5\n";
    }
    struct Case {
        const char* what;
        std::vector<std::string> extra;
        int status;
        std::string line;
    };
    const std::string where = " mode=ClassicChallenge tier=Easy level=0";
    const std::vector<Case> cases = {
        {"no tap: still waiting", {}, 0, "result: quit" + where + " score=0"},
        {"no tap, with the exit code", {"--exit-code"}, 0, "result: quit" + where + " score=0"},
        {"hops into an obstacle", {"--input", hops}, 0, "result: failed" + where + " score=1"},
        {"hops into an obstacle, with the exit code",
         {"--input", hops, "--exit-code"},
         3,
         "result: failed" + where + " score=1"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--headless", "--no-draw", "--mode",   "ClassicChallenge",
                                         "--level",    "0",         "--frames", "600"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const auto out = folder / "out.txt";
        EXPECT_EQ(runGameInto(args, folder / "data", out), c.status) << c.what;
        EXPECT_EQ(lastLine(out), c.line) << c.what;
    }
}

TEST(CommandLineTest, ARunWithoutALevelPrintsNoResult) {
    testsupport::TempDataFolder folder;
    const auto out = folder / "out.txt";
    EXPECT_EQ(runGameInto({"--headless", "--no-draw", "--frames", "3", "--exit-code"}, folder / "data", out),
              0);
    EXPECT_EQ(lastLine(out).rfind("result:", 0), std::string::npos);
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
