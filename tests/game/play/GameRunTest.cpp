/*
 * Drives the loaded game scene through the GameRunTest fixture and checks what a run leaves
 * behind: ball, input, score, currency, statistics, progress, analytics and saved files. A test
 * sets mode, level or video answers, calls loadGame, then steps simulated time with frames() or
 * seconds() between actions, because the summary, the continue offer and the resume each come
 * after a delay. Singletons such as Inventory, AppModel and AchieveStats outlive a loadGame, so
 * tests that load several times reset or compare against them. BrokenSceneTest instead builds a
 * controller by hand, without the game scene.
 */
#include "game/play/GameRunFixture.h"

#include <csignal>
#include <utility>
#include <vector>

#include "audio/AudioPanel.h"
#include "audio/SummaryAudioModel.h"
#include "audio/TimerAudioModel.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/AlertDialog.h"
#include "framework/Formatter.h"
#include "items/TriggerModeEvent.h"
#include "meta/ChallengeModel.h"
#include "meta/DailyChallengeRewardView.h"
#include "meta/ModeRewardsController.h"
#include "meta/ModeTierRewardView.h"
#include "play/GameTimerView.h"
#include "play/ModeTemplates.h"
#include "play/ModeTitleView.h"
#include "play/RunResult.h"
#include "playerdata/GameModeModel.h"
#include "services/AdStandInPanel.h"

