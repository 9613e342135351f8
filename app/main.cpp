/*
 * Runs the game from the command line, from argument parsing to exit status. The arguments become
 * an Options value, which decides where saves go, whether a window or an offscreen target is
 * opened, which scene and level come first, and whether a tester or check drives the play. One
 * loop then advances the engine frame by frame until a frame count, a finished check or a quit
 * request ends it. Setup order matters: the data folder is chosen before the engine starts, and
 * the level is written into AppModel before its scene loads. After the loop, results are gathered
 * before shutdown and turned into the exit status.
 */
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine/backend/Services.h"
#include "engine/backend/WebGameServices.h"
#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderSystem.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/SaveWriter.h"
#include "framework/AppModel.h"
#include "framework/AppModelData.h"
#include "framework/RandomModel.h"
#include "play/GameControllerPrismhop.h"
#include "play/RunResult.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/SettingsModel.h"
#include "tools/debug/AutoTestSession.h"
#include "tools/debug/BlindInputCheck.h"
#include "tools/debug/FrameProfileWriter.h"

namespace {

// Applies only when --frames is absent and neither check runs; without it a headless run would go
// on until something asked to quit.
constexpr int kDefaultHeadlessFrames = 600;
// Serves twice: as the scene loaded when nothing else is asked for, and, as
// scenes/hopSplashScene.json, as the file whose presence shows that the assets folder was found.
constexpr const char* kFirstScene = "hopSplashScene";

// What the command line asked for. Defaults double as "not given" marks: -1 for frame numbers, 0
// for the size, empty for strings. parseArgs fills it, and main later changes only scene, to send
// a chosen level into the game scene.
struct Options {
    bool headless = false;
    // Negative means no count was given. 0 is a real count: the loop then runs no frame.
    int frames = -1;
    std::string scene;
    std::string screenshot;
    int screenshotAt = -1;
    std::string input;
    // Width and height are accepted only as a pair, so main tests the width alone to learn whether
    // --size was given.
    int width = 0;
    int height = 0;
    std::string mode;
    int level = 0;
    // Tells --level 0 from no --level, since both leave level at 0.
    bool levelGiven = false;
    // With --tier, the level is counted within that tier.
    std::optional<GameModeModelTypes::LevelDifficulty> tier;
    bool noDraw = false;
    bool exitCode = false;
    // Optional because every int32_t value is a usable seed, which leaves none to mean "not
    // given".
    std::optional<int32_t> seed;
    std::string autotest;
    int autotestLevels = 0;
    std::string blindCheck;
    std::string blindInputs = "all";
    bool idleCheck = false;
    std::string profile;
    bool sandbox = false;
    bool debugConsole = false;
};

// Goes to stdout for --help and to stderr after an unknown option. An option added to parseArgs
// needs its line here too, as the text is written by hand.
const char* kUsage =
    "usage: prismhop [--headless] [--frames N] [--scene NAME] [--screenshot PATH [--screenshot-at FRAME]]\n"
    "                [--input SCRIPT] [--size WxH] [--mode NAME [--tier T] [--level N]]\n"
    "                [--no-draw] [--seed N] [--exit-code] [--sandbox] [--debug-console]\n"
    "                [--autotest MODE [--autotest-levels N]]\n"
    "                [--blind-check MODE [--blind-inputs LIST | --idle]] [--verbose]\n"
    "  --headless        no window: offscreen software drawing with a fixed frame time\n"
    "  --frames N        run N frames, then exit (headless runs default to 600)\n"
    "  --scene NAME      load assets/scenes/NAME.json (or a registered scene) first\n"
    "  --screenshot PATH write a PNG of a drawn frame: the last one, or FRAME (1 = the first)\n"
    "  --input SCRIPT    play timed taps, holds, drags, held fingers that move and lift, and keys\n"
    "                    from a script file (the format: engine/input/InputScript.h); like the checks,\n"
    "                    on a fresh profile of its own unless PRISMHOP_DATA_DIR names one\n"
    "  --size WxH        the target in pixels (headless) or the window in points\n"
    "  --mode NAME       start in a level of this game mode (ClassicChallenge, ClassicEndless, ...)\n"
    "  --level N         the mode's level, counted from 0 across its tiers (a classic one without --mode)\n"
    "  --tier T          with --mode: count --level within the tier (easy, medium, hard, secret)\n"
    "  --no-draw         draw nothing (but a requested screenshot) for fast headless runs\n"
    "  --seed N          seed the game's random numbers (headless and scripted runs use 0 unless told)\n"
    "  --autotest MODE   play every level of the mode (or of every mode: all) and report what it logged\n"
    "  --autotest-levels N  play only the first N levels of each tier (generated tiers in a copy)\n"
    "  --blind-check MODE play every level of the mode (or all; only --level N when given) with inputs\n"
    "                    that take no aim; fails naming each level they complete\n"
    "  --blind-inputs LIST the blind inputs, comma-separated (none, hold-left, hold-centre, hold-right,\n"
    "                    tap-8, tap-20), or all\n"
    "  --idle            with --blind-check: leave the mode's first level and its endless run a minute\n"
    "                    without input; fails when anything dies, scores or is picked up\n"
    "  --profile FILE    write the frame probes' figures of every frame as CSV\n"
    "  --exit-code       exit with 3 when the level last played was failed\n"
    "  --sandbox         run as a sandbox build: the debug features (test scene, send-log button,\n"
    "                    debug settings panel, hidden debug access, on-screen log) are allowed\n"
    "  --debug-console   --sandbox with the on-screen log's LOG button shown\n"
    "  --verbose         print the developers' debug lines too (as PRISMHOP_LOG=debug does)\n";

// Exit statuses: 1 a screenshot or profile could not be written, or a check (--autotest,
// --blind-check) found a problem; 2 bad arguments; 3 a failed level (--exit-code); 4 a check was cut
// short before its report.
constexpr int kExitFailedLevel = 3;
// Takes precedence over the other failure statuses, since a check that did not finish has no
// verdict to give.
constexpr int kExitCutShort = 4;

// Reads a whole decimal number from min to 100000000 and leaves out untouched on failure. The end
// pointer rejects text without digits and trailing characters, so "12" passes and "12x" does not.
// A number too big for long is clamped by strtol and then fails the upper limit, and that limit
// fits an int, so the cast loses nothing.
bool parseCount(const char* v, int& out, int min) {
    char* end = nullptr;
    long n = std::strtol(v, &end, 10);
    if (end == v || *end != '\0' || n < min || n > 100000000)
        return false;
    out = static_cast<int>(n);
    return true;
}

// Reads the arguments from left to right, a repeated option replacing its earlier value, and
// returns false once it has printed the reason to stderr. Rules about combinations wait until
// after the loop, so the order in which options are typed does not affect them.
bool parseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Hands out the argument after the current option and moves i onto it, so the loop does
        // not read the value as an option itself. Null means the arguments ran out and the message
        // is already printed; callers just return false.
        auto next = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "prismhop: %s needs a value\n", what);
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            const char* v = next("--frames");
            if (!v)
                return false;
            if (!parseCount(v, o.frames, 0)) {
                std::fprintf(stderr, "prismhop: --frames takes a whole number\n");
                return false;
            }
        } else if (a == "--scene") {
            const char* v = next("--scene");
            if (!v)
                return false;
            o.scene = v;
        } else if (a == "--screenshot") {
            const char* v = next("--screenshot");
            if (!v)
                return false;
            o.screenshot = v;
        } else if (a == "--screenshot-at") {
            const char* v = next("--screenshot-at");
            if (!v)
                return false;
            if (!parseCount(v, o.screenshotAt, 1)) {
                std::fprintf(stderr, "prismhop: --screenshot-at takes a frame number from 1\n");
                return false;
            }
        } else if (a == "--input") {
            const char* v = next("--input");
            if (!v)
                return false;
            o.input = v;
        } else if (a == "--size") {
            const char* v = next("--size");
            if (!v)
                return false;
            // Both numbers must be read before either is compared. "540x960" gives 540 and 960;
            // each side has to lie between 16 and 8192.
            if (std::sscanf(v, "%dx%d", &o.width, &o.height) != 2 || o.width < 16 || o.height < 16 ||
                o.width > 8192 || o.height > 8192) {
                std::fprintf(stderr, "prismhop: --size takes WIDTHxHEIGHT, e.g. 540x960\n");
                return false;
            }
        } else if (a == "--mode") {
            const char* v = next("--mode");
            if (!v)
                return false;
            o.mode = v;
        } else if (a == "--level") {
            const char* v = next("--level");
            if (!v)
                return false;
            o.levelGiven = true;
            if (!parseCount(v, o.level, 0)) {
                std::fprintf(stderr, "prismhop: --level takes a whole number from 0\n");
                return false;
            }
        } else if (a == "--tier") {
            const char* v = next("--tier");
            if (!v)
                return false;
            const std::string t = v;
            if (t == "easy" || t == "Easy")
                o.tier = GameModeModelTypes::LevelDifficulty::Easy;
            else if (t == "medium" || t == "Medium")
                o.tier = GameModeModelTypes::LevelDifficulty::Medium;
            else if (t == "hard" || t == "Hard")
                o.tier = GameModeModelTypes::LevelDifficulty::Hard;
            else if (t == "secret" || t == "Secret")
                o.tier = GameModeModelTypes::LevelDifficulty::Secret;
            else {
                std::fprintf(stderr, "prismhop: --tier takes easy, medium, hard or secret\n");
                return false;
            }
        } else if (a == "--seed") {
            const char* v = next("--seed");
            if (!v)
                return false;
            char* end = nullptr;
            const long long n = std::strtoll(v, &end, 10);
            // The range spans signed and unsigned 32-bit numbers, so a seed can be given in either
            // notation. strtoll clamps larger input to the ends of long long, which lie outside
            // the range and are refused as well.
            if (end == v || *end != '\0' || n < INT32_MIN || n > UINT32_MAX) {
                std::fprintf(stderr, "prismhop: --seed takes a whole number\n");
                return false;
            }
            // Going through uint32_t keeps the low 32 bits: 4294967295 and -1 both become the seed
            // -1.
            o.seed = static_cast<int32_t>(static_cast<uint32_t>(n));
        } else if (a == "--autotest") {
            const char* v = next("--autotest");
            if (!v)
                return false;
            o.autotest = v;
        } else if (a == "--autotest-levels") {
            const char* v = next("--autotest-levels");
            if (!v)
                return false;
            if (!parseCount(v, o.autotestLevels, 1)) {
                std::fprintf(stderr, "prismhop: --autotest-levels takes a whole number from 1\n");
                return false;
            }
        } else if (a == "--blind-check") {
            const char* v = next("--blind-check");
            if (!v)
                return false;
            o.blindCheck = v;
        } else if (a == "--blind-inputs") {
            const char* v = next("--blind-inputs");
            if (!v)
                return false;
            o.blindInputs = v;
        } else if (a == "--idle") {
            o.idleCheck = true;
        } else if (a == "--profile") {
            const char* v = next("--profile");
            if (!v)
                return false;
            o.profile = v;
        } else if (a == "--no-draw") {
            o.noDraw = true;
        } else if (a == "--exit-code") {
            o.exitCode = true;
        } else if (a == "--sandbox") {
            o.sandbox = true;
        } else if (a == "--debug-console") {
            o.sandbox = o.debugConsole = true;
        } else if (a == "--verbose") {
            // Takes effect at once instead of going through Options, so debug lines are already on
            // while the engine starts.
            engine::Log::setVerbose(true);
        } else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            // Leaves during parsing, before a data folder or the engine exists, so there is
            // nothing to undo. Arguments after --help are not looked at.
            std::exit(0);
        } else {
            std::fprintf(stderr, "prismhop: unknown option %s\n%s", a.c_str(), kUsage);
            return false;
        }
    }
    // main sets up a mode's level only while scene is empty; with both given, the mode would be
    // passed over without a word.
    if (!o.mode.empty() && !o.scene.empty()) {
        std::fprintf(stderr, "prismhop: --mode plays the game scene; leave out --scene\n");
        return false;
    }
    // Tests levelGiven and not level, so that --level 0 is refused too.
    if (!o.autotest.empty() && (!o.mode.empty() || o.levelGiven)) {
        std::fprintf(stderr, "prismhop: --autotest plays every level itself; leave out --mode and --level\n");
        return false;
    }
    // --level is missing from this list on purpose: the blind check takes it and plays just that
    // level.
    if (!o.blindCheck.empty() && (!o.mode.empty() || !o.autotest.empty() || !o.input.empty())) {
        std::fprintf(stderr,
                     "prismhop: --blind-check plays the levels with its own inputs; leave out --mode, "
                     "--autotest and --input\n");
        return false;
    }
    // --level alone falls back to the classic mode, but a tier has to come with its mode named.
    if (o.tier && o.mode.empty()) {
        std::fprintf(stderr, "prismhop: --tier needs --mode NAME\n");
        return false;
    }
    if (o.idleCheck && o.blindCheck.empty()) {
        std::fprintf(stderr, "prismhop: --idle needs --blind-check MODE\n");
        return false;
    }
    // --screenshot-at accepts numbers from 1, so a value above 0 means it was given.
    if (o.screenshotAt > 0 && o.screenshot.empty()) {
        std::fprintf(stderr, "prismhop: --screenshot-at needs --screenshot PATH\n");
        return false;
    }
    return true;
}

