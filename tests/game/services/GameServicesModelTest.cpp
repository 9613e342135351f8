/*
 * Tests how the game services model signs in and what it does with the result, using local
 * services whose answers are scripted and whose requests are recorded. The model's first use sends
 * a silent sign-in, so a script for that answer has to be set before model() is called. A
 * successful sign-in is followed by work done once a run, and reports made while signed out are
 * turned down without a request. Replies take frames to arrive, hence the waits between a call and
 * its checks.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/backend/LocalGameServices.h"
#include "engine/backend/Services.h"
#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"
#include "framework/GameplayEvents.h"
#include "playerdata/AchievementsModel.h"
#include "playerdata/GameServicesModel.h"
#include "support/EngineTest.h"

namespace {

using Request = engine::backend::LocalGameServices::Request;
using Answer = engine::backend::LocalGameServices::Answer;

class GameServicesModelTest : public testsupport::EngineTest {
protected:
    GameServicesModel& model() { return GameServicesModel::Instance(); }
    engine::backend::LocalGameServices& local() { return engine::backend::Services::localGameServices(); }
    // Counts 60 frames to a second and adds 5 to spare, so a wait of 30 s becomes 1805 frames and
    // runs just past the time-out.
    int framesFor(float seconds) { return static_cast<int>(seconds * 60.0f) + 5; }
};

TEST_F(GameServicesModelTest, ASignInThatFailsOrNeverAnswersLeavesThePlayerSignedOut) {
    struct Case {
        Answer answer;
        bool signedIn;
        const char* result;
    };
    // The successful case has to come last: once signed in, signIn() sends no request, so a case
    // after it would only see the old result.
    for (const Case& c : {Case{Answer::Fail, false, "Failed"}, Case{Answer::Never, false, "Failed"},
                          Case{Answer::Succeed, true, "Success"}}) {
        local().script(Request::Authenticate, c.answer);
        model().signIn();
        // Waits out the whole time-out in each case, because with Never it is the time-out that
        // ends the attempt and makes it a failure.
        frames(framesFor(model().replyTimeoutSeconds));
        EXPECT_EQ(model().isSignedIn(), c.signedIn) << static_cast<int>(c.answer);
        EXPECT_EQ(model().lastAuthenticateResult, c.result) << static_cast<int>(c.answer);
        EXPECT_EQ(engine::Preferences::getInt(model().oldScoresKey), c.signedIn ? 1 : 0);
    }
    // Signed in, a second sign-in asks nothing.
    local().clearRecords();
    model().signIn();
    EXPECT_TRUE(local().recordsOf(Request::Authenticate).empty());
}

TEST_F(GameServicesModelTest, TheFirstUseSignsInSilentlyOnce) {
    // This first call sends the request but still reads as not tried, because the answer arrives
    // only in a later frame.
    EXPECT_FALSE(model().triedSignIn());
    EXPECT_EQ(local().recordsOf(Request::Authenticate).size(), 1u);
    frames(2);
    EXPECT_TRUE(model().isSignedIn());
    EXPECT_TRUE(model().triedSignIn());
    EXPECT_EQ(model().lastAuthenticateResult, "Success");
    EXPECT_EQ(local().recordsOf(Request::LoadAchievements).size(), 1u) << "the first sign-in's read-back";
    model().signIn();
    EXPECT_EQ(local().recordsOf(Request::Authenticate).size(), 1u) << "already signed in";
}

TEST_F(GameServicesModelTest, AnAccountSignedInAfterTheStartGetsTheFirstSignInsWork) {
    local().script(Request::Authenticate, Answer::Fail);
    model().touch();
    frames(2);
    ASSERT_FALSE(model().isSignedIn());
    EXPECT_TRUE(local().recordsOf(Request::LoadAchievements).empty());
    GameplayEvents::OnAuthStateChange.raise();
    EXPECT_TRUE(local().recordsOf(Request::LoadAchievements).empty()) << "still nobody signed in";

    // The player signs in (the services follow the account), and the services hear of it.
    local().script(Request::Authenticate, Answer::Succeed);
    // Signs in on the services directly and not through the model, which learns of it only from
    // the event raised below.
    local().authenticate({});
    frames(1);
    GameplayEvents::OnAuthStateChange.raise();
    frames(2);
    EXPECT_EQ(local().recordsOf(Request::LoadAchievements).size(), 1u) << "the read-back, at last";
    EXPECT_EQ(engine::Preferences::getInt(model().oldScoresKey), 1);
    GameplayEvents::OnAuthStateChange.raise();
    frames(2);
    EXPECT_EQ(local().recordsOf(Request::LoadAchievements).size(), 1u) << "once a run";
}

TEST_F(GameServicesModelTest, ReportsWhileSignedOutFailAtOnceWithAWarning) {
    local().script(Request::Authenticate, Answer::Fail);
    engine::LogCapture log;
    // An empty optional tells a callback that never came from one that answered false. No frames
    // run before the checks, so both answers must come within the calls.
    std::optional<bool> score, unlock;
    model().reportScore("[endless_classic] Classic Endless", "CgkIp7rZ4cYEAIRAAB", 5,
                        [&](bool ok) { score = ok; });
    model().unlockAchievement(*AchievementsModel::Instance().find("unlock_ad_1"),
                              [&](bool ok) { unlock = ok; });
    EXPECT_EQ(score, false);
    EXPECT_EQ(unlock, false);
    EXPECT_EQ(log.countContaining("Not signed in, can't post leaderboard score"), 1);
    EXPECT_EQ(log.countContaining("Not signed in, can't post achievement"), 1);
    EXPECT_TRUE(local().recordsOf(Request::ReportScore).empty());
    EXPECT_TRUE(local().recordsOf(Request::ReportProgress).empty());
}

TEST_F(GameServicesModelTest, TheIdsAndTheTimeOutComeFromTheDesignersFile) {
    EXPECT_EQ(model().achievementNativeId("win_streak_10"), "CgkIp7rZ4cYEAIQAAB");
    EXPECT_EQ(model().leaderboardNativeId("endless_classic"), "CgkIp7rZ4cYEAIRAAB");
    // An unknown id gives an empty string and not an error, so callers can test for that.
    EXPECT_EQ(model().achievementNativeId("no_such_row"), "");
    EXPECT_FLOAT_EQ(model().replyTimeoutSeconds, 30.0f);
}

} // namespace
