#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/SourcePaths.h"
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
        // A hop from the start, a wait for the ring to turn the ball's colour down, then seven quick
        // hops: a star on the way; the ball soon meets another colour.
        std::ofstream script(hops);
        script << "1 tap 0.5 0.5\n";
        for (int i = 0; i < 7; ++i)
            script << 1.75 + 0.25 * i << " tap 0.5 0.5\n";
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

// Every file below a folder with a digest of its contents, to tell whether a run touched it.
std::vector<std::pair<std::string, size_t>> filesBelow(const std::filesystem::path& folder) {
    std::vector<std::pair<std::string, size_t>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            files.emplace_back(std::filesystem::relative(entry.path(), folder).string(),
                               std::hash<std::string>{}(std::string(std::istreambuf_iterator<char>(in), {})));
        }
    std::sort(files.begin(), files.end());
    return files;
}

// A kept run replays on a player's machine as in CI: the player's progress (here the profile one
// run of the same script left, in which the Launch tutorial was seen, so the script's first tap
// fires instead of closing it) is neither read nor changed.
TEST(CommandLineTest, AScriptedRunPlaysOnAFreshProfileAndLeavesThePlayersOwnAlone) {
    testsupport::TempDataFolder folder;
    const auto home = folder / "home";
    const auto profile = home / ".local" / "share" / "prismhop";
    const std::vector<std::string> args = {
        "--headless", "--no-draw",
        "--seed",     "2024",
        "--mode",     "Launch",
        "--tier",     "easy",
        "--level",    "0",
        "--frames",   "3000",
        "--input",    testsupport::fixturesFolder() + "/modes/LAUNCH-finish.input"};
    const std::string completed = "result: completed mode=Launch tier=Easy level=0 score=1";
    const auto out = folder / "out.txt";
    ASSERT_EQ(runGameInto(args, profile, out), 0);
    ASSERT_EQ(lastLine(out), completed);
    const auto before = filesBelow(profile);
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(
        runGame(args,
                {"HOME=" + home.string(), "XDG_DATA_HOME=", "PRISMHOP_DATA_DIR=", "PRISMHOP_AUDIO=silent"},
                {}, out),
        0);
    EXPECT_EQ(lastLine(out), completed);
    EXPECT_EQ(filesBelow(profile), before);

    // Cut short, the run leaves unsaved preferences; they are written before its folder goes.
    auto shortRun = args;
    *std::find(shortRun.begin(), shortRun.end(), "3000") = "200";
    const auto errors = folder / "errors.txt";
    ASSERT_EQ(runGame(shortRun, {"PRISMHOP_DATA_DIR=", "PRISMHOP_AUDIO=silent"}, errors, out), 0);
    EXPECT_EQ(lastLine(out), "result: quit mode=Launch tier=Easy level=0 score=0");
    std::ifstream in(errors);
    const std::string logged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(logged.find("error:"), std::string::npos) << logged;
}

TEST(CommandLineTest, ARunWithoutALevelPrintsNoResult) {
    testsupport::TempDataFolder folder;
    const auto out = folder / "out.txt";
    EXPECT_EQ(runGameInto({"--headless", "--no-draw", "--frames", "3", "--exit-code"}, folder / "data", out),
              0);
    EXPECT_EQ(lastLine(out).rfind("result:", 0), std::string::npos);
}