// A scripted run (an input script or a check) plays the same on every machine whatever its player
// has done: unless PRISMHOP_DATA_DIR names a folder, its saves go to a fresh folder of its own,
// removed when the run ends, and the player's own progress is neither read nor touched.
class ScriptedRunData {
public:
    // Makes the folder and points the engine's data folder at it. In the other cases, a named
    // folder, an ordinary run or a failed mkdtemp, mFolder stays empty, and the destructor takes
    // that as nothing to remove.
    explicit ScriptedRunData(const Options& o) {
        const char* named = std::getenv("PRISMHOP_DATA_DIR");
        // An empty PRISMHOP_DATA_DIR counts as not set.
        if ((named && *named) || (o.input.empty() && o.blindCheck.empty() && o.autotest.empty()))
            return;
        std::string pattern = (std::filesystem::temp_directory_path() / "prismhop-run-XXXXXX").string();
        // mkdtemp replaces the six X's in the buffer it is given and creates the folder under that
        // name, hence the writable string. Runs at the same time therefore get folders of their
        // own.
        if (!::mkdtemp(pattern.data())) {
            std::fprintf(stderr,
                         "prismhop: no fresh data folder for the scripted run (%s); it uses the "
                         "player's own\n",
                         std::strerror(errno));
            // mFolder is assigned only after success, so the destructor cannot delete the player's
            // folder after this fallback.
            return;
        }
        mFolder = pattern;
        engine::DataFolder::setOverride(mFolder);
    }
    ~ScriptedRunData() {
        if (mFolder.empty())
            return;
        // The preferences keep their file open and write their last changes when closed; both
        // happen here, before the folder goes, not at exit into a file already unlinked.
        engine::Preferences::close();
        engine::SaveWriter::flush();
        // The override ends after the pending writes and before the folder is deleted, so no later
        // lookup is sent to a path that is gone.
        engine::DataFolder::clearOverride();
        std::error_code ec;
        // With an error_code, a failed removal is reported in ec instead of thrown; an exception
        // leaving a destructor would end the program. A folder that cannot be removed is left
        // behind.
        std::filesystem::remove_all(mFolder, ec);
    }
    // A copy would hold the same path, and whichever object went first would delete the folder
    // under the other.
    ScriptedRunData(const ScriptedRunData&) = delete;
    ScriptedRunData& operator=(const ScriptedRunData&) = delete;

private:
    // The folder this object made and must remove; empty when it made none.
    std::filesystem::path mFolder;
};

} // namespace