namespace runtest {
namespace {

// An endless mode either table offers, whose level mode the game scene plays, has a controller of its
// own: without one the scene falls back to the first template and plays another mode.
TEST_F(GameRunTest, EveryOfferedEndlessTwinOfABuiltModeHasItsOwnController) {
    loadGame();
    // The lambda reads game when it is called, so the scene has to be loaded first. A null result
    // from find means no template in the scene lists that mode.
    auto supported = [&](Mode m) { return ModeTemplates::find(game->allModeControllers, m) != nullptr; };
    const GameModeSettings& table = GameModeModel::Settings();
    for (const auto* rows : {&table.modes, &table.debugModes})
        for (const auto& [m, rules] : *rows) {
            // An endless mode whose level sibling has no template is skipped, so the table may
            // list modes that are not built without failing here.
            if (rules.endless && supported(AppModel::GetSiblingChallengeMode(m))) {
                EXPECT_TRUE(supported(m))
                    << AppModel::ModeEnumName(m) << " is offered but plays another mode";
            }
        }
}

TEST_F(GameRunTest, ARunStartsWithTheBallAtTheStartItemAndATapLiftsIt) {
    loadGame();
    ASSERT_NE(ball(), nullptr);
    EXPECT_TRUE(ball()->gameObject()->activeInHierarchy());
    EXPECT_EQ(ball()->gameObject()->layer(), LayerModel::GameBalls);
    EXPECT_NEAR(ballY(), -2.75f, 1e-4f) << "the start item's ball offset";
    EXPECT_TRUE(ColorModel::getColorMask(ball()->colorType) != 0);
    EXPECT_TRUE(game->isTapInputActive());
    EXPECT_EQ(game->attemptsCount, 1);

    const float y0 = ballY();
    tap();
    // Eight frames give the hop time to show. From the start at -2.75 the ball has to pass -2.45,
    // well beyond any settling at rest.
    frames(8);
    EXPECT_GT(ballY(), y0 + 0.3f) << "the tap reached the ball through the tap component";
    EXPECT_GT(mode()->lastSafePos.y, y0) << "the safe point climbs with taps";
}

// The score, the pause button and the level title read on the mode's background: white on the dark
// ones, a dark ink on the light snow, sky, autumn and lagoon backgrounds.
TEST_F(GameRunTest, TheScorePauseButtonAndTitleReadOnTheModesBackground) {
    // The flag tells whether the inks must be dark. It is checked as well as the contrast, so a
    // readable ink on the wrong side still fails.
    const std::vector<std::pair<Mode, bool>> cases = {
        {Mode::Ski, true},
        {Mode::Ice, true},
        {Mode::Easter, true},
        {Mode::Autumn, true},
        {Mode::Escape, true},
        {Mode::Ghost, false},
        {Mode::ClassicChallenge, false},
    };
    for (const auto& [m, dark] : cases) {
        SCOPED_TRACE(AppModel::ModeEnumName(m));
        // A fatal assertion inside a helper only returns from that helper. The wrapper makes it
        // end this test too, before the pointers below are read from a scene that failed to load.
        ASSERT_NO_FATAL_FAILURE(loadModeLevel(m, GameModeModelTypes::LevelDifficulty::Easy, 0));
        const engine::Color ground = mode()->backgroundColor;
        GameTimerView* hud = game->timerView.get();
        ASSERT_TRUE(hud && hud->score && hud->pauseBtn);
        std::vector<engine::Color> inks = {hud->score->color};
        // Images with an alpha of 0.5 or less are left out. The contrast below is computed with
        // alpha raised to 1, which would judge a faint layer as if it were solid.
        for (engine::Image* image : hud->pauseBtn->getComponentsInChildren<engine::Image>(true))
            if (image->color.a > 0.5f)
                inks.push_back(image->color);
        ASSERT_TRUE(mode()->modeTitleStart);
        for (const auto& letter : mode()->modeTitleStart->letters)
            if (letter && !letter->text.empty())
                inks.push_back(letter->color);
        // At least four inks are needed, so the loop below cannot pass on the score's colour and a
        // few button images alone when the title has no letters.
        ASSERT_GT(inks.size(), 3u);
        for (const engine::Color& ink : inks) {
            EXPECT_GE(Colors::contrast(ink.withAlpha(1.0f), ground), Colors::readableContrast) << ink.toHex();
            // The red channel alone sorts dark from light: an ink with red at 0.2 counts as dark,
            // one at 1.0 as light.
            EXPECT_EQ(ink.r < 0.5f, dark) << ink.toHex();
        }
    }
}

// What a run paints as it begins (the ball, the start items, a mode's goal rows) takes the palette's
// colours then: the palette is not shuffled again once the run has begun, in a level or endless.
TEST_F(GameRunTest, ThePaletteARunBeginsWithIsTheOneItPlaysIn) {
    for (const auto tier :
         {GameModeModelTypes::LevelDifficulty::Easy, GameModeModelTypes::LevelDifficulty::Endless}) {
        SCOPED_TRACE(GameModeModelTypes::difficultyName(tier));
        // Colours are compared by channel with a small tolerance and without alpha, so a fade does
        // not count as a palette change.
        const auto same = [](engine::Color a, engine::Color b) {
            return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f;
        };
        std::vector<engine::Color> atStart;
        // The listener is added before the load because the run starts during it. It copies the
        // palette at that moment, so a later shuffle shows up as a difference instead of changing
        // both sides.
        const auto started =
            GameplayEvents::OnGameStart.add([&] { atStart = ColorModel::instance->activeColors; });
        loadModeLevel(Mode::ClassicChallenge, tier, 0);
        // The listener refers to a vector local to this pass of the loop, so it is removed before
        // any assertion can return and leave it attached to a dead variable.
        GameplayEvents::OnGameStart.remove(started);
        ASSERT_FALSE(atStart.empty()) << "the run began";
        const auto& now = ColorModel::instance->activeColors;
        ASSERT_EQ(now.size(), atStart.size());
        for (size_t i = 0; i < now.size(); ++i)
            EXPECT_TRUE(same(now[i], atStart[i])) << "slot " << i << " changed after the start";
        // The slots can match while the ball was painted earlier from another palette, so the
        // colour it actually shows is compared with its slot as well.
        EXPECT_TRUE(same(ball()->getColor(), ColorModel::getColor(ball()->colorType)))
            << "the ball shows a colour its palette slot no longer has";
    }
}

TEST_F(GameRunTest, ADeathWithNothingTakenFailsTheRunOnceAndShowsTheSummary) {
    loadGame();
    // Nothing has been collected, so the death goes straight to the end of the run: the flags,
    // statistics and fail count below are all set before any further time passes.
    dieOnObstacle();
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(ball()->gameObject()->activeInHierarchy());
    EXPECT_TRUE(game->gameDone) << "no switcher or star taken: no continue in a level";
    EXPECT_FALSE(game->isInputActive());
    EXPECT_EQ(gameEnds, 1);
    EXPECT_EQ(stat(AchieveStatsKey::Die), 1.0f);
    EXPECT_EQ(stat(AchieveStatsKey::GamePlayed), 1.0f);
    EXPECT_EQ(game->game->fails(), 1);
    EXPECT_FALSE(summaryView(game)->isShowing()) << "the summary waits 1.3 s";
    // A little more than the 1.3 s delay, so the summary has opened.
    seconds(1.4f);
    EXPECT_TRUE(summaryView(game)->isShowing());
    EXPECT_EQ(summaryView(game)->didWinLabel->text, "FAILED");

    // Further contacts after the end change nothing.
    game->hitKill(ball(), nullptr);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(gameEnds, 1);
}

TEST_F(GameRunTest, RetryFromTheSummaryStartsARunThatTakesTaps) {
    loadGame();
    dieOnObstacle();
    seconds(1.4f);
    ASSERT_TRUE(summaryView(game)->isShowing());
    // With the 1.4 s above this makes 2.5 s plus inputDelay since the death, the same wait after
    // which TheRunResultTellsHowTheLevelLastPlayedEnded finds the summary interactable.
    seconds(1.1f + summaryView(game)->inputDelay);
    summaryView(game)->restartGame();
    seconds(0.5f);
    EXPECT_FALSE(game->gameDone);
    // The retry runs on the same controller, which counts attempts on: 1 for the first run, 2 now.
    EXPECT_EQ(game->attemptsCount, 2);
    ASSERT_TRUE(ball()->gameObject()->activeInHierarchy());
    EXPECT_NEAR(ballY(), -2.75f, 1e-4f) << "back at the start";
    tap();
    frames(8);
    EXPECT_GT(ballY(), -2.4f);
}

TEST_F(GameRunTest, LosingOneOfTwoBallsLetsTheRunGoOn) {
    loadGame();
    ColorBall* first = ball();
    ColorBall* second = mode()->spawnNewBall();
    ASSERT_NE(second, nullptr);
    // The kill is reported straight to the controller with null for the object hit, so no contact
    // has to be staged and exactly this ball dies.
    game->hitKill(second, nullptr);
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(second->gameObject()->activeInHierarchy());
    EXPECT_TRUE(first->gameObject()->activeInHierarchy());
    EXPECT_FALSE(game->gameDone);
    EXPECT_TRUE(game->isInputActive());
    // With the second ball gone, the fixture still resolves to the first, which is the one that
    // later taps would lift.
    EXPECT_EQ(ball(), first);
}

TEST_F(GameRunTest, AfterCompletionTheBallHopsByItselfUntilTheNextRun) {
    loadGame();
    game->levelComplete(ball(), 1.3f, nullptr);
    ASSERT_TRUE(mode()->autoTapActive);
    float highest = ballY();
    // Sixty frames are one second, room for several automatic taps. The peak is kept frame by
    // frame because the ball falls back between hops and may be low at the last one.
    for (int i = 0; i < 60; ++i) {
        frames(1);
        highest = std::max(highest, ballY());
    }
    EXPECT_GT(highest, -2.0f) << "tapped at once and every 0.25 s";
    // The restart has to stop the automatic taps, or the ball would leave the start position
    // before the player's first tap.
    game->restartGame();
    EXPECT_FALSE(mode()->autoTapActive);
    EXPECT_NEAR(ballY(), -2.75f, 1e-4f);
}

TEST_F(GameRunTest, AStarAddsOneToTheScoreAndTwiceItsCountInStars) {
    loadGame();
    // The argument is the star's count. The score rises by 1 whatever the count, while the stars
    // rise by 2 × 3 = 6.
    game->collectItem(star(3), ball(), nullptr);
    EXPECT_EQ(game->game->score, 1.0f);
    EXPECT_EQ(game->game->stars(), 6.0f);
    EXPECT_EQ(mode()->lastCollectedItem.get() != nullptr, true);
}

TEST_F(GameRunTest, TheFreeContinueWaitsFrozenForTheNextTap) {
    videoReady = true;
    loadGame();
    // Taking stars is what makes a death in a level eligible for a continue; without them the run
    // would fail at once, as in ADeathWithNothingTakenFailsTheRunOnceAndShowsTheSummary.
    collectThreeStars();
    dieOnObstacle();
    EXPECT_TRUE(game->continueInProgress);
    // The flag is kept both on the controller and in GameplayStates. Both have to rise with the
    // offer and fall together once the ball is back.
    EXPECT_TRUE(GameplayStates::continueInProgress);
    EXPECT_FALSE(game->gameDone);
    EXPECT_FALSE(game->gameContinueView->isShowing()) << "the offer opens 1.5 s after the death";
    seconds(1.6f);
    ASSERT_TRUE(game->gameContinueView->isShowing());
    EXPECT_EQ(game->gameContinueView->instantCostText->text, "50");

    game->gameContinueView->continueGame();
    EXPECT_EQ(stat(AchieveStatsKey::ContinueByAd), 1.0f);
    seconds(2.2f); // the implosion takes 2 s
    EXPECT_FALSE(game->continueInProgress);
    EXPECT_FALSE(GameplayStates::continueInProgress);
    EXPECT_TRUE(game->isInputActive());
    EXPECT_EQ(game->continueCount, 1);
    EXPECT_EQ(stat(AchieveStatsKey::ContinueAny), 1.0f);
    ASSERT_TRUE(ball()->gameObject()->activeInHierarchy());
    // Input is on and the ball is visible again, but isActive stays false until a tap. Half a
    // second without movement then shows that gravity does not act on it.
    EXPECT_FALSE(ball()->isActive) << "held frozen";
    const float y0 = ballY();
    frames(30);
    EXPECT_NEAR(ballY(), y0, 1e-4f);

    tap();
    frames(8);
    EXPECT_GT(ballY(), y0 + 0.3f);
    // A continued death must not raise the end of the game, since the same run goes on.
    EXPECT_EQ(gameEnds, 0);
}

TEST_F(GameRunTest, TheBallWaitingAfterAContinueDrawsSparksIntoItself) {
    videoReady = true;
    loadGame();
    collectThreeStars();
    ASSERT_TRUE(dieAndContinue());
    ASSERT_TRUE(game->continueEffect);
    EXPECT_EQ(game->continueEffect->transform()->parent(), ball()->transform()) << "the ball carries it";
    auto* sparks = game->continueEffect->getComponentInChildren<engine::ParticleSystem>();
    ASSERT_NE(sparks, nullptr);
    ASSERT_TRUE(sparks->isPlaying());
    // Sparks start around the ball, moving outward, and each dies at the ball.
    const Vec3 centre = sparks->toSimulationSpace(ball()->transform()->position());
    // These count sightings, not sparks: one spark may be seen young in two neighbouring frames.
    // The ball is held frozen meanwhile, so the centre taken once above stays right for all sixty
    // frames.
    int young = 0, dying = 0;
    engine::Particle live[64];
    for (int frame = 0; frame < 60; ++frame) {
        frames(1);
        const int n = sparks->getParticles(live, 64);
        for (int i = 0; i < n; ++i) {
            const float distance = (live[i].position - centre).magnitude();
            // Start lifetime minus remaining lifetime is the age. A limit of one and a half
            // frames, 0.025 s, catches a spark in its first frame or so: one of 1.0 s with 0.99 s
            // left has an age of 0.01 s and counts as young.
            if (live[i].startLifetime - live[i].remainingLifetime < 1.5f / 60.0f) {
                ++young;
                EXPECT_GT(distance, 0.5f);
            } else if (live[i].remainingLifetime < 1.5f / 60.0f) {
                ++dying;
                EXPECT_LT(distance, 0.1f);
            }
        }
    }
    // Without these counts the distance checks would also pass with no sparks at all.
    EXPECT_GT(young, 10);
    EXPECT_GT(dying, 10);
}

TEST_F(GameRunTest, PaidContinuesCost50Then75AndANewRunStartsAt50Again) {
    // The balance is chosen to run short on the third offer: 130 - 50 = 80, then 80 - 75 = 5,
    // while the next price is 100.
    Inventory::Instance().currencyData.stars = 130;
    loadGame();
    collectThreeStars();

    const std::vector<int> expected{50, 75};
    int left = 130;
    for (int cost : expected) {
        dieOnObstacle();
        seconds(1.6f);
        ASSERT_TRUE(game->gameContinueView->isShowing());
        EXPECT_EQ(game->gameContinueView->instantCostText->text, std::to_string(cost));
        game->gameContinueView->instantContinueGame();
        // The price leaves the balance at the press, before the implosion has played, so it is
        // checked before the wait.
        left -= cost;
        EXPECT_EQ(stars(), left);
        seconds(2.2f); // the implosion takes 2 s
        ASSERT_FALSE(game->continueInProgress);
        // The tap releases the ball held after the continue, so that the next death happens to a
        // ball in play.
        tap();
    }
    EXPECT_EQ(game->instantContinueCost, 100);
    EXPECT_EQ(game->continueCount, 2);

    // 5 stars left and no video: the next death offers nothing.
    dieOnObstacle();
    EXPECT_TRUE(game->gameDone);
    EXPECT_FALSE(game->continueInProgress);

    // Only a new run resets price and count. Continues do not add to attemptsCount, so it reads 2
    // after two continues and one restart.
    game->restartGame();
    EXPECT_EQ(game->instantContinueCost, 50);
    EXPECT_EQ(game->continueCount, 0);
    EXPECT_EQ(game->attemptsCount, 2);
}

TEST_F(GameRunTest, TheSixthDeathInALevelFailsWithoutAnOfferAndTheFifthContinueIsRecorded) {
    videoReady = true;
    loadGame();
    collectThreeStars();
    // Each round is a death, 1.6 s for the offer to open, a continue, 2.2 s for the ball to return
    // and a tap to release it. The video stays ready throughout, so the missing sixth offer comes
    // from the number of continues.
    for (int i = 0; i < 5; ++i) {
        dieOnObstacle();
        seconds(1.6f);
        ASSERT_TRUE(game->gameContinueView->isShowing()) << "continue " << i + 1;
        game->gameContinueView->continueGame();
        seconds(2.2f); // the implosion takes 2 s
        tap();
    }
    // Read before the sixth death, so the record must come from the fifth continue and not from
    // the failed run.
    EXPECT_TRUE(AchieveStats::Instance().getDirect("continueLevel5"));
    dieOnObstacle();
    EXPECT_TRUE(game->gameDone);
    EXPECT_EQ(gameEnds, 1);
}

// Pairs what the scripted video answers with whether the run should go on afterwards.
struct AdCase {
    ScriptedRewardedVideo::Answer answer;
    bool continued;
};

// Joins the game fixture with a parameter, so each answer runs as a test of its own with a fresh
// fixture.
class AdvertContinueTest : public GameRunTest, public ::testing::WithParamInterface<AdCase> {};

// Too few stars to pay: the paid button falls back to the advert offer.
TEST_P(AdvertContinueTest, TheAdvertOfferContinuesOnlyOnAReward) {
    videoReady = true;
    videoAnswer = GetParam().answer;
    // An unanswered video is given up after this time. It is set here so that the wait further
    // down is certain to outlast it.
    TransitionView::rewardVideoTimeout = 3.0f;
    loadGame();
    collectThreeStars();
    dieOnObstacle();
    seconds(1.6f);
    ASSERT_TRUE(game->gameContinueView->isShowing());
    // With 0 stars against a price of 50 nothing is charged. The view closes and comes back as the
    // advert offer, which the next wait allows for.
    game->gameContinueView->instantContinueGame();
    EXPECT_EQ(stars(), 0);
    seconds(1.7f);
    ASSERT_TRUE(game->gameContinueView->isShowing()) << "the advert offer";
    game->gameContinueView->continueGame();
    // Five seconds cover the 3 s timeout, so the unanswered video has been given up by now, and
    // also the 2 s implosion after a reward.
    seconds(5.0f);
    EXPECT_EQ(video->shows, 1);
    EXPECT_EQ(video->lastPlacement, "ContinueGame");
    // One flag settles all the outcomes: a reward gives one continue and no game end, anything
    // else gives no continue and one game end.
    EXPECT_EQ(game->gameDone, !GetParam().continued);
    EXPECT_EQ(game->continueCount, GetParam().continued ? 1 : 0);
    EXPECT_EQ(stat(AchieveStatsKey::ContinueByAd), GetParam().continued ? 1.0f : 0.0f);
    EXPECT_EQ(gameEnds, GetParam().continued ? 0 : 1);
    EXPECT_FALSE(game->continueInProgress);
}

// Nothing expects the same result as Failure: silence from the video must not leave the run
// hanging or grant the continue.
INSTANTIATE_TEST_SUITE_P(Answers, AdvertContinueTest,
                         ::testing::Values(AdCase{ScriptedRewardedVideo::Answer::Success, true},
                                           AdCase{ScriptedRewardedVideo::Answer::Failure, false},
                                           AdCase{ScriptedRewardedVideo::Answer::Nothing, false}));

TEST_F(GameRunTest, AContinueVideoAnsweredAfterTheGameHasGoneContinuesNothing) {
    videoReady = true;
    // The scripted video gives no answer of its own, which leaves the test free to deliver one
    // after the controller is gone.
    videoAnswer = ScriptedRewardedVideo::Answer::Nothing;
    loadGame();
    collectThreeStars();
    dieOnObstacle();
    seconds(1.6f);
    game->gameContinueView->instantContinueGame();
    seconds(1.7f);
    ASSERT_TRUE(game->gameContinueView->isShowing()) << "the advert offer";
    game->gameContinueView->continueGame();
    seconds(1.0f);
    ASSERT_EQ(video->shows, 1);
    // The game's controller goes while its video is out; the screen's overlay stays.
    engine::LogCapture log;
    // The frame after this lets the destruction finish, so the answer finds no controller.
    engine::destroy(game->gameObject());
    frames(1);
    // The reward is reported by hand in the place of the silent video. It must neither count as a
    // continue nor pass unnoticed: exactly one log line names the placement.
    AdModel::Instance().rewardVideoRewarded("Stars", 1);
    frames(30);
    EXPECT_EQ(stat(AchieveStatsKey::ContinueByAd), 0.0f);
    EXPECT_EQ(log.countContaining("Reward video answered after its screen closed: ContinueGame"), 1);
}

TEST_F(GameRunTest, DecliningOrLettingTheCountdownRunOutFailsTheRun) {
    videoReady = true;
    loadGame();
    collectThreeStars();
    dieOnObstacle();
    seconds(1.6f);
    ASSERT_TRUE(game->gameContinueView->isShowing());
    // The offer is left untouched for its whole countdown plus a small margin; running out has to
    // close it, end the run and clear the shared continue flag.
    seconds(game->gameContinueView->countdownTime + 0.2f);
    EXPECT_FALSE(game->gameContinueView->isShowing());
    EXPECT_TRUE(game->gameDone);
    EXPECT_EQ(gameEnds, 1);
    EXPECT_FALSE(GameplayStates::continueInProgress);
}

TEST_F(GameRunTest, CompletionPaysTheStarsRoundedHalfToEven) {
    struct Case {
        float collected;
        int paid;
    };
    // 2.5 and 3.5 together pin the rounding: rounding halves up would pay 3 for 2.5, and cutting
    // off the fraction would pay 3 for 3.5. Half to even gives 2 and 4, and the whole 6 stays 6.
    for (const Case& c : {Case{2.5f, 2}, Case{3.5f, 4}, Case{6.0f, 6}}) {
        SCOPED_TRACE(c.collected);
        // The inventory survives the reload, so it is emptied to make the balance equal to what
        // this completion paid.
        Inventory::Instance().currencyData.stars = 0;
        loadGame();
        game->game->stars(c.collected);
        game->levelComplete(ball(), 1.3f, nullptr);
        EXPECT_EQ(stars(), c.paid);
        EXPECT_TRUE(game->gameDone);
        EXPECT_TRUE(mode()->autoTapActive) << "the ball keeps hopping";
        // The completion is reported a second time on purpose: the gameDone guard has to keep it
        // from paying again.
        game->levelComplete(ball(), 1.3f, nullptr);
        EXPECT_EQ(stars(), c.paid) << "a run ends once";
        seconds(1.4f);
        EXPECT_TRUE(summaryView(game)->isShowing());
        EXPECT_EQ(summaryView(game)->didWinLabel->text, "COMPLETED");
        EXPECT_TRUE(ProgressModel::Instance().getLevelDone(Mode::ClassicChallenge,
                                                           GameModeModelTypes::LevelDifficulty::Easy, 0));
    }
    // Statistics add up over the three passes, and each pass counts once although it reports
    // completion twice.
    EXPECT_EQ(stat(AchieveStatsKey::LevelCompleted), 3.0f);
}

// Taps meant for the ball go on through its death and over the summary: none may pay an advert's
// stars, and an advert one of them opens is on screen for the player to close.
TEST_F(GameRunTest, SteadyTapsThroughADeathPayNoAdvert) {
    // The scene's own advert service is used here instead of the scripted video, and the seven
    // seconds below give it time to load one.
    scriptedVideo = false;
    loadGame();
    seconds(7.0f);
    ASSERT_TRUE(AdModel::Instance().rewardVideoReady()) << "the scene's adverts have loaded";
    GameSummaryViewPrismhop* summary = summaryView(game);
    // Where the summary's video button shows.
    engine::Vec3 corners[4];
    // Corners 0 and 2 are opposite, so their midpoint is the centre of the button. It is worked
    // out before the summary opens, so the same point can be tapped all the way from the death
    // onward.
    static_cast<engine::RectTransform*>(summary->rewardBtn->transform())->getWorldCorners(corners);
    const engine::Vec2 at{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    // Press and release fall in separate frames, so each is seen by an update, as with a real
    // finger.
    auto tapAt = [this, at] {
        engine::Input::pointerDown(1, at);
        frames(1);
        engine::Input::pointerUp(1, at);
        frames(1);
    };
    game->continueCount = 99; // no continue offer: the death ends the run
    // The statistic is compared with its value before the death, so only a payment during the taps
    // can change it.
    const int paidBefore = static_cast<int>(stat(AchieveStatsKey::EarnStarsByAd));
    dieOnObstacle();
    bool summaryTapped = false;
    int balance = -1;
    for (int i = 0; i < 60; ++i) { // a tap every 0.2 s for 12 s
        tapAt();
        // Two frames inside tapAt and these ten make twelve, which is 0.2 s at 60 frames a second.
        frames(10);
        // The balance is taken once, at the first look that finds the summary open. The starting
        // value -1 means not yet read, since 0 is a possible balance.
        if (summary->isShowing() && balance < 0)
            balance = stars();
        // Records that the summary was open with its video button active. Otherwise the taps would
        // have landed on nothing and the unchanged balance would prove little.
        summaryTapped |= summary->isShowing() && summary->rewardBtn->activeInHierarchy();
    }
    ASSERT_TRUE(summaryTapped) << "the taps went on over the summary's video button";
    EXPECT_EQ(static_cast<int>(stat(AchieveStatsKey::EarnStarsByAd)), paidBefore);
    EXPECT_EQ(stars(), balance) << "no stars came from an advert nobody watched";
    // Whether a tap opens an advert is left open; if one did, it must be visible and closable.
    if (auto* panel = engine::findObjectOfType<AdStandInPanel>(); panel && panel->isShowing()) {
        EXPECT_TRUE(panel->root->activeInHierarchy()) << "an advert a tap opened is shown, to be closed";
        // The cast drops the fraction of a frame, so one is added to reach the full delay: 0.99 s
        // is 59.4 frames, cut to 59, and 60 are waited.
        frames(static_cast<int>(panel->inputDelay * 60.0f) + 1);
        panel->close();
        frames(2);
        EXPECT_EQ(stars(), balance) << "closed unwatched, it pays nothing";
    }
}

TEST_F(GameRunTest, AnEndlessRunKeepsItsBestScoreAndCountsItsPointsOnce) {
    // The mode is set before loadGame, which opens the run for whichever mode is active.
    AppModel::ActiveMode(Mode::ClassicEndless);
    loadGame();
    for (int i = 0; i < 4; ++i)
        game->collectItem(star(), ball(), nullptr);
    dieOnObstacle();
    EXPECT_TRUE(game->gameDone) << "a score of 4 never continues in endless play";
    // The best score and the point total are both written when the run fails, before the summary
    // opens. A total of 4 rather than 8 shows that the points were added once.
    EXPECT_EQ(ProgressModel::Instance().getTopScore(Mode::ClassicEndless), 4.0f);
    EXPECT_EQ(stat(AchieveStatsKey::TotalPoints), 4.0f);
    seconds(1.4f);
    EXPECT_TRUE(summaryView(game)->endlessParent->activeSelf());
    EXPECT_EQ(summaryView(game)->scoreLabel->text, "4");
    EXPECT_EQ(summaryView(game)->highScoreLabel->text, "4");
    EXPECT_TRUE(summaryView(game)->retryBtn->activeInHierarchy()) << "endless play is played again";
    EXPECT_FALSE(summaryView(game)->nextBtn->activeInHierarchy()) << "endless play has no next level";
}

TEST_F(GameRunTest, AnalyticsOfARunGoOutOnlyFromMode39On) {
    struct Case {
        Mode mode;
        int tracked;
    };
    for (const Case& c : {Case{Mode::ClassicChallenge, 0}, Case{Mode::Escape, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // Sent events pile up over the passes. They are cleared before the load, because the load
        // itself sends the LevelStart counted next.
        analytics.sent.clear();
        AppModel::ActiveMode(c.mode);
        loadGame();
        EXPECT_EQ(analytics.count("LevelStart"), c.tracked);
        game->restartGame();
        EXPECT_EQ(analytics.count("LevelRetry"), 1) << "retries are reported for every mode";
        game->levelComplete(ball(), 1.3f, nullptr);
        EXPECT_EQ(analytics.count("LevelComplete"), c.tracked);
        // For the mode that reports nothing this is null and the parameter checks are skipped; the
        // count above has already covered it.
        if (const auto* sent = analytics.last("LevelComplete")) {
            // One attempt for the load and one for the restart.
            EXPECT_EQ(std::get<int64_t>(sent->params.at("Attempts")), 2);
            EXPECT_EQ(std::get<std::string>(sent->params.at("Mode")), AppModel::ModeName(Mode::Escape));
            EXPECT_EQ(std::get<bool>(sent->params.at("Endless")), false);
            EXPECT_EQ(std::get<std::string>(sent->params.at("Diff")), "Easy");
            // The keys are read in the order the parameters are stored. A container sorted by key
            // would put Attempts first, so the comparison guards the order in which the event was
            // built.
            std::vector<std::string> order;
            for (const auto& [key, value] : sent->params)
                order.push_back(key);
            EXPECT_EQ(order, (std::vector<std::string>{"Mode", "Diff", "Level", "DisplayLevel", "Endless",
                                                       "Score", "Attempts"}))
                << "the raiser's order";
        }
    }
}

TEST_F(GameRunTest, NextLevelFollowsTheTiersThatHaveLevels) {
    using Tier = GameModeModelTypes::LevelDifficulty;
    // Two Easy levels, no Medium and three Hard ones. Levels are counted from 0, so ActiveLevel 1
    // is the last Easy level, and the next step has to jump over the empty tier.
    GameModeSettings::ModeRules rules;
    rules.easyLevels = 2;
    rules.mediumLevels = 0;
    rules.hardLevels = 3;
    GameModeModel::Settings().setRules(Mode::ClassicChallenge, rules);
    AppModel::ActiveLevel = 1;
    AppModel::ActiveDisplayLevel = 1;
    loadGame();

    // From Easy 1 the run moves to Hard 0, while the display level goes from 1 to 2 because it
    // counts across tiers.
    game->nextLevel();
    EXPECT_EQ(AppModel::ActiveDifficulty, Tier::Hard) << "Medium has no levels";
    EXPECT_EQ(AppModel::ActiveLevel, 0);
    EXPECT_EQ(AppModel::ActiveDisplayLevel, 2) << "the display level keeps counting";

    seconds(1.5f);
    ASSERT_NE(engine::SceneManager::activeScene(), nullptr);
    EXPECT_EQ(engine::SceneManager::activeScene()->name(),
              AppModel::GameSceneForMode(Mode::ClassicChallenge));
    // The scene was opened anew and brought its own controller, so the fixture's pointer is
    // renewed before it is used again.
    game = GameControllerPrismhop::instance.get();
    ASSERT_NE(game, nullptr) << "the game scene of the mode opened again";
    ASSERT_TRUE(game->activeMode);

    // Index 2 is the last of the three Hard levels and no tier follows, so nextLevel has to leave
    // tier, level and display level as they are.
    AppModel::ActiveLevel = 2;
    AppModel::ActiveDisplayLevel = 4;
    game->nextLevel();
    EXPECT_EQ(AppModel::ActiveDifficulty, Tier::Hard) << "the mode's very last level";
    EXPECT_EQ(AppModel::ActiveLevel, 2);
    EXPECT_EQ(AppModel::ActiveDisplayLevel, 4);
}

TEST_F(GameRunTest, TheBackKeyPausesPlayAndResumesItHalfASecondLater) {
    loadGame();
    backKey();
    EXPECT_TRUE(game->pauseMenu->isShown());
    EXPECT_TRUE(TimeModel::Instance().isPaused(TimeModel::Channel::Level));
    EXPECT_FALSE(game->isInputActive());
    backKey();
    // The menu goes at once but input does not return with it. The player gets half a second
    // before taps count, and 0.6 s is just past that.
    EXPECT_FALSE(game->pauseMenu->isShown());
    EXPECT_FALSE(game->isInputActive());
    seconds(0.6f);
    EXPECT_TRUE(game->isInputActive());
    EXPECT_FALSE(TimeModel::Instance().isPaused(TimeModel::Channel::Player));
}

// A mouse-only player pauses with the head-up display's button; the pause menu opens the sound panel,
// which the back key closes on its own before a second press resumes.
TEST_F(GameRunTest, ThePauseButtonPausesAndThePauseMenuOpensTheSoundPanel) {
    loadGame();
    GameTimerView* hud = game->timerView.get();
    ASSERT_TRUE(hud->pauseBtn);
    EXPECT_TRUE(hud->pauseBtn->activeInHierarchy());
    // Pressing the component directly tests what the button is wired to, without depending on
    // where it lies on the screen.
    hud->pauseBtn->getComponent<engine::Button>()->press();
    frames(1);
    ASSERT_TRUE(game->pauseMenu->isShown());
    EXPECT_FALSE(game->isInputActive());
    seconds(0.5f);

    // The button is looked up by its object name, so renaming it in the pause menu fails here.
    engine::Transform* sound = game->pauseMenu->transform()->find("Sound Button");
    ASSERT_NE(sound, nullptr);
    sound->gameObject()->getComponent<engine::Button>()->press();
    frames(1);
    ASSERT_TRUE(game->audioPanel);
    EXPECT_TRUE(game->audioPanel->gameObject()->activeInHierarchy());
    seconds(0.4f);
    // With two layers open, one press may close only the top one. If it also reached the pause
    // menu, play would resume under a player who only meant to leave the sound settings.
    backKey();
    seconds(0.4f);
    EXPECT_FALSE(game->audioPanel->gameObject()->activeInHierarchy()) << "the back key closes the panel";
    EXPECT_TRUE(game->pauseMenu->isShown()) << "and only the panel";
    EXPECT_FALSE(game->isInputActive());
    backKey();
    seconds(0.6f);
    EXPECT_FALSE(game->pauseMenu->isShown());
    EXPECT_TRUE(game->isInputActive());
}

// On a desktop, Space and Up hop as a tap does; other keys do not.
TEST_F(GameRunTest, SpaceAndUpHopLikeATap) {
    struct Case {
        engine::KeyCode key;
        bool hops;
    };
    for (const Case& c : {Case{engine::KeyCode::Space, true}, Case{engine::KeyCode::UpArrow, true},
                          Case{engine::KeyCode::DownArrow, false}}) {
        SCOPED_TRACE(static_cast<int>(c.key));
        // The scene is loaded again for each key, so the ball starts from rest and a hop from the
        // previous key cannot pass for this one.
        loadGame();
        const float startY = ballY();
        engine::Input::keyDown(c.key);
        frames(1);
        engine::Input::keyUp(c.key);
        frames(10);
        // Comparing with the flag covers both directions: Space and Up must raise the ball by more
        // than 0.1, and Down must not.
        EXPECT_EQ(ballY() > startY + 0.1f, c.hops);
    }
}

TEST_F(GameRunTest, ThePauseMenuFreezesMovingColouredParts) {
    loadGame();
    LevelItem* bar = obstacleAbove(3.0f, otherColor());
    engine::GameObject* part = bar->transform()->getChild(0)->gameObject();
    auto* body = part->addComponent<engine::Rigidbody2D>();
    // A kinematic body keeps the velocity it is given, without gravity or collisions altering it,
    // so only the pause can stop it.
    body->setIsKinematic(true);
    // The body was added after the obstacle existed, so it is handed over by hand; the obstacle's
    // mRB is how the pause reaches it.
    part->getComponent<ColorObstacle>()->mRB = body;
    body->setVelocity({1.0f, 0.0f});
    frames(2);
    backKey();
    ASSERT_TRUE(game->pauseMenu->isShown());
    const float x = body->position().x;
    // At 1 unit a second, twenty frames would carry the part about 0.33 units, far more than the
    // tolerance below.
    frames(20);
    EXPECT_NEAR(body->position().x, x, 1e-5f);
    backKey();
    seconds(0.6f);
    // Resuming must bring back the velocity from before the pause, not merely let the body move
    // again.
    EXPECT_NEAR(body->velocity().x, 1.0f, 1e-4f);
    EXPECT_GT(body->position().x, x);
}

// A stray resume during a continue offer (the back key, a promotion closing) must not give a dead
// ball its input back.
TEST_F(GameRunTest, NoResumeRequestTurnsInputOnDuringAContinueOffer) {
    videoReady = true;
    loadGame();
    collectThreeStars();
    dieOnObstacle();
    ASSERT_TRUE(game->continueInProgress);
    // Both ways to resume are tried before the offer opens. The second that follows outlasts the
    // half-second resume delay, so a resume wrongly begun would have turned input on.
    backKey();
    GameplayEvents::RequestUnpause.raise();
    seconds(1.0f);
    EXPECT_FALSE(game->isInputActive());
    EXPECT_FALSE(game->isTapInputActive());
    // 1.0 s and 0.7 s make 1.7 s since the death, past the 1.5 s at which the offer opens. The
    // back key is then tried again with the offer on screen.
    seconds(0.7f);
    ASSERT_TRUE(game->gameContinueView->isShowing());
    backKey();
    seconds(0.6f);
    EXPECT_FALSE(game->isInputActive()) << "still deciding on the offer";
}

TEST_F(GameRunTest, TwoKillContactsOfOneBallInOneStepAreOneDeath) {
    loadGame();
    ColorBall* b = ball();
    // No frame runs between the three calls, so the ball must be marked dead within the first one;
    // a check made at the next update would come too late.
    game->hitKill(b, nullptr);
    game->hitObstacle(b, nullptr);
    game->hitKill(b, nullptr);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(stat(AchieveStatsKey::Die), 1.0f);
    EXPECT_EQ(game->game->fails(), 1);
}

TEST_F(GameRunTest, ALossReportedAfterTheRunEndedChangesNothing) {
    // Escape is a mode whose runs are reported, as AnalyticsOfARunGoOutOnlyFromMode39On shows. In
    // a mode that is not, the absence of LevelFail would prove nothing.
    AppModel::ActiveMode(Mode::Escape);
    loadGame();
    game->levelComplete(ball(), 1.3f, nullptr);
    // levelFailed and failGame are both tried, since either may arrive late and each has to
    // respect a run that is already over.
    game->levelFailed();
    game->failGame();
    EXPECT_EQ(game->game->fails(), 0);
    EXPECT_EQ(gameEnds, 1);
    EXPECT_EQ(analytics.count("LevelFail"), 0);
    EXPECT_EQ(analytics.count("LevelComplete"), 1);
}

TEST_F(GameRunTest, AKillObjectKillsAnInvincibleBallAndAnObstacleDoesNot) {
    loadGame();
    ball()->setInvincible(10.0f);
    // The obstacle comes first while the ball is alive. After the kill, a contact is ignored
    // anyway and would say nothing about invincibility.
    game->hitObstacle(ball(), nullptr);
    EXPECT_EQ(deaths, 0);
    game->hitKill(ball(), nullptr);
    EXPECT_EQ(deaths, 1);
}

TEST_F(GameRunTest, ARestartShowsTheTakenStarsAgain) {
    loadGame();
    Collectible* taken = star();
    game->collectItem(taken, ball(), nullptr);
    EXPECT_TRUE(taken->consumed);
    // The same star is read again after the restart, so the check is that this very object is put
    // back.
    game->restartGame();
    EXPECT_FALSE(taken->consumed);
    EXPECT_EQ(game->game->score, 0.0f);
    EXPECT_FALSE(mode()->lastCollectedItem) << "a new run has taken nothing";
}

TEST_F(GameRunTest, ModeEventTriggersStepTheObstacleChannels) {
    loadGame();
    ASSERT_EQ(mode()->numActiveChannels, 2) << "the start item's channel count";
    auto* trigger = engine::GameObject::create("zone")->addComponent<TriggerModeEvent>();
    struct Step {
        const char* name;
        int value;
        int channel;
    };
    // Each step starts from the channel the last one left. With two channels, next goes 0 to 1 and
    // wraps to 0, prev wraps back to 1, the sets pick 0 and then 1, and the unknown name leaves 1.
    // The mixed spellings show that case does not matter.
    for (const Step& s : {Step{"ChannelNext", 0, 1}, Step{"channelnext", 0, 0}, Step{"CHANNELPREV", 0, 1},
                          Step{"channelset", 0, 0}, Step{"channelset", 1, 1}, Step{"somethingelse", 0, 1}}) {
        trigger->eventName = s.name;
        trigger->eventValue = s.value;
        mode()->ballEnteredModeTrigger(ball(), trigger);
        EXPECT_EQ(mode()->activeChannel, s.channel) << s.name;
    }
    // The loop ends on channel 1, so the return to 0 can only come from the restart.
    game->restartGame();
    EXPECT_EQ(mode()->activeChannel, 0);
}

TEST_F(GameRunTest, LevelTitlesStandAtTheStartAndEndItems) {
    // The display level counts from 0 for the title: 6 is shown as 7, padded to the three digit
    // fields as 007.
    AppModel::ActiveDisplayLevel = 6;
    loadGame();
    engine::GameObject* titlePrefab = engine::GameObject::create("title prefab");
    auto* view = titlePrefab->addComponent<ModeTitleView>();
    engine::GameObject* digitRow = engine::GameObject::create("digits");
    digitRow->transform()->setParent(titlePrefab->transform(), false);
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* d = engine::GameObject::create("digit");
        d->transform()->setParent(digitRow->transform(), false);
        view->digits.push_back(d->addComponent<engine::TextRenderer>());
    }
    // Twenty letter fields are more than the name needs, so the spare ones have to be switched
    // off; only active letters are joined below.
    for (int i = 0; i < 20; ++i) {
        engine::GameObject* l = engine::GameObject::create("letter");
        l->transform()->setParent(titlePrefab->transform(), false);
        view->letters.push_back(l->addComponent<engine::TextRenderer>());
    }
    titlePrefab->setActive(false);
    mode()->levelTitlePrefab = titlePrefab;
    mode()->showTitleEnd = false;
    // Stands for an end title left from an earlier update. With showTitleEnd off it has to be
    // hidden but kept, and the mode must still refer to it.
    auto* oldEnd = engine::instantiate(titlePrefab)->getComponent<ModeTitleView>();
    mode()->modeTitleEnd = oldEnd;
    mode()->updateModeTitles();
    ASSERT_TRUE(mode()->modeTitleStart);
    const std::string name = AppModel::ModeName(Mode::ClassicChallenge);
    std::string shown, digits;
    for (auto& letter : mode()->modeTitleStart->letters)
        if (letter->gameObject()->activeSelf())
            shown += letter->text;
    for (auto& digit : mode()->modeTitleStart->digits)
        digits += digit->text;
    EXPECT_EQ(shown, name);
    EXPECT_EQ(digits, "007");
    EXPECT_FALSE(oldEnd->gameObject()->activeSelf()) << "no end title: the one already there is hidden";
    EXPECT_EQ(mode()->modeTitleEnd.get(), oldEnd);
}

TEST_F(GameRunTest, AWonDailyChallengeLevelIsCompletedAndCounted) {
    loadGame();
    auto& challenges = ChallengeModel::Instance();
    // The challenge names the mode, tier and level that loadGame plays, so completing that level
    // is what wins it.
    challenges.currentDailyChallenge =
        ChallengeLevel(Mode::ClassicChallenge, GameModeModelTypes::LevelDifficulty::Easy, 0, 0);
    auto& daily = challenges.dailySlot;
    game->levelComplete(ball(), 1.3f, nullptr);
    EXPECT_TRUE(daily.hasCompleted());
    EXPECT_EQ(stat(AchieveStatsKey::CompleteDailyChallenge), 1.0f);
    seconds(1.4f);
    ASSERT_EQ(summaryView(game)->completedChallenges.size(), 1u);
    // The summary refers to the model's own slot, not a copy, which is why the addresses are
    // compared.
    EXPECT_EQ(summaryView(game)->completedChallenges[0], &daily);
}

TEST_F(GameRunTest, TheBackKeyDoesNothingWhileTheSummaryShows) {
    loadGame();
    dieOnObstacle();
    seconds(1.4f);
    ASSERT_TRUE(summaryView(game)->isShowing());
    backKey();
    // Longer than the half-second resume delay, so a resume wrongly begun by the key would show up
    // as input turned on.
    seconds(0.6f);
    EXPECT_FALSE(game->pauseMenu->isShown());
    EXPECT_FALSE(game->isInputActive());
}

TEST_F(GameRunTest, BackFromTheBackgroundShowsThePauseMenuAndHoldsTheBall) {
    loadGame();
    // The ball is set moving first, so that holding it later is a real change and not just the
    // wait at the start.
    tap();
    frames(5);
    engine::Application::notifyPause(true);
    // The pause takes effect within the notification, without a frame, since no further frame may
    // run once the application is in the background.
    EXPECT_TRUE(TimeModel::Instance().isPaused(TimeModel::Channel::Player));
    engine::Application::notifyPause(false);
    EXPECT_TRUE(game->pauseMenu->isShown());
    EXPECT_FALSE(game->isInputActive());
    backKey();
    seconds(0.6f);
    EXPECT_TRUE(game->isInputActive());
    const float y = ballY();
    frames(20);
    // Closing the menu brings input back but not motion. Otherwise the ball would fall before a
    // returning player is ready.
    EXPECT_NEAR(ballY(), y, 1e-4f) << "held until the next tap";
    tap();
    frames(5);
    EXPECT_GT(ballY(), y);
}

TEST_F(GameRunTest, TheRunResultTellsHowTheLevelLastPlayedEnded) {
    RunResult::watch();
    // Watching twice must leave the results the same as watching once.
    RunResult::watch();
    RunResult::reset();
    EXPECT_EQ(RunResult::line(), "") << "no level started yet";
    AppModel::ActiveDisplayLevel = 7;
    loadGame();
    // The line prints ActiveDisplayLevel as it stands, 7 here, whereas the title digits add one.
    const std::string where = " mode=ClassicChallenge tier=Easy level=7";
    // A run that has begun but not ended reads as quit, so leaving at any moment needs no event of
    // its own.
    EXPECT_EQ(RunResult::line(), "result: quit" + where + " score=0");

    game->collectItem(star(), ball(), nullptr);
    dieOnObstacle();
    EXPECT_EQ(RunResult::outcome(), RunResult::Outcome::Failed);
    EXPECT_EQ(RunResult::line(), "result: failed" + where + " score=1");

    // From the death: 1.3 s until the summary opens, then time for it to accept input.
    seconds(2.5f + summaryView(game)->inputDelay);
    ASSERT_TRUE(summaryView(game)->interactable());
    summaryView(game)->restartGame();
    seconds(0.5f);
    EXPECT_EQ(RunResult::line(), "result: quit" + where + " score=0") << "a new run of the level";

    game->levelComplete(ball(), 1.3f, nullptr);
    EXPECT_EQ(RunResult::line(), "result: completed" + where + " score=0");
    seconds(1.4f);
    EXPECT_EQ(RunResult::outcome(), RunResult::Outcome::Completed) << "the summary changes nothing";
}

TEST_F(GameRunTest, ADeathThatIsContinuedIsNoFailedRun) {
    RunResult::watch();
    RunResult::reset();
    videoReady = true;
    loadGame();
    collectThreeStars();
    dieOnObstacle();
    // The outcome may become Failed only when the run really ends. With an offer open it is still
    // the started run, and it stays so after the continue.
    EXPECT_EQ(RunResult::outcome(), RunResult::Outcome::Quit) << "the continue offer is open";
    seconds(1.6f);
    ASSERT_TRUE(game->gameContinueView->isShowing());
    game->gameContinueView->continueGame();
    seconds(2.2f);
    EXPECT_EQ(RunResult::outcome(), RunResult::Outcome::Quit);
}

// Uses the engine's fixture without loading the game scene, so the controller can be given missing
// or unusable templates.
class BrokenSceneTest : public testsupport::EngineTest {};

TEST_F(BrokenSceneTest, AGameSceneWithoutAPlayableModeTemplateGoesBackWithOneMessage) {
    // The first pass gives the controller no templates, the second one that supports the mode but
    // has no ball to spawn.
    for (bool withTemplate : {false, true}) {
        SCOPED_TRACE(withTemplate);
        engine::LogCapture log;
        engine::GameObject* modeTemplate = nullptr;
        if (withTemplate) {
            modeTemplate = engine::GameObject::create("ballless mode");
            modeTemplate->addComponent<GameModeController>()->supportedModes = {Mode::ClassicChallenge};
            modeTemplate->setActive(false);
        }
        // The scene recorded here is the one the controller returns to, so it has to be set before
        // the controller starts.
        TransitionView::lastSceneName = "viewer";
        auto* game = engine::GameObject::create("game")->addComponent<GameControllerPrismhop>();
        if (modeTemplate)
            game->allModeControllers = {modeTemplate};
        // The reference turns empty when the controller is destroyed, while the plain pointer
        // would dangle. That is why only kept is read after the ten frames.
        engine::Ref<GameControllerPrismhop> kept = game;
        frames(1);
        ASSERT_TRUE(kept);
        EXPECT_FALSE(game->activeMode);
        frames(10);
        EXPECT_FALSE(kept) << "left with its scene";
        // Exactly one error: the failed start must not be reported again by later frames, nor by a
        // second message about the other cause.
        EXPECT_EQ(log.count(engine::LogLevel::Error), 1);
        EXPECT_EQ(log.countContaining(withTemplate ? "has no ball template" : "has no mode template"), 1);
        ASSERT_NE(engine::SceneManager::activeScene(), nullptr);
        EXPECT_EQ(engine::SceneManager::activeScene()->name(), "viewer") << "back to the previous scene";
    }
}

} // namespace
} // namespace runtest

namespace runtest {
namespace {

TEST_F(GameRunTest, TheSummaryOfTheGameSceneHasItsRewardPopups) {
    loadGame();
    auto* summary = summaryView(game);
    ASSERT_NE(summary, nullptr);
    ASSERT_TRUE(summary->newDCView);
    EXPECT_TRUE(summary->tierRewardView);
    EXPECT_TRUE(summary->newDCView->ballPresenter) << "a challenge ball is granted through the ball popup";
    // The popup's presenter and the global instance have to be the same object, so that a reward
    // granted through either reaches one controller.
    EXPECT_EQ(ModeRewardsController::instance.get(), summary->newDCView->ballPresenter.get());
}

TEST_F(GameRunTest, APaidRewardPopupCountsUpTheSummarysStarLabel) {
    enum class Popup { Tier, Challenge };
    for (const Popup which : {Popup::Tier, Popup::Challenge}) {
        SCOPED_TRACE(static_cast<int>(which));
        loadGame();
        auto* summary = summaryView(game);
        ASSERT_TRUE(summary->starLabel);
        summary->gameObject()->setActive(true); // the popups come up over the shown summary
        const int start = Inventory::Instance().getCurrency(Inventory::Currency::Stars);
        // The label is set to the balance before the reward, which gives the count a known
        // beginning to move away from.
        summary->starLabel->setText(Formatter::commaSep(start));
        // The slot pays 50 stars. The popup receives its address, so it is declared for the whole
        // pass and not inside the branch.
        ChallengeSlot slot(
            "Win a level", "testslot", [] { return RewardDef(Inventory::Currency::Stars, 50); }, 1, false,
            false);
        slot.setCompleted(true);
        if (which == Popup::Tier)
            summary->tierRewardView->show(Mode::ClassicChallenge, GameModeModelTypes::LevelDifficulty::Medium,
                                          nullptr);
        else
            summary->newDCView->show(&slot, nullptr, summary);
        seconds(0.5f);
        if (which == Popup::Tier)
            summary->tierRewardView->claimReward(false);
        else
            summary->newDCView->claimReward(false);
        // The claim pays into the inventory at once while the label still lags behind, so this is
        // already the figure the count must end on.
        const int balance = Inventory::Instance().getCurrency(Inventory::Currency::Stars);
        ASSERT_GT(balance, start);
        // 1.25 s after the claim falls within the count, so the label shows neither end. The
        // further 1.5 s brings it to 2.75 s, when the count is over.
        seconds(0.5f + 0.75f);
        const std::string midway = summary->starLabel->text;
        EXPECT_NE(midway, Formatter::commaSep(start)) << "counting has begun";
        EXPECT_NE(midway, Formatter::commaSep(balance)) << "and has not ended yet";
        seconds(1.5f);
        EXPECT_EQ(summary->starLabel->text, Formatter::commaSep(balance));
    }
}

// The summary and the score display each hold their own sound set, with its clips, inside their
// templates (the sets play nothing yet, but a view reads them where it would play).
TEST_F(GameRunTest, TheSummaryAndTheScoreDisplayHoldTheirSoundSets) {
    loadGame();
    auto* summary = summaryView(game);
    ASSERT_NE(summary, nullptr);
    ASSERT_TRUE(summary->audioModel) << "the summary's sound set";
    EXPECT_TRUE(summary->audioModel->scoreRow && summary->audioModel->highScoreRowNewHigh);
    // The set hangs directly under the view, so each copy of the template carries its own.
    EXPECT_EQ(summary->audioModel->gameObject()->transform()->parent(), summary->gameObject()->transform());
    ASSERT_TRUE(game->timerView);
    ASSERT_TRUE(game->timerView->audioModel) << "the score display's sound set";
    EXPECT_TRUE(game->timerView->audioModel->timeWarnMinutes && game->timerView->audioModel->timeWarn10s);
    EXPECT_EQ(game->timerView->audioModel->gameObject()->transform()->parent(),
              game->timerView->gameObject()->transform());
}

} // namespace
} // namespace runtest

namespace runtest {
namespace {

// A player who finishes a level and leaves from the summary (the window closed, a logout's SIGTERM)
// finds the run kept at the next start. Each check reads the files back, as a fresh start does.
TEST_F(GameRunTest, AFinishIsOnDiskAtTheSummaryAndAQuitSignalSavesWhatIsLeft) {
    using Tier = GameModeModelTypes::LevelDifficulty;
    loadGame();
    // The count is taken before the run ends, because ending is what raises it; the saved file
    // must then hold exactly one more.
    const float played = stat(AchieveStatsKey::GamePlayed);
    game->game->stars(3.0f);
    game->levelComplete(ball(), 1.3f, nullptr);
    const int balance = stars();
    seconds(1.4f);
    ASSERT_TRUE(summaryView(game)->isShowing());

    ProgressModel::Instance().Load();
    EXPECT_TRUE(ProgressModel::Instance().getLevelDone(Mode::ClassicChallenge, Tier::Easy, 0));
    // The statistics, and the stars further down, are wiped in memory before loading, so the
    // values found afterwards can only have come from the files.
    AchieveStats::Instance().clear();
    AchieveStats::Instance().load();
    EXPECT_EQ(stat(AchieveStatsKey::GamePlayed), played + 1.0f);
    Inventory::Instance().currencyData.stars = 0;
    Inventory::Instance().Load();
    EXPECT_EQ(stars(), balance);

    // Something changed on the summary and not yet saved, then the signal.
    Inventory::Instance().earn(Inventory::Currency::Stars, 7);
    // raise runs the handler before it returns, so the next line can check that the handler itself
    // has not quit. Without a handler installed, the signal would end the test process.
    std::raise(SIGTERM);
    EXPECT_FALSE(engine::Application::quitRequested()) << "taken at the next frame, on the main thread";
    frames(1);
    ASSERT_TRUE(engine::Application::quitRequested());
    // Emptied again so that the 7 stars earned after the last save must be read from what the quit
    // wrote.
    Inventory::Instance().currencyData.stars = 0;
    Inventory::Instance().Load();
    EXPECT_EQ(stars(), balance + 7);
}

TEST_F(GameRunTest, EveryRunStartCountsForTheInterstitialCadence) {
    loadGame();
    // The counter belongs to a singleton and may already hold earlier starts, so the restart is
    // measured against this value and not a fixed number.
    const int started = AdModel::Instance().gamesStarted;
    EXPECT_GE(started, 1) << "the first run counts";
    game->restartGame();
    EXPECT_EQ(AdModel::Instance().gamesStarted, started + 1);
}

TEST_F(GameRunTest, AnEndlessRunNeverCompletesItsMode) {
    AppModel::ActiveMode(Mode::ClassicEndless);
    engine::LogCapture log;
    loadGame();
    dieOnObstacle();
    // Goes past the 1.3 s summary delay, so a completion raised when the summary opens would be
    // caught as well.
    seconds(2.0f);
    ASSERT_TRUE(game->gameDone);
    // Both traces are checked: the event in the log and the flag in the statistics.
    EXPECT_EQ(log.countContaining("ModeComplete"), 0);
    EXPECT_FALSE(AchieveStats::Instance().getModeComplete(Mode::ClassicEndless));
}

} // namespace
} // namespace runtest
