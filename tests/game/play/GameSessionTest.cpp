/*
 * Sets up a session record directly and reads its effects back from the preferences, the
 * active-game slot and the level clock. A tutorial counts as seen while its key is in the
 * preferences, so a test writes the key, adds failures and takes the key's disappearance as the
 * re-arm. The re-arm depends on the active mode, the display level and the failure count, which is
 * why the tests set the first two before they fail.
 */
#include <gtest/gtest.h>

#include "engine/storage/Preferences.h"
#include "framework/AppModel.h"
#include "framework/TimeModel.h"
#include "play/GameSessionPrismhop.h"
#include "playerdata/SettingsModel.h"
#include "support/EngineTest.h"

namespace {

class GameSessionTest : public testsupport::EngineTest {
protected:
    // The mode's tutorial checkpoint: present once the tutorial has been seen.
    void seeTutorial(AppModel::Mode mode) {
        // tutorialArmed builds the same key, so the two strings must change together. It asks only
        // whether the key exists, so the stored value is arbitrary.
        engine::Preferences::setString(std::string("Mode-") + AppModel::ModeEnumName(mode) + "-DateTime",
                                       "seen");
    }
    bool tutorialArmed(AppModel::Mode mode) {
        return !engine::Preferences::hasKey(std::string("Mode-") + AppModel::ModeEnumName(mode) +
                                            "-DateTime");
    }
    // A failed run, as the run end counts it.
    void fail(GameSessionPrismhop& s) { s.fails(s.fails() + 1); }
};

TEST_F(GameSessionTest, ThreeClassicFailuresReArmTheTutorialThenThreeMoreAreNeeded) {
    AppModel::ActiveMode(AppModel::Mode::ClassicEndless);
    AppModel::ActiveDisplayLevel = 5;
    auto& session = GameSessionPrismhop::ensureActive();
    seeTutorial(AppModel::Mode::ClassicEndless);
    fail(session);
    fail(session);
    EXPECT_FALSE(tutorialArmed(AppModel::Mode::ClassicEndless));
    fail(session);
    EXPECT_TRUE(tutorialArmed(AppModel::Mode::ClassicEndless)) << "re-armed at the third failure";

    // The third failure removed the key. Unless it is written again, the check after failure five
    // would find it missing and failure six would prove nothing.
    seeTutorial(AppModel::Mode::ClassicEndless);
    fail(session); // 4
    fail(session); // 5
    EXPECT_FALSE(tutorialArmed(AppModel::Mode::ClassicEndless)) << "the countdown holds the next re-arm";
    fail(session); // 6
    EXPECT_TRUE(tutorialArmed(AppModel::Mode::ClassicEndless));
}

TEST_F(GameSessionTest, FailuresReArmOnlyEarlyClassicLevels) {
    struct Case {
        const char* what;
        AppModel::Mode mode;
        int displayLevel;
        bool rearms;
    };
    // Levels 9 and 10 stand on the two sides of the limit. The themed mode fails at level 1, well
    // under that limit, so there it is the mode that decides.
    const std::vector<Case> cases = {
        {"classic challenge at level 9", AppModel::Mode::ClassicChallenge, 9, true},
        {"classic at display level 10", AppModel::Mode::ClassicEndless, 10, false},
        {"a themed mode", AppModel::Mode::Tavora, 1, false},
    };
    for (const auto& c : cases) {
        // Drops the previous case's record so that ensureActive starts a new count. Otherwise the
        // second case would begin at three failures and reach six.
        GameSession::ActiveGame(nullptr);
        AppModel::ActiveMode(c.mode);
        AppModel::ActiveDisplayLevel = c.displayLevel;
        seeTutorial(c.mode);
        auto& session = GameSessionPrismhop::ensureActive();
        for (int i = 0; i < 3; ++i)
            fail(session);
        EXPECT_EQ(tutorialArmed(c.mode), c.rearms) << c.what;
    }
}

TEST_F(GameSessionTest, AStarClearsTheFailureCount) {
    auto& session = GameSessionPrismhop::ensureActive();
    session.fails(2);
    // Half a star leaves the count at 2; only the whole star set below brings it to 0.
    session.stars(0.5f);
    EXPECT_EQ(session.fails(), 2) << "no whole star yet";
    session.stars(1.0f);
    EXPECT_EQ(session.fails(), 0);
}

TEST_F(GameSessionTest, TheGameRecordIsOnlyTheActiveOneOfItsKind) {
    // The active record is of the base kind, so the derived lookup has to answer null, and
    // ensureActive has to put a record of its own in that place.
    GameSession::ActiveGame(std::make_unique<GameSession>());
    EXPECT_EQ(GameSessionPrismhop::ActiveGame(), nullptr);
    auto& made = GameSessionPrismhop::ensureActive();
    EXPECT_EQ(GameSessionPrismhop::ActiveGame(), &made);
    EXPECT_EQ(&GameSessionPrismhop::ensureActive(), &made) << "reused by later runs";
}

TEST_F(GameSessionTest, ResetScoreStartsTheRunAtTheLevelClock) {
    auto& session = GameSessionPrismhop::ensureActive();
    session.score = 12;
    session.stars(3);
    // Moves the level clock off zero, so the last check can tell a start time read from the clock
    // from a field merely left at 0.
    frames(30);
    session.resetScore();
    EXPECT_EQ(session.score, 0.0f);
    EXPECT_EQ(session.stars(), 0.0f);
    EXPECT_FLOAT_EQ(session.gameStartTime, TimeModel::Instance().timeSinceLoad(TimeModel::Channel::Level));
    EXPECT_GT(session.gameStartTime, 0.0f);
}

} // namespace