// --tier counts --level within the tier; a level past the tier's last would have played one of the
// next tier, so it is refused, as are a tier without a mode and a tier the game has no name for.
TEST(CommandLineTest, ATierCountsTheLevelWithinItAndALevelPastItIsRefused) {
    testsupport::TempDataFolder folder;
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string line; // the last line printed, or what the error says
    };
    // Brick: 24 easy levels and 36 medium ones before its 40 hard ones.
    const std::vector<Case> cases = {
        {{"--mode", "Brick", "--tier", "hard", "--level", "2"},
         0,
         "result: quit mode=Brick tier=Hard level=62 score=0"},
        {{"--mode", "Brick", "--tier", "medium", "--level", "0"},
         0,
         "result: quit mode=Brick tier=Medium level=24 score=0"},
        {{"--mode", "Brick", "--tier", "hard", "--level", "40"}, 2, "has 40 Hard levels"},
        {{"--tier", "hard", "--level", "0"}, 2, "--tier needs --mode"},
        {{"--mode", "Brick", "--tier", "expert", "--level", "0"},
         2,
         "--tier takes easy, medium, hard or secret"},
        // A secret level plays whether or not this player has unlocked it: the developers' runs of it.
        {{"--mode", "Valentines", "--tier", "secret", "--level", "0"},
         0,
         "result: quit mode=Valentines tier=Secret level=50 score=0"},
        {{"--mode", "Valentines", "--tier", "secret", "--level", "1"}, 2, "has 1 Secret levels"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--headless", "--no-draw", "--frames", "3"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto out = folder / "out.txt";
        const auto errors = folder / "errors.txt";
        EXPECT_EQ(runGame(args, {"PRISMHOP_DATA_DIR=" + (folder / "data").string(), "PRISMHOP_AUDIO=silent"},
                          errors, out),
                  c.status)
            << c.line;
        if (c.status == 0) {
            EXPECT_EQ(lastLine(out), c.line);
        } else {
            std::ifstream in(errors);
            std::stringstream text;
            text << in.rdbuf();
            EXPECT_NE(text.str().find(c.line), std::string::npos) << text.str();
        }
    }
}

