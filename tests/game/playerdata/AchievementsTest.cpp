/*
 * Follows achievements from the data that earns them to the file that remembers them. Each row of
 * the table has an evaluator that reads statistics, session streaks, level progress or owned
 * balls; evaluate() collects the earned rows, and evalAchievements() queues them and reports them
 * one after another to the game services. A row enters the completed set once it is confirmed, and
 * the set is saved in achieve2.dat when the chain ends. Reports need a sign-in first and frames
 * afterwards for the answers to arrive. The models are singletons, so restart() stands for closing
 * and reopening the program.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "GameServicesSupport.h"
#include "PlayerDataFiles.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/storage/SaveWriter.h"
#include "playerdata/AchieveProgress.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/AchievementsModel.h"
#include "playerdata/AchivementSaveData.h"
#include "playerdata/AppSession.h"
#include "playerdata/CustomBallModel.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/Inventory.h"
#include "playerdata/LegacySaveData.h"
#include "playerdata/ProgressModel.h"
#include "support/EngineTest.h"

namespace {

using Mode = AppModel::Mode;
using Tier = ProgressModel::Tier;
using Key = AchieveStatsKey;
using Availability = Inventory::InventoryItem::Availability;
using Request = engine::backend::LocalGameServices::Request;
using Answer = engine::backend::LocalGameServices::Answer;
namespace fs = std::filesystem;

// Gives the tests the two achievement singletons, a program restart, and shortcuts for asking a
// row's rule and for reading what the services were asked.
class AchievementsTest : public testsupport::EngineTest {
protected:
    AchievementsModel& model() { return AchievementsModel::Instance(); }
    AchieveProgress& progress() { return AchieveProgress::Instance(); }
    // Session state such as the win streaks starts again from nothing, while saved files and
    // preferences in the data directory stay. Singletons have to be fetched again through their
    // accessors afterwards.
    void restart() {
        engine::Application::shutdown();
        engine::Application::init({});
    }
    bool earned(const std::string& id) {
        // An unknown id fails the test but does not stop it, so the null check below is still
        // needed. Without the recorded failure a misspelt id would pass as a row that is not
        // earned.
        const auto* d = model().find(id);
        EXPECT_NE(d, nullptr) << id;
        // Asks the rule itself, regardless of whether the row is already in the completed set.
        return d && d->evaluator();
    }
    // The native ids in the order in which the services were asked, repeats included.
    std::vector<std::string> reported() { return testsupport::askedIds(Request::ReportProgress); }
    // The id has to be in the table. A row whose androidId a test has cleared gives an empty
    // string.
    std::string nativeOf(const std::string& id) { return model().find(id)->androidId; }
    // A ball catalogue in the scene: its free default ball (a store ball it grants) and `count` more
    // owned balls of one availability.
    void ownBalls(Availability avail, int count, bool special = false) {
        // The catalogue brings its default ball along, which counts as one more store ball: a
        // count of 99 reaches the hundred of ball_standard_100, and 98 stays one short.
        auto* catalogueObject = engine::GameObject::create("Balls");
        // One trail object serves all special balls of a start; a test that restarts sets the
        // pointer back to null so that a new one is made.
        if (!mTrail)
            mTrail = engine::GameObject::create("Trail");
        auto* catalogue = catalogueObject->addComponent<CustomBallModel>();
        for (int i = 0; i < count; ++i) {
            CustomBallModel::BallItem ball;
            ball.itemID = "test-ball-" + std::to_string(i);
            ball.avail = avail;
            // The trail is what makes a ball special: twelve balls without one do not earn
            // ball_special_10, ten with one do.
            if (special)
                ball.storeTrailPrefab = engine::Ref<engine::GameObject>(mTrail);
            catalogue->allBalls.push_back(ball);
            // A ball is owned when its id is in the inventory; the catalogue entry alone only
            // makes it known.
            Inventory::Instance().purchasedItems.push_back(ball.itemID);
        }
    }
    // Belongs to the scene, not to the fixture, and must not be used after a restart.
    engine::GameObject* mTrail = nullptr;
};

TEST_F(AchievementsTest, TheTableHoldsTheNinetyEightRowsInOrderWithTheirIds) {
    // Starts before the first use of the model, because building the table is when a duplicate
    // would be logged.
    engine::LogCapture log;
    const auto& all = model().getAll();
    // Fatal on failure, since the rows below are read by index up to 97.
    ASSERT_EQ(all.size(), 98u);
    // A sample of rows pinned to their place: the ends of the table and points where one group of
    // achievements gives way to the next.
    struct Row {
        size_t index;
        const char* id;
        const char* title;
    };
    for (const Row& r :
         {Row{0, "win_streak_10", "On A Roll"}, Row{23, "continue_level_5", "Never Give Up"},
          Row{24, "mode_complete_autumn", "Kite Master"}, Row{42, "mode_complete_tower", "Castle Master"},
          Row{43, "challenge_streak_1", "Challenge Champion"}, Row{47, "win_streak_10_hard", "Untouchable"},
          Row{52, "secret_unlock_updown", "Mystery of Flip Flop"},
          Row{64, "secret_unlock_invader", "Mystery of the Invader"},
          Row{65, "mode_complete_galaxy", "Galaxy Master"}, Row{70, "mode_complete_50", "Prismhop Master"},
          Row{71, "score_endless_20_autumn", "Kite Endless Master"},
          Row{97, "score_endless_20_galaxy", "Galaxy Endless Master"}}) {
        EXPECT_EQ(all[r.index].id, r.id) << r.index;
        EXPECT_EQ(all[r.index].displayName, r.title) << r.index;
    }
    EXPECT_EQ(all[50].desc, "Complete Block 2 Mode.");
    EXPECT_EQ(all[96].desc, "Score 20 points in Ski Endless Mode.");
    std::set<std::string> hidden, nativeIds;
    for (const auto& d : all) {
        if (d.hidden)
            hidden.insert(d.id);
        EXPECT_EQ(d.androidId.size(), 18u) << d.id;
        // The set drops repeats, so its size of 98 further down proves that no two rows share a
        // native id.
        nativeIds.insert(d.androidId);
    }
    EXPECT_EQ(hidden, (std::set<std::string>{"die_1000", "continue_level_5", "mode_complete_50"}));
    EXPECT_EQ(nativeIds.size(), 98u);
    EXPECT_EQ(log.countContaining("Duplicate"), 0);
    EXPECT_EQ(all[7].ToString(), "[unlock_ad_1] Unlocked");
}

// Each rule just below and just at what earns it, from a fresh start of the program.
TEST_F(AchievementsTest, EveryRuleOverScriptedStatistics) {
    // These helpers only build actions. Each action calls Instance() when it runs, which is after
    // the restart, so it changes the models of the new start and not those of the one in which the
    // table was made.
    auto counter = [](Key key, int value) { return [=] { AchieveStats::Instance().setValue(key, value); }; };
    auto flag = [](const char* label) { return [=] { AchieveStats::Instance().setDirect(label, true); }; };
    auto nothing = [] {};
    auto doneLevels = [](int n) {
        return [=] {
            // Over several modes; each tier of the classic mode holds at most 64 levels.
            int left = n;
            for (Mode m : {Mode::ClassicChallenge, Mode::Tavora, Mode::Halloween, Mode::BlackWhite,
                           Mode::Summer, Mode::Fireworks, Mode::Control, Mode::Lucky, Mode::Star,
                           Mode::Freedom, Mode::DeepOcean, Mode::Firefly, Mode::MiniGolf})
                for (Tier t : {Tier::Easy, Tier::Medium, Tier::Hard})
                    for (int l = 0; l < GameModeModel::getLevelsForGroup(m, t) && left > 0; ++l, --left)
                        ProgressModel::Instance().setLevelDone(m, t, l);
            // Fails if the listed modes together hold fewer than n levels, in which case the test
            // would not be measuring the threshold it names. ASSERT leaves only this lambda, not
            // the whole test.
            ASSERT_EQ(left, 0);
        };
    };
    auto stars = [](int n) {
        return [=] {
            // Levels 0 to n-1 of a single tier get the star flag; 14 of them miss
            // secret_unlock_star and 15 earn it.
            for (int l = 0; l < n; ++l)
                ProgressModel::Instance().setLevelFlag(Mode::Star, Tier::Easy, l, ProgressModel::Star);
        };
    };
    auto completeModes = [](int n) {
        return [=] {
            int i = 0;
            // Marks the first n modes of the list that the progress model itself gives, so all of
            // them have a progress record.
            for (Mode m : ProgressModel::Instance().allChallengeModes())
                if (i++ < n)
                    AchieveStats::Instance().setModeComplete(m);
        };
    };
    auto topScore = [](Mode m, float s) { return [=] { ProgressModel::Instance().setTopScore(m, s); }; };
    // The member pointer chooses which streak is set, so one helper covers both the ordinary and
    // the hard one.
    auto streak = [](int AppSession::*field, int n) { return [=] { AppSession::Instance().*field = n; }; };

    // The action below must leave the row unearned and the action at must earn it; each one runs
    // in a start of its own.
    struct Case {
        const char* id;
        std::function<void()> below, at;
    };
    // The number in an id is not always the threshold. challenge_streak_1 needs 7 daily challenges
    // in a row and challenge_streak_4 needs 28; mode_complete_25 is earned at 20 modes and
    // mode_complete_50 at 34. Scores are compared unrounded, so 19.9 does not reach 20.
    const std::vector<Case> cases = {
        {"win_streak_10", streak(&AppSession::bestWinStreak, 9), streak(&AppSession::bestWinStreak, 10)},
        {"win_streak_10_hard", streak(&AppSession::bestHardWinStreak, 9),
         streak(&AppSession::bestHardWinStreak, 10)},
        {"level_complete_1", nothing, doneLevels(1)},
        {"level_complete_100", doneLevels(99), doneLevels(100)},
        {"level_complete_1000", doneLevels(999), doneLevels(1000)},
        {"review_prompt_1", nothing, flag("reviewPrompt")},
        {"visit_merch_1", nothing, flag("visitMerch")},
        {"visit_social_1", nothing, flag("visitSocial")},
        {"continue_level_5", nothing, flag("continueLevel5")},
        {"bonus_ad_1", counter(Key::EarnStarsByAd, 0), counter(Key::EarnStarsByAd, 1)},
        {"continue_ad_1", counter(Key::ContinueByAd, 0), counter(Key::ContinueByAd, 1)},
        {"challenge_daily_1", counter(Key::CompleteDailyChallenge, 0),
         counter(Key::CompleteDailyChallenge, 1)},
        {"prize_win_1", counter(Key::SpinPrizeWheel, 0), counter(Key::SpinPrizeWheel, 1)},
        {"prize_extra_1", counter(Key::ExtraSpinPrizeWheel, 0), counter(Key::ExtraSpinPrizeWheel, 1)},
        {"collect_star_10000", counter(Key::StarsEarned, 9999), counter(Key::StarsEarned, 10000)},
        {"die_1000", counter(Key::Die, 999), counter(Key::Die, 1000)},
        {"continue_1000", counter(Key::ContinueAny, 999), counter(Key::ContinueAny, 1000)},
        {"spend_star_10000", counter(Key::StarsSpent, 9999), counter(Key::StarsSpent, 10000)},
        {"challenge_daily_100", counter(Key::CompleteDailyChallenge, 99),
         counter(Key::CompleteDailyChallenge, 100)},
        {"tap_10000", counter(Key::Tap, 9999), counter(Key::Tap, 10000)},
        {"challenge_streak_1", counter(Key::CompleteConsecutiveDailyChallenge, 6),
         counter(Key::CompleteConsecutiveDailyChallenge, 7)},
        {"challenge_streak_4", counter(Key::CompleteConsecutiveDailyChallenge, 27),
         counter(Key::CompleteConsecutiveDailyChallenge, 28)},
        {"secret_unlock_star", stars(14), stars(15)},
        {"secret_unlock_tower", nothing,
         [] { ProgressModel::Instance().setLevelFlag(Mode::Tower, Tier::Easy, 3, ProgressModel::Key); }},
        {"secret_unlock_run", nothing,
         [] { ProgressModel::Instance().setLevelFlag(Mode::Easter, Tier::Hard, 0, ProgressModel::Key); }},
        {"mode_complete_goal", nothing, [] { AchieveStats::Instance().setModeComplete(Mode::WorldCup); }},
        {"mode_complete_galaxy", nothing,
         [] {
             // Uses the older form of the key, so this row also covers the path on which a
             // completion stored under it still counts.
             AchieveStats::Instance().setDirect(AchieveStats::oldKeyForModeComplete(Mode::Defender), true);
         }},
        {"mode_complete_5", completeModes(4), completeModes(5)},
        {"mode_complete_10", completeModes(9), completeModes(10)},
        {"mode_complete_25", completeModes(19), completeModes(20)},
        // A completed mode without a progress record does not count.
        {"mode_complete_50",
         [=] {
             // Together with Retro this makes 34 completion flags, of which only 33 count, one
             // short of the 34 that the rule wants.
             completeModes(33)();
             AchieveStats::Instance().setModeComplete(Mode::Retro);
         },
         completeModes(34)},
        {"score_endless_20_run", topScore(Mode::EasterEndless, 19.9f), topScore(Mode::EasterEndless, 20.0f)},
        {"score_endless_20_classic", topScore(Mode::ClassicEndless, 19.0f),
         topScore(Mode::ClassicEndless, 25.0f)},
        // Owning only the default ball is not buying one.
        {"ball_buy_1", [this] { ownBalls(Availability::Store, 0); },
         [this] { ownBalls(Availability::Store, 1); }},
        {"ball_standard_100", [this] { ownBalls(Availability::Store, 98); },
         [this] { ownBalls(Availability::Store, 99); }},
        {"ball_special_10", [this] { ownBalls(Availability::Store, 12, false); },
         [this] { ownBalls(Availability::Store, 10, true); }},
        {"ball_prize_10", [this] { ownBalls(Availability::Prize, 9); },
         [this] { ownBalls(Availability::Prize, 10); }},
    };
    for (const Case& c : cases) {
        // Without a restart before each half, the state set by one action or by an earlier case
        // could decide the result of the next.
        restart();
        // The trail object belonged to the scene of the start just ended, so ownBalls() has to
        // make another.
        mTrail = nullptr;
        c.below();
        EXPECT_FALSE(earned(c.id)) << c.id << " below";
        restart();
        mTrail = nullptr;
        c.at();
        EXPECT_TRUE(earned(c.id)) << c.id << " at";
    }
    restart();
    // These two rows are earned with no action at all. The tests below rely on it: any evaluation
    // after a plain start finds exactly this pair.
    EXPECT_TRUE(earned("unlock_ad_1"));
    EXPECT_TRUE(earned("skip_ad_1"));
}

TEST_F(AchievementsTest, ASessionStreakBecomesALastingFlagWhenAnEvaluationSeesIt) {
    AppSession::Instance().bestWinStreak = 10;
    // Builds the model without evaluating, to show that its construction does not store the flag.
    model();
    EXPECT_FALSE(AchieveStats::Instance().getDirect("winStreak10")) << "only an evaluation writes it";
    const auto earnedNow = model().evaluate(false);
    // The rows come back in table order, and win_streak_10 is row 0.
    EXPECT_EQ(earnedNow.front()->id, "win_streak_10");
    EXPECT_TRUE(AchieveStats::Instance().getDirect("winStreak10"));
    // The flag has to be on disk before the restart, which loses the session's own streak.
    ASSERT_TRUE(AchieveStats::Instance().save(false));
    restart();
    EXPECT_EQ(AppSession::Instance().bestWinStreak, 0);
    // The streak is 0 again, so only the stored flag can earn the row now.
    EXPECT_TRUE(earned("win_streak_10"));
}

TEST_F(AchievementsTest, EvaluateLeavesOutCompletedRowsOnlyWhenAsked) {
    // The second argument asks for a save; with false the set changes in memory only.
    progress().setComplete("unlock_ad_1", false);
    auto ids = [](const std::vector<const AchievementsModel::Def*>& defs) {
        std::vector<std::string> out;
        for (const auto* d : defs)
            out.push_back(d->id);
        return out;
    };
    // A row already completed is still returned when the argument is false, because its rule still
    // holds.
    EXPECT_EQ(ids(model().evaluate(false)), (std::vector<std::string>{"unlock_ad_1", "skip_ad_1"}));
    EXPECT_EQ(ids(model().evaluate(true)), (std::vector<std::string>{"skip_ad_1"}));
}

TEST_F(AchievementsTest, SignedOutAnEvaluationQueuesAndReportsNothing) {
    model().evalAchievements();
    // Gives a chain that was started by mistake the time to show itself in the records.
    frames(2);
    EXPECT_TRUE(model().forPresentation.empty());
    EXPECT_TRUE(reported().empty());
    // The completed set is saved at the end of a chain, so a missing file shows that none ran.
    EXPECT_FALSE(fs::exists(dataDir() / "achieve2.dat"));
}

TEST_F(AchievementsTest, ConfirmedRowsAreCompletedAndSavedAtTheEndOfTheChain) {
    testsupport::signInToGameServices();
    engine::LogCapture log;
    // Queues the two rows that hold from the start and begins to present them; the answers come in
    // the frames that follow.
    model().evalAchievements();
    EXPECT_TRUE(model().isPresenting());
    EXPECT_FALSE(progress().isComplete("unlock_ad_1")) << "not before the services confirmed it";
    frames(3);
    EXPECT_FALSE(model().isPresenting());
    // One request for each row, in table order, since the chain takes them from the queue one at a
    // time.
    EXPECT_EQ(reported(), (std::vector<std::string>{nativeOf("unlock_ad_1"), nativeOf("skip_ad_1")}));
    EXPECT_TRUE(progress().isComplete("unlock_ad_1"));
    EXPECT_TRUE(progress().isComplete("skip_ad_1"));
    EXPECT_EQ(testsupport::linesContaining(log, "achievement unlocked! unlock_ad_1: Unlocked"), 1);

    // The file holds both; a later evaluation presents them again, the services answering at once.
    restart();
    // Compared as a set, so the ids are in alphabetical order here and not in the order of the
    // table.
    EXPECT_EQ(progress().completedIDs, (std::set<std::string>{"skip_ad_1", "unlock_ad_1"}));
    testsupport::signInToGameServices();
    model().evalAchievements();
    frames(3);
    // The log has been capturing since before the restart, so the count covers one presentation in
    // each of the two starts.
    EXPECT_EQ(testsupport::linesContaining(log, "achievement unlocked! skip_ad_1: Nope!"), 2);
}

TEST_F(AchievementsTest, RefusedOrUnansweredRowsStayIncompleteAndArePresentedAgainLater) {
    testsupport::signInToGameServices();
    auto& services = testsupport::localGameServices();
    // A refusal and silence have to end alike: the chain moves on to the next row and finishes,
    // and neither row is completed.
    for (Answer answer : {Answer::Fail, Answer::Never}) {
        services.script(Request::ReportProgress, answer);
        // Without this the second pass would count the reports of the first one as well.
        services.clearRecords();
        // The wait below turns the time-out from seconds into frames at 60 a second, for two rows,
        // with ten frames to spare.
        model().evalAchievements();
        // Two rows, each waiting at most the time-out.
        frames(static_cast<int>(2 * GameServicesModel::Instance().replyTimeoutSeconds * 60) + 10);
        EXPECT_FALSE(model().isPresenting()) << static_cast<int>(answer);
        // Both rows were asked about, so the failure of the first did not end the chain.
        EXPECT_EQ(reported().size(), 2u);
        EXPECT_FALSE(progress().isComplete("unlock_ad_1")) << static_cast<int>(answer);
        EXPECT_FALSE(progress().isComplete("skip_ad_1"));
        // The save is queued, so the file is looked for only once the writer has finished.
        engine::SaveWriter::flush();
        EXPECT_TRUE(fs::exists(dataDir() / "achieve2.dat")) << "the chain's end saves";
    }
    // An answer that comes after its time-out changes nothing.
    services.answerHeld(true);
    // Time for the held answers to be delivered; they belong to requests the chain has already
    // given up.
    frames(2);
    EXPECT_FALSE(progress().isComplete("unlock_ad_1"));

    services.script(Request::ReportProgress, Answer::Succeed);
    services.clearRecords();
    model().evalAchievements();
    frames(3);
    // Unconfirmed rows are asked about again in full, and this time both are completed.
    EXPECT_EQ(reported().size(), 2u);
    EXPECT_TRUE(progress().isComplete("unlock_ad_1"));
    EXPECT_TRUE(progress().isComplete("skip_ad_1"));
}

TEST_F(AchievementsTest, AChainWaitingForTheServicesTakesOnALaterEvaluationsRows) {
    testsupport::signInToGameServices();
    // With no answer coming, the chain stays at its first row for as long as this test runs.
    testsupport::localGameServices().script(Request::ReportProgress, Answer::Never);
    model().evalAchievements();
    // Lets the first row leave the queue and its report go out; the other row stays queued.
    frames(2);
    model().evalAchievements();
    EXPECT_EQ(reported().size(), 1u) << "one chain at a time";
    // One row left from the first evaluation and two from the second. The row under way and the
    // one still waiting are queued again and not filtered out.
    EXPECT_EQ(model().forPresentation.size(), 3u);
}

TEST_F(AchievementsTest, ARowWithoutAGameServicesIdCountsLocallyAndIsLoggedOnce) {
    testsupport::signInToGameServices();
    // Index 7 is the place of this row in the table. The change is made before the evaluation,
    // while the id still matters.
    model().defs[7].androidId.clear(); // unlock_ad_1
    engine::LogCapture log;
    model().evalAchievements();
    frames(3);
    model().evalAchievements();
    frames(3);
    // With no id to report, there is no confirmation to wait for, and the row is completed at once
    // on this device.
    EXPECT_TRUE(progress().isComplete("unlock_ad_1"));
    // The confirmed one is answered from what the services confirmed, without asking them again.
    EXPECT_EQ(reported(), (std::vector<std::string>{nativeOf("skip_ad_1")}));
    // Two evaluations presented the row, but the message is logged for the first of them only.
    EXPECT_EQ(log.countContaining("Need android ID for achievement unlock_ad_1"), 1);
}

TEST_F(AchievementsTest, TheFirstSignInReadsTheCompletedAchievementsBackOnce) {
    testsupport::signInToGameServices();
    bool done = false;
    // Goes straight to the backend, past the model, so the account knows of the achievement and
    // the local set does not. The callback writes to a local variable, and the next frame delivers
    // the answer while it is still in scope.
    engine::backend::Services::gameServices().reportProgress(nativeOf("die_1000"), 100.0,
                                                             [&](bool ok) { done = ok; });
    frames(1);
    ASSERT_TRUE(done);
    // A new installation's first sign-in on the same account.
    engine::Preferences::deleteKey("achievement-readback");
    restart();
    testsupport::signInToGameServices();
    // No death has been counted in this test, so the row is not earned by its rule and can only
    // have come from the account.
    EXPECT_TRUE(progress().isComplete("die_1000"));
    // Marks the read-back as done for this installation; deleting the key above is what made it
    // run a second time.
    EXPECT_EQ(engine::Preferences::getInt("achievement-readback"), 1);
}

TEST_F(AchievementsTest, TheCompletedSetFileIsReplacedWholeNeverRewrittenInPlace) {
    // The true asks for a save with each change, so the file exists before it is read below.
    progress().setComplete("unlock_ad_1", true);
    progress().setComplete("skip_ad_1", true);
    const auto file = dataDir() / "achieve2.dat";
    const std::string before = testsupport::readRaw(file);
    // A second name for the saved file: writing into the file itself would change it too.
    fs::create_hard_link(file, dataDir() / "achieve2.before");
    // The save puts a new file under the name achieve2.dat. The other name still leads to the old
    // content, which is how the test tells replacement from overwriting.
    progress().setComplete("die_1000", true);
    EXPECT_EQ(testsupport::readRaw(dataDir() / "achieve2.before"), before);
    restart();
    EXPECT_EQ(progress().completedIDs, (std::set<std::string>{"die_1000", "skip_ad_1", "unlock_ad_1"}));
}

TEST_F(AchievementsTest, LoadingTakesTheCurrentFileElseTheLegacyOne) {
    Quenby::LegacyAchivementSaveData legacy;
    legacy.copyFrom({"tap_10000"});
    testsupport::writeRecord("achieve.dat", legacy.toRecord(), Quenby::LegacyAchivementSaveData::kind);
    // This is the first use of the progress singleton, and constructing it loads the file;
    // achieve2.dat does not exist yet, so the legacy one is taken.
    EXPECT_EQ(progress().completedIDs, std::set<std::string>{"tap_10000"});

    // An empty current file is read as empty; the legacy file is not read.
    restart();
    // Written before progress() is used in the new start, so neither the construction nor the
    // explicit load can find the file missing.
    testsupport::writeRaw(dataDir() / "achieve2.dat", "");
    progress().load();
    EXPECT_TRUE(progress().completedIDs.empty());

    // A damaged one is logged and kept aside.
    testsupport::writeRaw(dataDir() / "achieve2.dat", "not a record");
    engine::LogCapture log;
    progress().load();
    // The damaged file does not bring the legacy one back either: achieve.dat still holds
    // tap_10000, and the set stays empty.
    EXPECT_TRUE(progress().completedIDs.empty());
    EXPECT_GE(log.countContaining("achieve2.dat"), 1);
    EXPECT_TRUE(fs::exists(dataDir() / "achieve2.dat.corrupt"));
    EXPECT_TRUE(fs::exists(dataDir() / "achieve.dat"));
}

} // namespace
