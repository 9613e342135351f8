/*
 * Checks the record of the current session and what it passes on. Each finished run goes through
 * recordChallenge() or recordEndless(), which update streaks, totals and scores, move the running
 * challenges on, tell the registered evaluator and, for endless runs, post the score to the active
 * mode's leaderboard. The active mode has to be set before an endless run is recorded, since it
 * decides both the challenge and the board. Posted scores show up in the local game services after
 * a sign-in and a frame. The last tests cover the leaderboard table and the one-time posting of
 * old best scores.
 */
#include <gtest/gtest.h>

#include <set>

#include "GameServicesSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"
#include "meta/ChallengeModel.h"
#include "playerdata/AppSession.h"
#include "playerdata/LeaderboardModel.h"
#include "playerdata/ProgressModel.h"
#include "playerdata/SettingsModel.h"
#include "playerdata/SystemTimeModel.h"
#include "support/EngineTest.h"

namespace {

using Mode = AppModel::Mode;
using Request = engine::backend::LocalGameServices::Request;

class AppSessionTest : public testsupport::EngineTest {
protected:
    AppSession& session() { return AppSession::Instance(); }
    // Only the score reports; sign-ins and other requests are left out of the counts.
    std::vector<engine::backend::LocalGameServices::Record> scores() {
        return testsupport::localGameServices().recordsOf(Request::ReportScore);
    }
};

TEST_F(AppSessionTest, StreakSequences) {
    struct Case {
        const char* steps; // 'h' a hard win, 'w' another win, 'l' a loss, 'e' an endless run
        int winStreak, hardWinStreak, lossStreak, playStreak, bestWinStreak, bestHardWinStreak, winTotal,
            lossTotal;
    };
    // In hhhw the last win is not a hard one: the win streak goes on to 4, the hard streak falls
    // to 0 and its best stays 3. In wwwe the endless run ends the win streak without counting as a
    // loss, while the play streak reaches 4. In hhlhl the third win clears the loss streak and the
    // last loss sets it to 1 again.
    const Case cases[] = {
        {"hhhw", 4, 0, 0, 4, 4, 3, 4, 0}, {"wwwwwl", 0, 0, 1, 6, 5, 0, 5, 1},
        {"wwwe", 0, 0, 0, 4, 3, 0, 3, 0}, {"hhlhl", 0, 0, 1, 5, 2, 2, 3, 2},
        {"llw", 1, 0, 0, 3, 1, 0, 1, 2},  {"elh", 1, 1, 0, 3, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        // A separate object for each sequence, so no streak is carried from one case to the next.
        AppSession s;
        // One call for each letter. A loss is passed as not won and not hard, and the score given
        // for an endless run has no part in the streaks.
        for (const char* p = c.steps; *p; ++p) {
            if (*p == 'e')
                s.recordEndless(3, 10.0f);
            else
                s.recordChallenge(*p != 'l', *p == 'h');
        }
        EXPECT_EQ(s.winStreak, c.winStreak) << c.steps;
        EXPECT_EQ(s.hardWinStreak, c.hardWinStreak) << c.steps;
        EXPECT_EQ(s.lossStreak, c.lossStreak) << c.steps;
        EXPECT_EQ(s.playStreak, c.playStreak) << c.steps;
        EXPECT_EQ(s.bestWinStreak, c.bestWinStreak) << c.steps;
        EXPECT_EQ(s.bestHardWinStreak, c.bestHardWinStreak) << c.steps;
        EXPECT_EQ(s.winTotal, c.winTotal) << c.steps;
        EXPECT_EQ(s.lossTotal, c.lossTotal) << c.steps;
    }
}

TEST_F(AppSessionTest, WinsAndEndlessRunsMoveTheChallengesOnOnlyWhileTheClockIsTrusted) {
    ChallengeModel& challenges = ChallengeModel::Instance();
    // The endless challenge that is running may differ, so the test reads its mode and chooses the
    // others around it.
    const Mode endless = challenges.currentEndlessChallenge;
    auto counts = [&] {
        return std::pair(challenges.streakSlot.getProgressCount(), challenges.endlessSlot.getProgressCount());
    };
    const auto before = counts();
    // Two wins and one loss move the streak challenge on by 2: a loss adds nothing, and a hard win
    // counts like any other.
    session().recordChallenge(true, false);
    session().recordChallenge(true, true);
    session().recordChallenge(false, false);
    // Picks a mode that is certain not to be the one the challenge asks for, whichever that is.
    AppModel::ActiveMode(endless == Mode::ClassicEndless ? Mode::StarEndless : Mode::ClassicEndless);
    session().recordEndless(9, 20.0f);
    EXPECT_EQ(counts(), std::pair(before.first + 2, before.second)) << "another mode's endless run";
    AppModel::ActiveMode(endless);
    session().recordEndless(7, 20.0f);
    // The endless challenge moves on by the score of the run, here 7, and not by one for each run.
    EXPECT_EQ(counts().second, before.second + 7);

    auto* check = engine::GameObject::create("clock check")->addComponent<SystemTimeModel>();
    // A value of 0 makes ValidTime() false, as the next line confirms before anything is measured.
    check->goodCheck = 0;
    ASSERT_FALSE(SystemTimeModel::ValidTime());
    const auto untrusted = counts();
    session().recordChallenge(true, true);
    session().recordEndless(7, 20.0f);
    EXPECT_EQ(counts(), untrusted);
    // Two wins from before and the one just recorded; only the challenges stood still.
    EXPECT_EQ(session().winTotal, 3) << "the record itself still changes";
}

TEST_F(AppSessionTest, EndlessRunsKeepTheScoreTheRoundedBestAndTheRatio) {
    struct Case {
        int score;
        float best;
        int storedBest;
        float ratio;
    };
    // The best score is stored with halves rounded to even, 7.5 as 8 and 6.5 as 6, but the ratio
    // divides by the unrounded value: 7 over 7.5, not 7 over 8. It may exceed 1, as in the second
    // case.
    const Case cases[] = {
        {7, 7.5f, 8, 7.0f / 7.5f},
        {7, 6.5f, 6, 7.0f / 6.5f},
        {5, 10.0f, 10, 0.5f},
        // A mode without a best score: no ratio rather than a division by zero.
        {0, 0.0f, 0, 0.0f},
        {4, 0.0f, 0, 0.0f},
    };
    for (const Case& c : cases) {
        session().recordEndless(c.score, c.best);
        EXPECT_EQ(session().endlessScore, c.score);
        EXPECT_EQ(session().endlessHighScore, c.storedBest) << c.best;
        EXPECT_FLOAT_EQ(session().endlessRatio, c.ratio) << c.score << " over " << c.best;
        EXPECT_EQ(session().getHighScore(), c.storedBest);
    }
    session().recordChallenge(true, false);
    EXPECT_EQ(session().getEndlessRatio(), 0.0f) << "a challenge run clears the ratio";
}

TEST_F(AppSessionTest, TimePlayedAddsUpAndTheEvaluatorHearsEveryChange) {
    struct Counting : IAchievementEvaluationDelegate {
        void statsUpdated() override { ++calls; }
        int calls = 0;
    } counting;
    session().registerEvaluator(&counting);
    // Registering counts as the first call.
    EXPECT_EQ(counting.calls, 1);
    session().recordTimePlayed(12.5f);
    session().recordTimePlayed(2.0f);
    session().recordChallenge(false, false);
    session().resetPlayStreak();
    EXPECT_FLOAT_EQ(session().getTimePlayed(), 14.5f);
    EXPECT_EQ(session().playStreak, 0);
    // One call for registering, two for the time played, one for the challenge and one for the
    // reset of the play streak.
    EXPECT_EQ(counting.calls, 5);
    // The counter is a local variable and the session outlives it, so the session must not keep a
    // pointer to it.
    session().registerEvaluator(nullptr);
}

TEST_F(AppSessionTest, AnEndlessScoreIsPostedToTheActiveModesBoardOnlyWhileTheBallCanDie) {
    testsupport::signInToGameServices();
    AppModel::ActiveMode(Mode::StarEndless);
    const std::string board = LeaderboardModel::Instance().find(Mode::StarEndless)->androidId;
    // The first sign-in posts the old best scores for every board, and these would be counted with
    // the ones under test.
    testsupport::localGameServices().clearRecords();

    session().recordEndless(12, 20.0f);
    frames(1);
    // Fatal on failure, since the first record is read right after it.
    ASSERT_EQ(scores().size(), 1u);
    EXPECT_EQ(scores()[0].id, board);
    EXPECT_EQ(scores()[0].value, 12.0);

    // Debug invincibility and the screenshot mode both make the ball invincible: the record and
    // its streaks change, nothing is posted.
    SettingsModel::Instance().invincLevel = SettingsModel::InvincibleLevel::On;
    session().recordEndless(30, 30.0f);
    EXPECT_EQ(session().endlessScore, 30);
    SettingsModel::Instance().invincLevel = SettingsModel::InvincibleLevel::Off;
    SettingsModel::Instance().screenshotMode = true;
    session().recordEndless(40, 40.0f);
    EXPECT_EQ(session().endlessScore, 40);
    // All three endless runs so far count, including the two that posted nothing.
    EXPECT_EQ(session().playStreak, 3);
    // Gives a wrongly posted score the frame it would need to appear.
    frames(1);
    EXPECT_EQ(scores().size(), 1u);

    SettingsModel::Instance().screenshotMode = false;
    session().recordEndless(41, 41.0f);
    frames(1);
    EXPECT_EQ(scores().size(), 2u);
    // The runs of 30 and 40 never reached the board, so its best goes from 12 straight to 41.
    EXPECT_EQ(testsupport::localGameServices().bestScore(board), 41);
}

TEST_F(AppSessionTest, ScoresOfZeroAndModesWithoutABoardPostNothing) {
    testsupport::signInToGameServices();
    testsupport::localGameServices().clearRecords();
    auto& boards = LeaderboardModel::Instance();
    // The first two calls have a board but no positive score, the next two a score but no board;
    // one missing condition is enough to post nothing.
    boards.scoreEndless(Mode::ClassicEndless, 0);
    boards.scoreEndless(Mode::ClassicEndless, -3);
    boards.scoreEndless(Mode::ClassicChallenge, 50);
    boards.scoreEndless(Mode::RetroEndless, 50);
    frames(1);
    EXPECT_TRUE(scores().empty());
    // The lowest score that is posted. It also shows that the silence before came from the rules
    // and not from the sign-in.
    boards.scoreEndless(Mode::ClassicEndless, 1);
    frames(1);
    EXPECT_EQ(scores().size(), 1u);
}

TEST_F(AppSessionTest, TheLeaderboardTableHasOneBoardPerEndlessModeWithItsOwnId) {
    // Capturing starts before the first use of the table, since building it is what would log a
    // duplicate.
    engine::LogCapture log;
    const auto& all = LeaderboardModel::Instance().getAll();
    ASSERT_EQ(all.size(), 27u);
    EXPECT_EQ(all.front().ToString(), "[endless_classic] Classic Endless");
    EXPECT_EQ(all.front().desc, "High Score in Classic Endless mode");
    // Fixed positions guard the order of the table, which is also the order in which old scores
    // are posted.
    EXPECT_EQ(all[4].modeId, Mode::GravityEndless);
    EXPECT_EQ(all.back().modeId, Mode::DefenderEndless);
    std::set<std::string> ids;
    for (const auto& d : all) {
        EXPECT_EQ(d.androidId.size(), 18u) << d.id;
        ids.insert(d.androidId);
    }
    // Repeated ids would collapse in the set and make it smaller than the table.
    EXPECT_EQ(ids.size(), 27u);
    EXPECT_EQ(log.countContaining("Duplicate"), 0);
    EXPECT_TRUE(LeaderboardModel::Enabled());
}

TEST_F(AppSessionTest, OldBestScoresArePostedOnceAfterTheFirstSignIn) {
    auto& progress = ProgressModel::Instance();
    // Chosen with a fraction to show that posting cuts it off: 19.9 goes out as 19, where rounding
    // would give 20.
    progress.setTopScore(Mode::TavoraEndless, 19.9f);
    progress.setTopScore(Mode::SkiEndless, 250.0f);

    // Signed out (the silent sign-in of the services' first use fails): nothing, and false.
    using engine::backend::LocalGameServices;
    testsupport::localGameServices().script(LocalGameServices::Request::Authenticate,
                                            LocalGameServices::Answer::Fail);
    // With no sign-in nothing is marked as done, so the posting can still happen later.
    EXPECT_FALSE(LeaderboardModel::Instance().reportOldScores());
    frames(1);
    EXPECT_TRUE(scores().empty());

    engine::LogCapture log;
    testsupport::localGameServices().script(LocalGameServices::Request::Authenticate,
                                            LocalGameServices::Answer::Succeed);
    testsupport::signInToGameServices();
    const auto posted = scores();
    // One for each board, including modes never played. This differs from scoreEndless(), which
    // leaves zeros out.
    ASSERT_EQ(posted.size(), 27u) << "zeros are posted too";
    EXPECT_EQ(posted[1].id, LeaderboardModel::Instance().find(Mode::TavoraEndless)->androidId);
    EXPECT_EQ(posted[1].value, 19.0);
    EXPECT_EQ(posted[0].value, 0.0);
    // Position 25 is the ski board; the posts follow the order of the table.
    EXPECT_EQ(posted[25].value, 250.0);
    EXPECT_EQ(testsupport::linesContaining(log, "reporting score for [endless_tavora] Tavora Endless: 19"),
              1);
    // Stored as a preference, so it outlasts the restart below and keeps the posting from running
    // twice.
    EXPECT_EQ(engine::Preferences::getInt("leaderboard-oldscores"), 1);

    // A later sign-in of the same installation posts nothing again.
    engine::Application::shutdown();
    engine::Application::init({});
    testsupport::signInToGameServices();
    EXPECT_TRUE(scores().empty());
}

} // namespace
