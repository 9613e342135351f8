#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/backend/LocalGameServices.h"
#include "engine/backend/ReplyTimeout.h"
#include "engine/backend/Services.h"
#include "engine/storage/Preferences.h"
#include "support/EngineTest.h"

namespace {

using engine::backend::LocalGameServices;
using Request = LocalGameServices::Request;
using Answer = LocalGameServices::Answer;

class GameServicesTest : public testsupport::EngineTest {
protected:
    LocalGameServices& local() { return engine::backend::Services::localGameServices(); }
    // The sign-in is answered on the next frame too, hence the frame before the check. ASSERT_TRUE
    // returns from the function it stands in, so this helper has to return void.
    void signIn() {
        local().authenticate({});
        frames(1);
        ASSERT_TRUE(local().isAuthenticated());
    }
};

TEST_F(GameServicesTest, TheStandInIsTheServiceUntilAnotherIsInstalled) {
    EXPECT_EQ(&engine::backend::Services::gameServices(), &local());
    LocalGameServices other;
    engine::backend::Services::setGameServices(&other);
    EXPECT_EQ(&engine::backend::Services::gameServices(), &other);
    engine::backend::Services::setGameServices(nullptr);
    EXPECT_EQ(&engine::backend::Services::gameServices(), &local());
}

TEST_F(GameServicesTest, AnswersComeOnTheNextFrameAndAreKeptInThePreferences) {
    signIn();
    // An empty optional means no answer yet, which a plain bool could not tell from an answer of
    // false.
    std::optional<bool> unlocked, posted;
    local().reportProgress("ach-1", 100.0, [&](bool ok) { unlocked = ok; });
    local().reportScore("board-1", 42, [&](bool ok) { posted = ok; });
    EXPECT_FALSE(unlocked.has_value()) << "never inside the call";
    frames(1);
    EXPECT_EQ(unlocked, true);
    EXPECT_EQ(posted, true);
    EXPECT_TRUE(local().isUnlocked("ach-1"));
    EXPECT_EQ(local().bestScore("board-1"), 42);

    // A lower score leaves the best; the list read back holds the unlocked achievement.
    local().reportScore("board-1", 7, [](bool) {});
    std::vector<engine::backend::IGameServices::AchievementState> list;
    local().loadAchievements([&](bool ok, const auto& l) {
        EXPECT_TRUE(ok);
        list = l;
    });
    frames(1);
    EXPECT_EQ(local().bestScore("board-1"), 42);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].id, "ach-1");
    EXPECT_TRUE(list[0].completed);
    EXPECT_EQ(engine::Preferences::getString(LocalGameServices::scoreKey("board-1")), "42");
    // Both reports are on record, the lower score included, although only 42 was kept as the best.
    EXPECT_EQ(local().recordsOf(Request::ReportScore).size(), 2u);
}

TEST_F(GameServicesTest, ScriptedAnswersFailOrNeverCome) {
    signIn();
    struct Case {
        Answer answer;
        std::optional<bool> expected;
    };
    for (const Case& c : {Case{Answer::Succeed, true}, Case{Answer::Fail, false}, Case{Answer::Never, {}}}) {
        local().script(Request::ReportProgress, c.answer);
        std::optional<bool> got;
        local().reportProgress("ach-2", 100.0, [&](bool ok) { got = ok; });
        // One frame is enough for an answer, so after three a missing one is held back and not
        // merely late.
        frames(3);
        EXPECT_EQ(got, c.expected) << static_cast<int>(c.answer);
    }
    EXPECT_EQ(local().heldCount(), 1);
    EXPECT_EQ(local().recordsOf(Request::ReportProgress).back().answer, Answer::Never);
}

TEST_F(GameServicesTest, ReportsFailWhileSignedOutOrWithoutAnId) {
    std::optional<bool> got;
    local().reportScore("board-1", 5, [&](bool ok) { got = ok; });
    frames(1);
    EXPECT_EQ(got, false);
    // The refused 5 was not stored; a board without a score reads as 0.
    EXPECT_EQ(local().bestScore("board-1"), 0);
    signIn();
    local().reportProgress("", 100.0, [&](bool ok) { got = ok; });
    frames(1);
    EXPECT_EQ(got, false);
}