// Works in fixed stages: options, data folder, graphics, engine, first scene, checks, frame loop,
// results, shutdown. Unusable arguments return 2 at the stage that finds them, some only after the
// engine is up, because mode, level and scene names can be checked only then.
int main(int argc, char** argv) {
    Options options;
    if (!parseArgs(argc, argv, options))
        return 2;
    // Must stand before anything that reads saved data, such as SettingsModel below. As an early
    // local it is also destroyed late: after the tester, the check and the profile writer, and
    // after the final quit and shutdown.
    const ScriptedRunData scriptedData(options);

    engine::GraphicsOptions g;
    g.headless = options.headless;
    if (options.width > 0) {
        g.width = options.width;
        g.height = options.height;
    } else if (!options.headless) {
        g.width = g.height = 0;
    }
    if (!engine::Graphics::open(g) && !options.headless)
        std::fprintf(stderr, "prismhop: no window could be opened, so the game runs headless instead\n");
    if (!engine::Graphics::isOpen())
        std::fprintf(stderr, "prismhop: nothing can be drawn on this machine\n");
    // Asks what was really opened, not what was requested. A window run that fell back to headless
    // therefore gets the fixed frame time and the default frame count as well.
    bool headless = engine::Graphics::isHeadless();
    // A player's game differs each time; a headless or scripted run repeats itself exactly.
    if (options.seed)
        RandomModel::setRunSeed(*options.seed);
    else if (!headless && options.input.empty())
        RandomModel::setRunSeed(static_cast<int32_t>(std::random_device{}()));
    engine::Application::init({.headless = headless});
    // The player's game services, dependency check and remote configuration are the backend
    // server's; the stand-ins serve only the tests.
    engine::backend::Services::setGameServices(&engine::backend::Services::webGameServices());
    engine::backend::Services::setBackendDependencies(&engine::backend::Services::webBackendDependencies());
    engine::backend::Services::setRemoteConfig(&engine::backend::Services::webRemoteConfig());
    // Set up before any scene loads; its line and outcome are read once the loop has ended.
    RunResult::watch();
    if (options.sandbox)
        AppModelData::Instance().setEnvironment(AppModelData::Environment::Sandbox);
    // For this run only: the stored setting is left as it was.
    if (options.debugConsole)
        SettingsModel::Instance().debugConsoleEnabled = true;

    // Without its data the game has nothing to show: say where it looked and stop, rather than open a
    // black window.
    const std::string firstScene = std::string("scenes/") + kFirstScene + ".json";
    // Checked whichever scene was asked for, since this one file stands for the whole assets
    // folder.
    if (!engine::Assets::exists(firstScene)) {
        const std::string message = "the game data was not found: " + engine::Assets::root() + " holds no " +
                                    firstScene + " (set PRISMHOP_ASSETS to the game's assets folder)";
        std::fprintf(stderr, "prismhop: %s\n", message.c_str());
        engine::Graphics::showError("Prismhop cannot start", "The " + message + ".");
        engine::Application::shutdown();
        engine::Graphics::close();
        return 1;
    }

    if (!options.input.empty()) {
        std::string error;
        auto script = engine::InputScript::load(options.input, error);
        if (!script) {
            std::fprintf(stderr, "prismhop: %s\n", error.c_str());
            return 2;
        }
        // In place before the first scene loads and the first frame runs, so the script's timing
        // covers the run from its start.
        engine::Input::playScript(std::move(*script));
    }
    // Picks one of four starts: a level of a mode, a scene by name, the splash, or, for a blind
    // check without --scene, no scene at all. The first two both end in options.scene and share
    // the load below.
    if (options.scene.empty() && options.blindCheck.empty() &&
        (!options.mode.empty() || options.levelGiven)) {
        // Straight into a level of the mode (the classic one when only a level is given).
        AppModel::Mode mode = AppModel::Mode::ClassicChallenge;
        // An empty name skips the lookup and keeps ClassicChallenge, which is how --level alone
        // gets its mode.
        if (!options.mode.empty() && !enumFromName(options.mode, mode)) {
            std::fprintf(stderr, "prismhop: no mode \"%s\"\n", options.mode.c_str());
            return 2;
        }
        // Without a mode controller for it, the game scene would quietly play classic rings instead.
        if (GameModeModel::isEndless(mode) && !GameControllerPrismhop::playsMode(mode)) {
            // The list is built from the modes the controller says it plays, so the message
            // follows the code when a mode is added.
            std::string played;
            for (AppModel::Mode endless : AppModel::allEndlessModes())
                if (GameControllerPrismhop::playsMode(endless))
                    played += (played.empty() ? "" : ", ") + AppModel::ModeEnumName(endless);
            std::fprintf(stderr, "prismhop: mode \"%s\" has no endless play; the endless modes are %s\n",
                         options.mode.c_str(), played.c_str());
            return 2;
        }
        AppModel::ActiveMode(mode);
        if (options.tier) {
            // A level past the tier's last would quietly play one of the next tier.
            const int count = GameModeModel::getShippedLevelsForGroup(mode, *options.tier);
            // Levels count from 0: in a tier of 20, --level 19 is the last one accepted. Without
            // --level the value is 0, so a tier with no levels is refused here too.
            if (options.level >= count) {
                std::fprintf(stderr, "prismhop: mode \"%s\" has %d %s levels\n", options.mode.c_str(), count,
                             GameModeModelTypes::difficultyName(*options.tier).c_str());
                return 2;
            }
            AppModel::ActiveDifficulty = *options.tier;
            AppModel::ActiveLevel = options.level;
            AppModel::ActiveDisplayLevel = GameModeModel::getDisplayLevel(mode, *options.tier, options.level);
        } else {
            // Without --tier the number runs across the tiers and is split into a tier and a level
            // within it. If the first tier had 20 levels, --level 23 would be level 3 of the
            // second, while the display level stays 23.
            int tierLevel = options.level;
            AppModel::ActiveDifficulty = GameModeModel::getTierLevel(mode, options.level, tierLevel);
            AppModel::ActiveLevel = tierLevel;
            AppModel::ActiveDisplayLevel = options.level;
        }
        // Comes last so that it overrides whatever --tier and --level chose above: an endless mode
        // has its own difficulty and starts at 0.
        if (GameModeModel::isEndless(mode)) {
            AppModel::ActiveDifficulty = GameModeModel::LevelDifficulty::Endless;
            AppModel::ActiveLevel = 0;
            AppModel::ActiveDisplayLevel = 0;
        }
        // Sends the level through the same existence check and load as a scene named on the
        // command line.
        options.scene = "game";
    } else if (!options.scene.empty()) {
        // A scene opened by name starts where the splash leaves the game, with the classic endless
        // run chosen: no screen sees the mode the program starts with.
        AppModel::ActiveMode(AppModel::Mode::ClassicEndless);
        AppModel::ActiveDifficulty = GameModeModel::LevelDifficulty::Easy;
        AppModel::ActiveLevel = 0;
        AppModel::ActiveDisplayLevel = 0;
    }
    if (!options.scene.empty()) {
        if (!engine::SceneManager::sceneExists(options.scene)) {
            std::fprintf(stderr, "prismhop: no scene \"%s\" (assets/scenes/%s.json)\n", options.scene.c_str(),
                         options.scene.c_str());
            return 2;
        }
        // The load is requested here and carried out by processPendingLoads, so the level chosen
        // in AppModel has to be complete by now.
        engine::SceneManager::loadScene(options.scene);
        // The first frame already shows the scene.
        engine::SceneManager::processPendingLoads();
    } else if (options.blindCheck.empty()) {
        // The game starts at its splash, which hands over to the home screen. The blind check loads its
        // levels itself, with no screen's own scene load waiting before them.
        engine::SceneManager::loadScene(kFirstScene);
        engine::SceneManager::processPendingLoads();
    }

    // The tester runs until its last report, however many frames that takes.
    std::optional<AutoTestSession> autotest;
    // The optional stays empty unless --autotest was given, and the rest of main tests it to learn
    // whether a play-test is running.
    if (!options.autotest.empty()) {
        std::vector<AppModel::Mode> modes;
        std::string error;
        if (!AutoTestSession::parseModes(options.autotest, modes, error)) {
            std::fprintf(stderr, "prismhop: --autotest: %s\n", error.c_str());
            return 2;
        }
        autotest.emplace(std::move(modes), headless, stdout, options.autotestLevels);
    }
    std::optional<BlindInputCheck> blind;
    if (!options.blindCheck.empty()) {
        std::vector<AppModel::Mode> modes;
        std::vector<BlindInputCheck::Blind> blinds;
        std::string error;
        // The inputs are parsed only once the modes are accepted, so error holds the message of
        // the first list that failed.
        if (!AutoTestSession::parseModes(options.blindCheck, modes, error) ||
            !BlindInputCheck::parseBlinds(options.blindInputs, blinds, error)) {
            std::fprintf(stderr, "prismhop: --blind-check: %s\n", error.c_str());
            return 2;
        }
        // -1 stands for no --level, because 0 names a real level.
        blind.emplace(modes, std::move(blinds), stdout, options.idleCheck,
                      options.levelGiven ? options.level : -1);
    }
    // Opened only with --profile, but closed after the loop in either case.
    FrameProfileWriter profile;
    if (!options.profile.empty()) {
        std::string error;
        if (!profile.open(options.profile, error)) {
            std::fprintf(stderr, "prismhop: %s\n", error.c_str());
            return 2;
        }
    }

    // Negative from here on means no limit: a window runs until it is closed, a check until it is
    // done.
    int frames = options.frames;
    if (frames < 0 && headless && !autotest && !blind)
        frames = kDefaultHeadlessFrames;
    // The 1-based frame to capture, or -1. With --frames 100 it is 100, and --screenshot-at 20
    // makes it 20. It is also -1 when a screenshot is wanted but the run has no frame count; that
    // picture is taken after the loop.
    int shotAt = options.screenshot.empty() ? -1 : (options.screenshotAt > 0 ? options.screenshotAt : frames);
    if (shotAt > 0 && frames >= 0 && shotAt > frames)
        engine::Log::warning("--screenshot-at " + std::to_string(shotAt) + " lies beyond the " +
                             std::to_string(frames) + " frames of the run; no screenshot is taken");

    // Counts completed frames, so ran + 1 is the number of the frame about to run, matching the
    // numbering of --screenshot-at.
    int ran = 0;
    auto last = std::chrono::steady_clock::now();
    while ((frames < 0 || ran < frames) && !engine::Application::quitRequested()) {
        // Requested before the frame, so that this frame's drawing is the one captured. A shotAt
        // of -1 never matches.
        if (ran + 1 == shotAt)
            engine::Graphics::requestScreenshot(options.screenshot);
        // Worked out anew each time round, so with --no-draw drawing comes on for the requested
        // frame and goes off again after it.
        engine::RenderSystem::drawingEnabled = !options.noDraw || ran + 1 == shotAt;
        if (blind) {
            // Runs ahead of the frame so that what it sets up applies to that frame. Once it is
            // done the loop ends without running or counting another one.
            blind->beforeFrame();
            if (blind->done())
                break;
        }
        // A headless frame always advances by this step however long it really took, which is what
        // makes such runs repeatable.
        float delta = engine::Application::headlessFrameDelta();
        auto start = std::chrono::steady_clock::now();
        if (!headless) {
            // Measured from the start of one frame to the start of the next, so it includes the
            // wait at the end of the loop. The first value is close to 0, as last is taken just
            // before the loop.
            delta = std::chrono::duration<float>(start - last).count();
            last = start;
        }
        engine::Application::frame(delta);
        // Counted before the tester may break out, so the frame it finishes on is part of the
        // total.
        ++ran;
        if (autotest) {
            autotest->afterFrame();
            if (autotest->done())
                break;
        }
        // Without vsync a window would spin; it waits out the rest of the frame instead.
        int fps = engine::Time::targetFrameRate();
        // A rate of 0 or less means no waiting. At 60 a frame is due about 16.7 ms after its
        // start: one that took 5 ms sleeps for the remaining 11.7, and one that took 20 goes
        // straight on. The rate is read each time round, so a change applies at once.
        if (!headless && fps > 0) {
            auto due = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                   std::chrono::duration<double>(1.0 / fps));
            if (std::chrono::steady_clock::now() < due)
                std::this_thread::sleep_until(due);
        }
    }
    // A window run without a frame count saves the frame it ends on; so does a run whose requested
    // frame was never drawn (no camera or renderer ever joined the loop, e.g. no scene).
    bool shotFailed = false;
    // The frame number was reached, yet the request is still waiting. A shotAt beyond the run
    // fails the second test, so that case ends with the earlier warning and no picture.
    const bool shotMissed = shotAt > 0 && shotAt <= ran && engine::Graphics::screenshotPending();
    if (!options.screenshot.empty() && (shotAt < 0 || shotMissed)) {
        // The last frame may have run with drawing switched off by --no-draw, and the picture
        // needs one that is drawn.
        engine::RenderSystem::drawingEnabled = true;
        engine::RenderSystem::drawFrame();
        engine::Graphics::requestScreenshot("");
        shotFailed = !engine::Graphics::saveScreenshot(options.screenshot);
        if (shotFailed)
            std::fprintf(stderr, "prismhop: the screenshot %s could not be written\n",
                         options.screenshot.c_str());
    }
    // Catches a capture that failed inside the loop. The test of shotFailed keeps one failure from
    // being reported twice.
    if (engine::Graphics::screenshotFailed() && !shotFailed) {
        shotFailed = true;
        std::fprintf(stderr, "prismhop: the screenshot %s could not be written\n",
                     options.screenshot.c_str());
    }
    engine::Log::info("ran " + std::to_string(ran) + " frames");
    const bool profileFailed = !profile.close();
    if (profileFailed)
        std::fprintf(stderr, "prismhop: the profile %s could not be written\n", options.profile.c_str());
    const bool autotestFailed = autotest && autotest->failed();
    const bool blindFailed = blind && blind->failed();
    // A check stopped before its end has shown nothing: it fails and says how far it came.
    bool cutShort = false;
    // Reached with an unfinished test when --frames ran out or a quit was requested first. A
    // play-test given --frames 100 that needs more ends here with status 4.
    if (autotest && !autotest->finished()) {
        cutShort = true;
        std::fprintf(stderr, "prismhop: the play-test was cut short after %d frames: %s\n", ran,
                     autotest->progress().c_str());
    }
    if (blind && !blind->done()) {
        cutShort = true;
        std::fprintf(stderr, "prismhop: the blind check was cut short after %d frames: %s\n", ran,
                     blind->progress().c_str());
    }
    // Read before shutdown takes the game scene (and its score) away; a play-tester pass has its
    // own report instead.
    const std::string result = autotest || blind ? std::string() : RunResult::line();
    // Taken before shutdown for the same reason as the line above.
    const bool failedLevel = RunResult::outcome() == RunResult::Outcome::Failed;
    // However the run ended (its frames, a closed window, a signal), the game saves what is dirty.
    engine::Application::quit();
    // Follows quit, so the saving comes first, and the graphics close only after the engine has
    // let go of its scenes.
    engine::Application::shutdown();
    engine::Graphics::close();
    // The run's last line: how the level last played ended.
    if (!result.empty()) {
        // stderr is flushed first so that, when both streams go to one terminal or file, the
        // result still comes out last.
        std::fflush(stderr);
        std::printf("%s\n", result.c_str());
        std::fflush(stdout);
    }
    // The order sets which status wins: a cut-short check gives 4 even if a screenshot also
    // failed, and any status 1 problem hides a failed level.
    if (cutShort)
        return kExitCutShort;
    if (shotFailed || profileFailed || autotestFailed || blindFailed)
        return 1;
    // A failed level counts only with --exit-code; without it the run still returns 0.
    return options.exitCode && failedLevel ? kExitFailedLevel : 0;
}