// An endless name that only a level mode has would have played classic rings: the run is refused
// and says which endless modes there are, while one that plays starts its run.
TEST(CommandLineTest, AnEndlessModeWithoutEndlessPlayIsRefused) {
    testsupport::TempDataFolder folder;
    struct Case {
        const char* mode;
        int status;
    };
    const std::vector<Case> cases = {
        {"WorldCupEndless", 2}, {"ValentinesEndless", 2}, {"BrickEndless", 2},
        {"Brick2Endless", 2},   {"ReboundEndless", 2},    {"StarEndless", 0},
    };
    for (const auto& c : cases) {
        const std::filesystem::path errors = folder / "errors.txt";
        EXPECT_EQ(runGame({"--headless", "--no-draw", "--mode", c.mode, "--frames", "3"},
                          {"PRISMHOP_DATA_DIR=" + (folder / "data").string(), "PRISMHOP_AUDIO=silent"},
                          errors),
                  c.status)
            << c.mode;
        std::ifstream in(errors);
        std::stringstream text;
        text << in.rdbuf();
        const bool named = text.str().find("has no endless play") != std::string::npos &&
                           text.str().find("ClassicEndless") != std::string::npos;
        EXPECT_EQ(named, c.status == 2) << c.mode << ": " << text.str();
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
    static constexpr const char* kFirstClassicLevel = "levels/classic/easy/level-000.json";

    AssetsWithLevel(const testsupport::TempDataFolder& folder, const std::string& level,
                    const std::string& file = kFirstClassicLevel)
        : mSource(gameAssets()), mRoot(folder / "assets"), mEnv("PRISMHOP_ASSETS", mRoot.c_str()) {
        std::filesystem::copy(mSource, mRoot, std::filesystem::copy_options::recursive);
        replace(level, file);
    }

    // Puts another text in the file's place, for the next run.
    void replace(const std::string& level, const std::string& file = kFirstClassicLevel) {
        std::ofstream(mRoot / file, std::ios::trunc) << level;
    }

private:
    static std::string gameAssets() {
        const char* assets = std::getenv("PRISMHOP_ASSETS");
        return assets ? assets : testsupport::sourceAssetsFolder().c_str();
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

std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Level files that would place nothing, or nothing to begin or win at, once played as an empty level
// with nothing in the log: each is named with its entry and the level goes back to the grid, as an
// unreadable file does. An entry without a name alone is named and skipped, and the level plays.
TEST(CommandLineTest, ALevelThatWouldPlayEmptyIsNamedAndLeft) {
    const std::string file = "Level file levels/classic/easy/level-000.json";
    const std::string back = file + " cannot be played; back to the level grid";
    struct Case {
        const char* what;
        const char* level;
        std::string said;
        bool played;
    };
    const std::vector<Case> cases = {
        {"no entries", "[]", file + " holds no entries, so it is not played", false},
        {"no entry with a name", R"([{"Name": "start"}, {"Name": "ring-4"}, {"Name": "end"}])",
         file + ": none of its entries places an item (entries 0 to 2 were skipped)", false},
        {"no start", R"([{"name": "ring-4"}, {"name": "end"}])",
         file + ": no entry places the level's start (entry 0 (\"ring-4\") is none)", false},
        {"no end", R"([{"name": "start"}, {"name": "ring-4"}])",
         file + ": no entry places the level's end (entry 1 (\"ring-4\") is none)", false},
        {"one entry without a name",
         R"([{"name": "start"}, {"size": 3}, {"name": "ring-4"}, {"name": "end"}])",
         file + ": entry 1 has no \"name\"; the entry is skipped", true},
    };
    testsupport::TempDataFolder folder;
    AssetsWithLevel assets(folder, "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        assets.replace(c.level);
        std::filesystem::remove_all(folder / "data");
        const auto out = folder / "out.txt";
        const auto errors = folder / "errors.txt";
        EXPECT_EQ(runGame({"--headless", "--no-draw", "--mode", "ClassicChallenge", "--level", "0",
                           "--frames", "30"},
                          {"PRISMHOP_DATA_DIR=" + (folder / "data").string(), "PRISMHOP_AUDIO=silent"},
                          errors, out),
                  0);
        const std::string text = readAll(out) + readAll(errors);
        EXPECT_NE(text.find(c.said), std::string::npos) << text;
        EXPECT_EQ(text.find(back) == std::string::npos, c.played) << text;
    }
}

// The play-tester's verdict is the run's exit status: a clean pass 0, a problem 1, and a pass that
// never reached its report (its frames ran out) fails as well, saying how far it came. The one-level
// debug mode keeps each pass short.
TEST(CommandLineTest, APlayTestExitsOnItsVerdictAndAPassCutShortFails) {
    struct Case {
        const char* what;
        std::vector<std::string> extra;
        // The text put in place of the mode's one level file, if any.
        const char* level;
        int status;
        std::string said;
    };
    const std::vector<Case> cases = {
        {"a clean pass", {}, nullptr, 0, "Ricochet: No problems were encountered in this mode."},
        {"a level file that is no JSON",
         {},
         "[{\"name\": ",
         1,
         "Hard-1: Level file levels/ricochet/hard/level-000.json does not parse"},
        {"a level file without its start",
         {},
         R"([{"name": "brick-4"}])",
         1,
         "Hard-1: Level file levels/ricochet/hard/level-000.json: no entry places the level's start"},
        {"its frames run out",
         {"--frames", "120"},
         nullptr,
         4,
         "0 of 1 passes reported; cut short in Ricochet Hard-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDataFolder folder;
        std::optional<AssetsWithLevel> assets;
        if (c.level)
            assets.emplace(folder, c.level, "levels/ricochet/hard/level-000.json");
        std::vector<std::string> args = {"--headless", "--no-draw", "--sandbox", "--autotest", "Ricochet"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const auto out = folder / "out.txt";
        const auto errors = folder / "errors.txt";
        EXPECT_EQ(runGame(args, {"PRISMHOP_DATA_DIR=" + (folder / "data").string(), "PRISMHOP_AUDIO=silent"},
                          errors, out),
                  c.status);
        const std::string text = readAll(out) + readAll(errors);
        EXPECT_NE(text.find(c.said), std::string::npos) << text;
    }
}

// The blind check fails naming a level that steady taps finish, passes the first level as shipped,
// and fails as well when it is cut short before its end.
TEST(CommandLineTest, TheBlindCheckNamesALevelWonWithoutPlay) {
    struct Case {
        const char* what;
        std::optional<std::string> level;
        std::vector<std::string> extra;
        int status;
        std::string said;
    };
    const std::vector<Case> cases = {
        {"the shipped level", std::nullopt, {}, 0, "blind check: 1 levels played, 0 won"},
        {"a level of a start and an end",
         R"([{"name": "start"}, {"name": "end"}])",
         {"--blind-inputs", "none,tap-8"},
         1,
         "blind check: ClassicChallenge Easy 0: completed under taps every 8 frames"},
        {"its frames run out",
         std::nullopt,
         {"--frames", "30"},
         4,
         "blind check was cut short after 30 frames"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDataFolder folder;
        std::optional<AssetsWithLevel> assets;
        if (c.level)
            assets.emplace(folder, *c.level);
        std::vector<std::string> args = {"--headless",       "--no-draw", "--blind-check",
                                         "ClassicChallenge", "--level",   "0"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const auto out = folder / "out.txt";
        const auto errors = folder / "errors.txt";
        EXPECT_EQ(runGame(args, {"PRISMHOP_DATA_DIR=" + (folder / "data").string(), "PRISMHOP_AUDIO=silent"},
                          errors, out),
                  c.status);
        const std::string text = readAll(out) + readAll(errors);
        EXPECT_NE(text.find(c.said), std::string::npos) << text;
    }
}

// A fresh player has not unlocked a mode's secret level, but the blind check plays it all the same
// (Valentines' fifty-first level is its secret one).
TEST(CommandLineTest, TheBlindCheckPlaysTheSecretLevelsAFreshPlayerHasNotUnlocked) {
    testsupport::TempDataFolder folder;
    const auto out = folder / "out.txt";
    const auto errors = folder / "errors.txt";
    EXPECT_EQ(runGame({"--headless", "--no-draw", "--blind-check", "Valentines", "--level", "50",
                       "--blind-inputs", "none"},
                      {"PRISMHOP_DATA_DIR=" + (folder / "data").string(), "PRISMHOP_AUDIO=silent"}, errors,
                      out),
              0);
    const std::string text = readAll(out) + readAll(errors);
    EXPECT_NE(text.find("blind check: 1 levels played, 0 won"), std::string::npos) << text;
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

// A player's terminal holds what the game tells them, not the developers' notes: the home screen of
// a fresh start and the test scene opened by name print none of these lines at the default log level.
TEST(CommandLineTest, ADefaultRunPrintsNoDevelopersLines) {
    const std::vector<std::vector<std::string>> runs = {
        {"--headless", "--no-draw", "--frames", "400"},
        {"--headless", "--no-draw", "--frames", "60", "--sandbox", "--scene", "hopPhysicsTestScene"},
    };
    const std::vector<std::string> notes = {
        "CustomDebug::", "::FETCH DATA ASYNC::", "No level found for mode", "Fetch failed for unknown reason",
        "Unable to load mode controller"};
    for (const auto& args : runs) {
        testsupport::TempDataFolder folder;
        const auto errors = folder / "errors.txt", out = folder / "out.txt";
        ASSERT_EQ(runGame(args,
                          {"PRISMHOP_DATA_DIR=" + (folder / "data").string(), "PRISMHOP_AUDIO=silent",
                           "PRISMHOP_OFFLINE=1", "PRISMHOP_BACKEND_URL=http://127.0.0.1:9"},
                          errors, out),
                  0);
        for (const auto& file : {errors, out}) {
            std::ifstream in(file);
            std::string line;
            while (std::getline(in, line))
                for (const std::string& note : notes)
                    EXPECT_EQ(line.find(note), std::string::npos) << args.back() << ": " << line;
        }
    }
}

} // namespace

// The game's own services are the backend server's: without an account signed in, its silent
// sign-in fails at once, where the in-process stand-in would have let it in (a developers' line, so
// read with --verbose).
TEST(CommandLineTest, TheGameServicesAreTheBackendServers) {
    testsupport::TempDataFolder folder;
    const auto errors = folder / "errors.txt";
    EXPECT_EQ(runGame({"--headless", "--no-draw", "--frames", "30", "--scene", "hopStatsScene", "--verbose"},
                      {"PRISMHOP_DATA_DIR=" + (folder / "data").string(), "PRISMHOP_AUDIO=silent"}, errors),
              0);
    std::ifstream in(errors);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("Game Services: sign in failed"), std::string::npos) << log;
    EXPECT_EQ(log.find("LocalGameServices:"), std::string::npos) << "the stand-in was asked";
}
