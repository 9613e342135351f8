/*
 * Runs the automatic level tester in the live engine and checks which problems it records, how it
 * words its report and how a pass ends. A typical case shortens a mode's level rules, starts a
 * pass through enterMode or an AutoTestSession, and steps frames until passesFinished rises.
 * Results are read after that point, because testResults fills up while the levels play. The
 * fixture owns the shared set-up: the autoTest setting goes on first, then one tester is created
 * for the case to use. Sabotaged assets, a throwing component and forced scene changes supply the
 * faults.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/render/RenderSystem.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/SettingsModel.h"
#include "support/EngineTest.h"
#include "support/TempFolder.h"
#include "tools/debug/AutoTestController.h"
#include "tools/debug/AutoTestSession.h"

namespace {

using Mode = AppModel::Mode;
using Tier = GameModeModelTypes::LevelDifficulty;

// The tester over a short classic mode (three easy levels, or as the case sets), in the real game scene.
class AutoTestControllerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Drawing and the log echo are static switches that outlive the fixture, so TearDown turns
        // both on again; otherwise tests that run later in the same process would inherit them
        // switched off.
        engine::RenderSystem::drawingEnabled = false;
        engine::Log::setEcho(false);
        // The first number is the count of easy levels, so this mode plays Easy 0, 1 and 2 and
        // then ends. Cases that need fewer levels call setRules again before they start the pass.
        GameModeModel::Settings().setRules(Mode::ClassicChallenge,
                                           GameModeSettings::ModeRules::newMode(3, 0, 0, 0, 0));
        // Without this setting enterMode starts no pass at all, and runPass would use up its whole
        // budget and return false.
        SettingsModel::Instance().autoTest = true;
        tester = engine::GameObject::create("Auto Test")->addComponent<AutoTestController>();
        tester->returnHomeAfterReport = false;
        // Gives the new component one frame of its own before a case calls enterMode on it.
        frames(1);
    }
    void TearDown() override {
        engine::RenderSystem::drawingEnabled = true;
        engine::Log::setEcho(true);
        EngineTest::TearDown();
    }
    // Runs until the tester's pass has reported, calling `each` after every frame; false when it never
    // reports within the time the levels need.
    template <class Each> bool runPass(Each each, int levels = 3) {
        // The budget is in frames at 60 per second: five seconds a level and two to spare. Three
        // levels get (3 * 5 + 2) * 60 = 1020 frames and one level gets 420. A pass that hangs
        // therefore fails the case instead of blocking the run, and a case that changes the number
        // of levels should pass the same number here.
        const int budget = (levels * 5 + 2) * 60;
        // The count is compared with its value at the start, so a pass that finished earlier is
        // not mistaken for the one being waited for.
        const int before = tester->passesFinished();
        for (int i = 0; i < budget; ++i) {
            frames(1);
            // The callback runs before the check for the end, so it also sees the frame in which
            // the pass reports.
            each();
            if (tester->passesFinished() > before)
                return true;
        }
        return false;
    }
    bool runPass() {
        return runPass([] {});
    }
    // The tester's position and the active scene must both match, since the position alone doesn't
    // show that the game scene is up. The level counts from zero: inLevel(Tier::Easy, 1) is the
    // level that reports call Easy-2.
    bool inLevel(Tier tier, int level) const {
        const engine::Scene* scene = engine::SceneManager::activeScene();
        return tester->currentDifficulty == tier && tester->currentLevel == level && scene &&
               scene->name() == AppModel::GameSceneForMode(Mode::ClassicChallenge);
    }

    AutoTestController* tester = nullptr;
};

TEST_F(AutoTestControllerTest, AnErrorInTheSecondLevelIsReportedUnderItsKey) {
    tester->enterMode(Mode::ClassicChallenge);
    std::vector<std::pair<Tier, int>> played;
    bool logged = false;
    ASSERT_TRUE(runPass([&] {
        // A level spans many frames, so it is noted only when the position differs from the last
        // one noted. Going back to an earlier level would add another entry and fail the
        // comparison below.
        if (played.empty() || played.back() != std::pair{tester->currentDifficulty, tester->currentLevel})
            played.emplace_back(tester->currentDifficulty, tester->currentLevel);
        // The flag limits the lines to one frame of the level. Without it the error would be
        // logged on each frame there, and the single entry expected below would become many.
        if (!logged && inLevel(Tier::Easy, 1)) {
            logged = true;
            engine::Log::warning("a warning is no problem");
            engine::Log::info("nor is a message");
            engine::Log::error("the second level broke");
        }
    }));
    EXPECT_EQ(played, (std::vector<std::pair<Tier, int>>{{Tier::Easy, 0}, {Tier::Easy, 1}, {Tier::Easy, 2}}));
    ASSERT_TRUE(tester->testResults.has_value());
    ASSERT_EQ(tester->testResults->size(), 1u);
    const TestEventEntry& entry = tester->testResults->front();
    EXPECT_EQ(entry.groupKey(), "Easy-2");
    EXPECT_EQ(entry.message, "the second level broke");
    EXPECT_EQ(tester->reportText(), "The following " + AppModel::ModeName(Mode::ClassicChallenge) +
                                        " levels had problems:\n\tEasy-2\n\t\t1 Error(s)\n");
    ASSERT_TRUE(tester->testIndicator) << "the report is on screen";
}

TEST_F(AutoTestControllerTest, ACleanModeGivesAnEmptyReport) {
    // The session starts the pass itself, so there is no enterMode here. With true as the second
    // argument done() turns true once the modes are through; the window case passes false and
    // done() stays false after the pass.
    AutoTestSession session({Mode::ClassicChallenge}, true, nullptr);
    // The limit is 1200 frames, or 20 seconds, which is above the 1020 that runPass allows for
    // three levels. The session moves on through afterFrame, so it has to be called after each
    // frame.
    for (int i = 0; i < 20 * 60 && !session.done(); ++i) {
        frames(1);
        session.afterFrame();
    }
    ASSERT_TRUE(session.done());
    EXPECT_FALSE(session.failed()) << "exit code 0";
    ASSERT_TRUE(tester->testResults.has_value());
    EXPECT_TRUE(tester->testResults->empty());
    EXPECT_EQ(tester->reportText(), "No problems were encountered in this mode.");
}

// In a window the report stays up for the player to read; closing it goes back home, and only then
// does the session count as finished.
TEST_F(AutoTestControllerTest, InAWindowTheReportClosesToTheHomeScreen) {
    GameModeModel::Settings().setRules(Mode::ClassicChallenge,
                                       GameModeSettings::ModeRules::newMode(1, 0, 0, 0, 0));
    AutoTestSession session({Mode::ClassicChallenge}, false, nullptr);
    ASSERT_TRUE(runPass([&] { session.afterFrame(); }, 1));
    session.afterFrame();
    EXPECT_TRUE(session.finished());
    EXPECT_FALSE(session.done()) << "a window goes on with the game";
    ASSERT_TRUE(tester->testIndicator) << "the report is on screen";
    auto* report = tester->testIndicator->getComponentInChildren<AutoTestReportView>(true);
    ASSERT_NE(report, nullptr);
    // Two seconds pass with the report open to show that no timer closes it. The same wait after
    // closeReport gives the home scene time to load.
    frames(120);
    EXPECT_EQ(engine::SceneManager::activeScene()->name(), AppModel::GameSceneForMode(Mode::ClassicChallenge))
        << "the report waits to be closed";
    report->closeReport();
    frames(120);
    EXPECT_EQ(engine::SceneManager::activeScene()->name(), AppModel::HomeScene());
}

TEST_F(AutoTestControllerTest, ProblemsAreCountedPerLevelAndSeverityInTheOrderSeen) {
    // No pass runs in this case, so the state that a pass would set up is made by hand: the list
    // that recordEvent adds to, and the mode that reportText names in its first line.
    tester->testResults.emplace();
    tester->currentMode = Mode::ClassicChallenge;
    // Levels appear in the order of their first problem, and each one sums its own severities.
    // Easy level 2 is printed as Easy-3 and collects "a" and "c" as two errors and "d" as one
    // exception, although "b" of Medium-1 came in between.
    tester->recordEvent(engine::LogLevel::Error, "a", "", Mode::ClassicChallenge, Tier::Easy, 2);
    tester->recordEvent(engine::LogLevel::Exception, "b", "", Mode::ClassicChallenge, Tier::Medium, 0);
    tester->recordEvent(engine::LogLevel::Error, "c", "", Mode::ClassicChallenge, Tier::Easy, 2);
    tester->recordEvent(engine::LogLevel::Exception, "d", "", Mode::ClassicChallenge, Tier::Easy, 2);
    EXPECT_EQ(tester->reportText(),
              "The following " + AppModel::ModeName(Mode::ClassicChallenge) +
                  " levels had problems:\n\tEasy-3\n\t\t2 Error(s)\n\t\t1 Exception(s)\n"
                  "\tMedium-1\n\t\t1 Exception(s)\n");
}

TEST_F(AutoTestControllerTest, ASecondStartWhileAPassRunsIsRefusedAndThePassStillEnds) {
    tester->enterMode(Mode::ClassicChallenge);
    frames(60);
    tester->enterMode(Mode::ClassicChallenge);
    ASSERT_TRUE(runPass()) << "one pass, never two sharing one list";
    // A second pass running beside the first would have started 60 frames later and ended about a
    // second after it. These 360 frames leave room for that, so a count still at 1 shows that the
    // second call started nothing.
    frames(6 * 60);
    EXPECT_EQ(tester->passesFinished(), 1);
    EXPECT_TRUE(tester->testResults->empty()) << "the refusal is a warning, not a problem of the level";
}

TEST_F(AutoTestControllerTest, ALevelWhoseSceneNeverStartsIsReportedAsUnfinished) {
    // Something throws the player out of the level as soon as it opens.
    GameModeModel::Settings().setRules(Mode::ClassicChallenge,
                                       GameModeSettings::ModeRules::newMode(1, 0, 0, 0, 0));
    tester->enterMode(Mode::ClassicChallenge);
    // Replaces the scene right after the pass has asked for its level. The callback below repeats
    // this whenever the game scene becomes active, so a later attempt to open the level fails as
    // well.
    engine::SceneManager::loadScene("viewer");
    ASSERT_TRUE(runPass(
        [] {
            const engine::Scene* scene = engine::SceneManager::activeScene();
            if (scene && scene->name() == AppModel::GameSceneForMode(Mode::ClassicChallenge))
                engine::SceneManager::loadScene("viewer");
        },
        1));
    // The tester has to give the level up by itself, or runPass would have run out of frames. The
    // level then counts as one problem under its own key.
    ASSERT_EQ(tester->testResults->size(), 1u);
    EXPECT_EQ(tester->testResults->front().groupKey(), "Easy-1");
    EXPECT_NE(tester->testResults->front().message.find("could not finish"), std::string::npos);
}

// The game's assets, each file a link to the game's own, but for one file removed or replaced.
class AssetsWithFile {
public:
    // Mirrors the asset tree in a temporary folder, with real directories and linked files, so
    // that one file can change without touching the game's own. Passing nullopt leaves the file
    // missing; a text, even an empty one, replaces it.
    AssetsWithFile(const std::string& file, const std::optional<std::string>& text)
        : mOldRoot(engine::Assets::root()) {
        const auto root = mFolder / "assets";
        // The links need absolute targets, because a relative target is resolved from the folder
        // that holds the link and not from the working directory.
        const auto source = std::filesystem::absolute(mOldRoot);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(source)) {
            const auto to = root / std::filesystem::relative(entry.path(), source);
            if (entry.is_directory())
                std::filesystem::create_directories(to);
            else
                std::filesystem::create_symlink(entry.path(), to);
        }
        // The link must go before anything is written. Opening it for output would follow it and
        // overwrite the game's real file.
        std::filesystem::remove(root / file);
        if (text)
            std::ofstream(root / file) << *text;
        // The cache is cleared after the root changes, since assets loaded earlier could otherwise
        // still be served from the old root.
        engine::Assets::setRoot(root.string());
        engine::Assets::clearCache();
    }
    // The destructor body runs before the members are destroyed, so the old root is back in place
    // by the time the temporary folder goes away.
    ~AssetsWithFile() {
        engine::Assets::setRoot(mOldRoot);
        engine::Assets::clearCache();
    }

private:
    testsupport::TempFolder mFolder;
    std::string mOldRoot;
};

// A deleted level file once played the first easy level in its place and passed, and the error of
// its missing file was charged to the level that was loading: both are now problems of the level
// whose file it is, and of no other.
TEST_F(AutoTestControllerTest, ALevelThatDidNotPlayItsOwnFileIsAProblemOfThatLevelOnly) {
    GameModeModel::Settings().setRules(Mode::ClassicChallenge,
                                       GameModeSettings::ModeRules::newMode(2, 0, 0, 0, 0));
    // File numbers count from zero, so level-001 is the second level and its problems belong under
    // Easy-2. The object has to outlive the pass, because its destructor brings the real file
    // back.
    AssetsWithFile assets("levels/classic/easy/level-001.json", std::nullopt);
    tester->enterMode(Mode::ClassicChallenge);
    ASSERT_TRUE(runPass([] {}, 2));
    ASSERT_TRUE(tester->testResults.has_value());
    bool missing = false;
    bool playedInstead = false;
    for (const TestEventEntry& entry : *tester->testResults) {
        EXPECT_EQ(entry.groupKey(), "Easy-2") << entry.message;
        // Two different entries are looked for: the loader's own error, told apart by the absence
        // of "Auto Test" in its text, and the note that names the file played in place of the
        // missing one.
        missing = missing || (entry.severity == engine::LogLevel::Error &&
                              entry.message.find("level-001.json") != std::string::npos &&
                              entry.message.find("Auto Test") == std::string::npos);
        playedInstead = playedInstead ||
                        entry.message.find("level-000.json (Easy-1) was played instead") != std::string::npos;
    }
    EXPECT_TRUE(missing) << "the load error of the missing file\n" << tester->reportText();
    EXPECT_TRUE(playedInstead) << tester->reportText();
}

// A mode without a controller of its own once played the first controller in the scene and passed.
TEST_F(AutoTestControllerTest, AModeNoControllerPlaysIsAProblemOfItsLevel) {
    GameModeModel::Settings().setRules(Mode::Cave, GameModeSettings::ModeRules::newMode(1, 0, 0, 0, 0));
    tester->enterMode(Mode::Cave);
    ASSERT_TRUE(runPass([] {}, 1));
    bool said = false;
    for (const TestEventEntry& entry : *tester->testResults) {
        EXPECT_EQ(entry.groupKey(), "Easy-1") << entry.message;
        said = said || entry.message.find("no mode controller plays Cave") != std::string::npos;
    }
    EXPECT_TRUE(said) << tester->reportText();
}

// Throws from its first update, as a broken level item would.
class ThrowingPart : public engine::Behaviour {
public:
    void update() override {
        if (!mThrown) {
            // The flag is set before the throw, because nothing after the throw runs. Set later,
            // it would stay false and the part would throw on each update.
            mThrown = true;
            throw std::runtime_error("a part broke");
        }
    }

private:
    bool mThrown = false;
};

TEST_F(AutoTestControllerTest, AnExceptionIsRecordedWithTheStackTraceOfWhereItWasCaught) {
    GameModeModel::Settings().setRules(Mode::ClassicChallenge,
                                       GameModeSettings::ModeRules::newMode(1, 0, 0, 0, 0));
    tester->enterMode(Mode::ClassicChallenge);
    engine::GameObject* part = nullptr;
    ASSERT_TRUE(runPass(
        [&] {
            // Waiting until the level is up puts the exception inside Easy-1. The pointer doubles
            // as the flag that keeps the part from being created again on the next frame.
            if (!part && inLevel(Tier::Easy, 0)) {
                part = engine::GameObject::create("part");
                part->addComponent<ThrowingPart>();
            }
        },
        1));
    ASSERT_FALSE(tester->testResults->empty());
    const TestEventEntry& entry = tester->testResults->front();
    EXPECT_EQ(entry.severity, engine::LogLevel::Exception);
    EXPECT_NE(entry.message.find("a part broke"), std::string::npos);
    // Unwinding has already left the throwing update when the exception is caught, so the trace
    // names the function that reports it and not ThrowingPart.
    EXPECT_NE(entry.stackTrace.find("reportException"), std::string::npos) << entry.stackTrace;
}

TEST_F(AutoTestControllerTest, WithTheSwitchOffPickingAModeStartsNothing) {
    SettingsModel::Instance().autoTest = false;
    tester->enterMode(Mode::ClassicChallenge);
    frames(120);
    EXPECT_FALSE(tester->passRunning());
    // The optional stays empty here, unlike after a clean pass, which leaves a list with no
    // entries. That keeps "never ran" apart from "ran without problems".
    EXPECT_FALSE(tester->testResults.has_value());
}

TEST(AutoTestSessionTest, ModeNamesAreReadOrRefused) {
    std::vector<Mode> modes;
    std::string error;
    EXPECT_TRUE(AutoTestSession::parseModes("ClassicChallenge", modes, error));
    EXPECT_EQ(modes, std::vector<Mode>{Mode::ClassicChallenge});
    EXPECT_FALSE(AutoTestSession::parseModes("ClassicEndless", modes, error)) << "endless has no levels";
    EXPECT_FALSE(AutoTestSession::parseModes("Nonsense", modes, error));
    ASSERT_TRUE(AutoTestSession::parseModes("all", modes, error));
    EXPECT_FALSE(modes.empty());
    for (Mode mode : modes)
        EXPECT_FALSE(GameModeModel::isEndless(mode));
}

} // namespace