TEST_F(GameServicesTest, AGuardedReplyCompletesOnceWithFalseAfterTheTimeOut) {
    signIn();
    local().script(Request::ReportScore, Answer::Never);
    // A list instead of a flag, so that a second call of the callback would show.
    std::vector<bool> answers;
    local().reportScore("board-1", 3,
                        engine::backend::ReplyTimeout::guard(1.0f, [&](bool ok) { answers.push_back(ok); }));
    // Fifty frames stay below the 1.0 s limit and seventy in all go past it. These counts depend
    // on the frame length that frames uses.
    frames(50);
    EXPECT_TRUE(answers.empty()) << "still within the time-out";
    frames(20);
    ASSERT_EQ(answers, std::vector<bool>{false});
    // The late answer is dropped.
    local().answerHeld(true);
    frames(2);
    EXPECT_EQ(answers, std::vector<bool>{false});
    // The guard is no longer waiting once it has timed out, so nothing is left to fire again.
    EXPECT_EQ(engine::backend::ReplyTimeout::pending(), 0);
}

TEST_F(GameServicesTest, AGuardedReplyPassesAnAnswerInTimeOnAndIgnoresTheTimeOut) {
    std::vector<bool> answers;
    auto reply = engine::backend::ReplyTimeout::guard(0.5f, [&](bool ok) { answers.push_back(ok); });
    // Called directly, without a service in between. The first answer settles the reply; the
    // second one and the time-out, which passes during the 60 frames, must both be ignored.
    reply(true);
    reply(false);
    frames(60);
    EXPECT_EQ(answers, std::vector<bool>{true});
}

} // namespace

namespace {

using SavedGameStatus = engine::backend::IGameServices::SavedGameStatus;
using SavedGameMetadata = engine::backend::IGameServices::SavedGameMetadata;

TEST_F(GameServicesTest, ASavedGameOpensEmptyThenKeepsWhatWasCommitted) {
    std::optional<SavedGameStatus> status;
    // The open fills this in, and it then acts as the handle for reading, committing and deleting,
    // so an open has to succeed before any of these.
    SavedGameMetadata game;
    local().openSavedGame("game.save",
                          [&](SavedGameStatus s, const SavedGameMetadata& m) { status = s, game = m; });
    frames(1);
    EXPECT_NE(status, SavedGameStatus::Success) << "not signed in yet: the open fails";
    signIn();
    local().openSavedGame("game.save",
                          [&](SavedGameStatus s, const SavedGameMetadata& m) { status = s, game = m; });
    frames(1);
    ASSERT_EQ(status, SavedGameStatus::Success);
    // Tells a read that returned no bytes, as expected for a new save, from a read that was never
    // answered.
    std::optional<std::vector<uint8_t>> read;
    local().readSavedGame(game, [&](SavedGameStatus, const std::vector<uint8_t>& b) { read = b; });
    frames(1);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->empty());

    local().commitSavedGame(game, {3725000, "saved", std::nullopt}, {1, 2, 3},
                            [&](SavedGameStatus s, const SavedGameMetadata& m) { status = s, game = m; });
    frames(1);
    EXPECT_EQ(status, SavedGameStatus::Success);
    // A second instance needs its own sign-in but finds the same save, so what was committed
    // outlives the object that wrote it.
    LocalGameServices again;
    again.authenticate({});
    frames(1);
    again.openSavedGame("game.save",
                        [&](SavedGameStatus s, const SavedGameMetadata& m) { status = s, game = m; });
    frames(1);
    EXPECT_EQ(game.playedTimeMs, 3725000);
    EXPECT_EQ(game.description, "saved");
    // read still holds the empty result from before the commit, so the three bytes can only come
    // from this call.
    again.readSavedGame(game, [&](SavedGameStatus, const std::vector<uint8_t>& b) { read = b; });
    frames(1);
    EXPECT_EQ(*read, (std::vector<uint8_t>{1, 2, 3}));

    again.deleteSavedGame(game, [&](SavedGameStatus s) { status = s; });
    frames(1);
    EXPECT_EQ(status, SavedGameStatus::Success);
    EXPECT_FALSE(again.savedGameBytes("game.save"));
}

TEST_F(GameServicesTest, ASavedGameNameThatIsNotAPlainFileNameIsRefused) {
    // Signed in first, so that a refusal is due to the name and not to the missing sign-in.
    signIn();
    for (const char* name : {"", "../escape", "a/b", "has space"}) {
        // Fresh for each name, so an answer to an earlier one cannot stand in for one that never
        // came.
        std::optional<SavedGameStatus> status;
        local().openSavedGame(name, [&](SavedGameStatus s, const SavedGameMetadata&) { status = s; });
        frames(1);
        EXPECT_EQ(status, local().failStatus) << name;
    }
}

} // namespace
