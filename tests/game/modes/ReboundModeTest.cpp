/*
 * Exercises the Rebound mode, a duel between a player's paddle at the bottom and a computer paddle
 * at the top, by running the loaded game and reading its state back. Most tests call loadGame()
 * first, which gives them the controller, both paddles and the resting ball, then set controller
 * or AI fields by hand and call the method under test directly. Time moves through frames() and
 * seconds(), so anything animated or delayed is checked after stepping past its delay. A pointer
 * fetched before a loadGame() has to be fetched again after it. Further tests read the shipped
 * level files, check the slot rule without a game, and draw the goal rows at two screen sizes.
 */
#include "game/modes/BrickGridModeFixture.h"
#include "game/modes/ShippedLevels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Templates.h"
#include "engine/input/Input.h"
#include "engine/render/Graphics.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "framework/AlertDialog.h"
#include "game/modes/ScriptedRun.h"
#include "levels/LevelItemBrick.h"
#include "levels/LevelItemStartModes.h"
#include "levels/LevelLayoutLoader.h"
#include "levels/LevelLayoutModel.h"
#include "levels/ModeLevelCatalog.h"
#include "levels/ObstacleCatalog.h"
#include "modes/rebound/ColorPaddleAI.h"
#include "modes/rebound/GameModeControllerRebound.h"
#include "modes/rebound/GameTimerViewRebound.h"
#include "obstacles/ParticleSystemMaterialUpdate.h"
#include "play/ColorPaddle.h"
#include "stage/PrismhopCamera.h"
#include "support/DrawingOn.h"

namespace runtest {
namespace {

// The slots' table is checked without a run.
using P = ColorModel::Preset;

// Ties the shared brick-grid fixture to the Rebound mode. The helpers read the current duel on
// every call, so they follow a reload, but opponent() dereferences duel() and therefore needs a
// loaded game.
class ReboundModeTest : public BrickGridModeTest {
protected:
    // The base set-up runs first and the mode is chosen on top of it. Loading is left to the
    // tests, so that they can change the active level or other settings beforehand.
    void SetUp() override {
        BrickGridModeTest::SetUp();
        aim(kReboundMode);
    }
    ColorPaddle* player() const { return paddle(); }
    ColorPaddle* opponent() const { return duel()->aiPaddle.get(); }
    static int filled(const std::vector<int>& v) { return slotsFilled(v); }
    // The first level's bricks taken off the field, for the checks of the walls, paddles and serves.
    void clearBricks() {
        // Bricks are switched off and not destroyed, and other level items stay as they are, so
        // the side walls still turn the ball. Call it after loadGame(), since the layout model's
        // items are what it walks over.
        for (LevelItem* item : LevelLayoutModel::Instance->getAllItems())
            if (dynamic_cast<LevelItemBrick*>(item))
                item->gameObject()->setActive(false);
    }
};

TEST_F(ReboundModeTest, BothPaddlesStandAtTheirEndsInTheirColours) {
    loadGame();
    ASSERT_NE(duel(), nullptr);
    ASSERT_NE(opponent(), nullptr);
    EXPECT_NEAR(player()->transform()->position().y, -1.4f, 1e-3f);
    EXPECT_NEAR(opponent()->transform()->position().y, 8.4f, 1e-3f);
    EXPECT_EQ(player()->colorL, P::Blue);
    EXPECT_EQ(player()->colorR, P::Gold);
    // The opponent plays the same two halves, so that every goal slot is one it can fill as well.
    EXPECT_EQ(opponent()->colorL, P::Blue);
    EXPECT_EQ(opponent()->colorR, P::Gold);
    // The ball waits 0.45 above the player's line: -1.4 + 0.45 = -0.95. The opponent's serve
    // mirrors this gap below its own paddle.
    EXPECT_NEAR(ballY(), -0.95f, 1e-3f);
}

TEST_F(ReboundModeTest, TheModeTutorialGoesWithTheFirstDragAndTheScoringTutorialTakesTheFirstTouch) {
    loadGame();
    GameModeControllerRebound* d = duel();
    ASSERT_TRUE(d->modeTutorial);
    EXPECT_TRUE(d->modeTutorial->isShown());
    EXPECT_FALSE(d->scoringTutorial);
    EXPECT_TRUE(SettingsModel::checkCheckpoint(Mode::Rebound, false)) << "seen once per installation";
    engine::Input::pointerDown(1, screenOf({1.0f, -1.4f, 0.0f}));
    // The press is held for two frames before the release, so the game sees it as held input and
    // not as a down and up within one frame.
    frames(2);
    engine::Input::pointerUp(1, screenOf({1.0f, -1.4f, 0.0f}));
    frames(1);
    EXPECT_FALSE(d->modeTutorial->isShown());
    EXPECT_NE(ball()->getState(), ColorBall::BallState::Resting) << "the same drag served";

    // From the fourth level on, the scoring rules instead; its touch serves nothing.
    AppModel::ActiveLevel = 4;
    // Both level numbers are set before the load. Loading replaces the running game, which is why
    // d is read again afterwards.
    AppModel::ActiveDisplayLevel = 4;
    loadGame();
    d = duel();
    EXPECT_FALSE(d->modeTutorial);
    ASSERT_TRUE(d->scoringTutorial);
    EXPECT_TRUE(d->scoringTutorial->isShown());
    engine::Input::pointerDown(1, screenOf({1.0f, -1.4f, 0.0f}));
    frames(2);
    engine::Input::pointerUp(1, screenOf({1.0f, -1.4f, 0.0f}));
    frames(1);
    EXPECT_EQ(ball()->getState(), ColorBall::BallState::Resting);
    EXPECT_FALSE(d->scoringTutorial->isShown());
    seconds(1.0f);
    // A second press after the tutorial has gone serves while the finger is still down; no release
    // is needed for the ball to leave its rest.
    engine::Input::pointerDown(1, screenOf({1.0f, -1.4f, 0.0f}));
    frames(2);
    EXPECT_NE(ball()->getState(), ColorBall::BallState::Resting);
}

// ---- the opponent's steering ----

// The skill of one frame at a time since the serve, with the opponent's first hit made or not.
TEST_F(ReboundModeTest, SkillSwingsIsBoostedUntilTheFirstHitAndTiresInALongRally) {
    loadGame();
    ColorPaddleAI* ai = duel()->paddleAI.get();
    ASSERT_NE(ai, nullptr);
    struct Case {
        engine::Vec2 range;
        bool hit;
        float sinceServe;
        float skill;
    };
    // The expected values follow from range + 0.5 before the first hit, minus a tiring share that
    // grows from 0 at 20 s to 0.2 at 60 s and then stays. At 40 s that is 0.6 - 0.1 = 0.5. The
    // unhit case at 600 s gives 0.6 + 0.5 - 0.2 = 0.9, which also shows that the clamp to 1 comes
    // after the tiring: clamping first would give 0.8.
    const Case cases[] = {
        {{0.0f, 0.0f}, false, 0.0f, 0.5f}, // the boost before the first hit
        {{0.0f, 0.0f}, true, 0.0f, 0.0f},  // nothing once hit, and no tiring
        {{0.6f, 0.6f}, true, 20.0f, 0.6f}, // tiring starts at 20 s
        {{0.6f, 0.6f}, true, 40.0f, 0.5f}, // half way
        {{0.6f, 0.6f}, true, 60.0f, 0.4f}, // complete at 60 s
        {{0.6f, 0.6f}, true, 600.0f, 0.4f}, {{0.6f, 0.6f}, false, 600.0f, 0.9f},
        {{0.9f, 0.9f}, false, 0.0f, 1.0f}, // clamped
    };
    for (const Case& c : cases) {
        // Both ends of the range are equal, which flattens the sine swing and leaves just the
        // boost and the tiring to be measured.
        ai->difficultyRange = c.range;
        ai->firstHitMade = c.hit;
        ai->roundStartTime = 100.0f;
        // A zero time step keeps the swing where it is. The second argument is the clock, so with
        // the round started at 100 the rally's age is exactly sinceServe.
        ai->updateDifficulty(0.0f, 100.0f + c.sinceServe);
        EXPECT_NEAR(ai->difficultyNow, c.skill, 1e-4f)
            << c.range.x << " hit " << c.hit << " at " << c.sinceServe;
    }
    // The sine swing: a quarter cycle in, the top of the range.
    ai->difficultyRange = {0.2f, 0.6f};
    ai->firstHitMade = true;
    ai->difficultyCycleTimeNow = 0.0f;
    // The swing runs around the middle of the range: 0.4 plus 0.2 times the sine of a quarter
    // cycle, 1, gives 0.6. Passing the round's start as the clock keeps tiring at zero.
    ai->updateDifficulty(ai->difficultyCycleTime / 4.0f, ai->roundStartTime);
    EXPECT_NEAR(ai->difficultyNow, 0.6f, 1e-3f);
    // The tracking speed is a straight blend from easy to hard by the skill just computed, so 0.6
    // lies six tenths of the way.
    EXPECT_NEAR(ai->currentTrackingSpeeds.x,
                ai->trackingSpeedEasy.x + (ai->trackingSpeedHard.x - ai->trackingSpeedEasy.x) * 0.6f, 1e-3f);
}

TEST_F(ReboundModeTest, TheOpponentFollowsTheNearestBallBelowItAndHalvesTheClaimOfOneGoingAway) {
    loadGame();
    ColorPaddleAI* ai = duel()->paddleAI.get();
    // With the opponent at y 8.4, this ball is 3.4 below it and the next one 5.9. Doubled for
    // going away, 3.4 becomes 6.8 and loses to 5.9. The serve ball, resting at -0.95, is farther
    // than either, and the third ball is already past the paddle line.
    ColorBall* a = duel()->spawnNewBall(P::Blue, {-2.0f, 5.0f, 0.0f});
    ColorBall* b = duel()->spawnNewBall(P::Gold, {2.0f, 2.5f, 0.0f});
    ColorBall* above = duel()->spawnNewBall(P::Gold, {1.0f, 9.0f, 0.0f});
    // a is nearer but heading down, so it counts as twice as far; b comes up.
    a->slideTo({0.0f, -1.0f});
    b->slideTo({0.0f, 1.0f});
    above->slideTo({0.0f, 1.0f});
    frames(1);
    // Clearing the target first proves that the result comes from this choice and is not one kept
    // from the frame that just ran.
    ai->targetBall = nullptr;
    ai->chooseTargetBall();
    EXPECT_EQ(ai->targetBall.get(), b) << "a, nearer but heading away, claims twice its distance";
    // Every ball above the paddle: the last choice stays.
    for (const auto& ball : duel()->activeBalls)
        if (ball.get() != above)
            ball->teleport({0.0f, 9.5f, 0.0f});
    // The ball a is now above the paddle as well, so no ball qualifies and the choice has to leave
    // the pointer as it was set here.
    ai->targetBall = a;
    ai->chooseTargetBall();
    EXPECT_EQ(ai->targetBall.get(), a);
}

// The cast path over the side walls of the first level (no bricks), the aim without offset.
TEST_F(ReboundModeTest, ThePredictionFollowsTheBallOffTheWallsToThePaddleLine) {
    loadGame();
    clearBricks();
    ColorPaddleAI* ai = duel()->paddleAI.get();
    ColorBall* b = ball();
    // The offset shifts the aim along the paddle's width. At zero the predicted target is the
    // crossing point itself and can be compared with plain geometry.
    ai->sideOffset = 0.0f;
    ai->targetBall = b;
    // The line is read from the opponent's physics body, and the expected bounces below are
    // computed from it, so they hold if the paddle's height is retuned.
    const float lineY = opponent()->body()->position().y;
    const float r = b->getSize();
    struct Case {
        engine::Vec2 from, dir;
        float x; // where the paddle goes
        int points;
    };
    // The diagonal directions use the square root of one half to have length 1, with equal x and y
    // parts, so the ball rises as far as it moves sideways.
    const float s = std::sqrt(0.5f);
    // For the bounce, the ball's centre turns at x = 4 - r after rising 4 - r from y 2. The rise
    // still left to the paddle line is then travelled back toward the middle. With the line at 8.4
    // that comes to x = 1.6 - 2r. The recorded points are the start, any bounce and the end: 1 at
    // rest, 2 for a straight path, 3 with one bounce.
    const Case cases[] = {
        {{0.5f, 1.0f}, {0.0f, 0.0f}, 0.5f, 1},                             // at rest: its own x
        {{1.0f, 1.0f}, {0.0f, 1.0f}, 1.0f, 2},                             // straight up
        {{0.0f, 2.0f}, {s, s}, 4.0f - r - (lineY - (2.0f + 4.0f - r)), 3}, // one bounce off the right wall
        {{0.0f, 2.0f}, {-s, s}, -(4.0f - r - (lineY - (2.0f + 4.0f - r))), 3}, // the left one
    };
    for (const Case& c : cases) {
        b->teleport({c.from.x, c.from.y, 0.0f});
        b->startSimulation();
        if (c.dir.sqrMagnitude() > 0.0f)
            b->slideTo(c.dir);
        else
            b->getRigidbody()->setVelocity({0.0f, 0.0f});
        // No frame runs between this and predict(), so the path is cast from exactly the case's
        // point and the simulation has not moved the ball on.
        b->getRigidbody()->setPosition(c.from);
        ai->predict();
        EXPECT_NEAR(ai->predictedTarget.x, c.x, 0.05f) << c.dir.x;
        EXPECT_EQ(ai->predictHitsrecorded, c.points) << c.dir.x;
    }
    // A path that stays between the paddles for all its segments ends at the last segment's end.
    ai->predictionSteps = 1;
    // One step is allowed and the path is nearly flat: over the 4 units to the wall it rises about
    // 0.2, to roughly 2.2, far below the paddle line. The prediction then has to settle for the
    // wall point, the second of its two recorded points.
    b->getRigidbody()->setPosition({0.0f, 2.0f});
    b->slideTo({1.0f, 0.05f});
    ai->predict();
    EXPECT_EQ(ai->predictHitsrecorded, 2);
    EXPECT_NEAR(ai->predictedTarget.x, ai->predictHits[1].x, 1e-4f);
    EXPECT_LT(ai->predictHits[1].y, lineY);
}

TEST_F(ReboundModeTest, AimingOffsetsComeFromTheSeededSourceWithinTheirSkillRanges) {
    loadGame();
    ColorPaddleAI* ai = duel()->paddleAI.get();
    // Collects three aims from one seed: the one drawn by reset(), one after a hit at skill 0 and
    // one after a hit at skill 1. The order matters, because all of them come from the same random
    // sequence.
    auto offsets = [&](int seed) {
        RandomModel::SetSeed(seed);
        std::vector<float> out;
        ai->reset();
        out.push_back(ai->sideOffset);
        ai->difficultyNow = 0.0f;
        // A hit is simulated by handing the ball's collider straight to the trigger handler, so
        // that no flight or frame draws further numbers from the seeded source in between.
        ai->onTriggerEnter2D(ball()->getComponent<engine::Collider2D>());
        out.push_back(ai->sideOffset);
        ai->difficultyNow = 1.0f;
        ai->onTriggerEnter2D(ball()->getComponent<engine::Collider2D>());
        out.push_back(ai->sideOffset);
        return out;
    };
    const auto first = offsets(7);
    EXPECT_EQ(first, offsets(7)) << "one seed, one set of aims";
    const auto other = offsets(8);
    EXPECT_NE(first, other);
    // The bounds tighten with skill: up to 1.2 for the hit at skill 0 and 0.9 at skill 1, while
    // the aim after a reset stays within 0.25. Values above 1 reach past the paddle's half width,
    // which is how the opponent can miss.
    EXPECT_LE(std::fabs(first[0]), 0.25f);
    EXPECT_LE(std::fabs(first[1]), 1.2f);
    EXPECT_LE(std::fabs(first[2]), 0.9f);
    EXPECT_TRUE(ai->firstHitMade);
    EXPECT_TRUE(ai->targetMovingAway) << "after its hit it heads back to the middle";
    // The middle it heads back to, aimed with the offset it held when hit.
    EXPECT_NEAR(ai->currentTarget.x, opponent()->currentWidth / 2.0f * other[1], 1e-4f);
}

TEST_F(ReboundModeTest, AFramesGlideMovesThePaddleTowardTheBlendOfNowAndTheGuess) {
    loadGame();
    ColorPaddleAI* ai = duel()->paddleAI.get();
    ai->difficultyNow = 0.0f;
    ai->sideOffset = 0.0f;
    // At skill 0 the goal is the midpoint of the current and the predicted target. Here -2 and 2
    // give 0, the spot where trackPos starts, so the first move must not shift the paddle.
    ai->currentTarget = ai->aimPoint(-2.0f);
    ai->predictedTarget = ai->aimPoint(2.0f);
    ai->targetMovingAway = false;
    ai->currentTrackingTimes = {0.1f, 0.3f};
    ai->currentTrackingSpeeds = {5.0f, 1.0f};
    ai->trackPos = ai->aimPoint(0.0f);
    ai->trackVel = {};
    // Half of each at skill 0: the goal is the middle, where it already is.
    ai->move(1.0f / 60.0f);
    EXPECT_NEAR(ai->trackPos.x, 0.0f, 1e-4f);
    // The midpoint of -2 and 4 is 1. Six frames last a tenth of a second, so at 5 units a second
    // the paddle covers at most 0.5 and is still short of its goal.
    ai->predictedTarget = ai->aimPoint(4.0f);
    for (int i = 0; i < 6; ++i)
        ai->move(1.0f / 60.0f);
    // At most 5 units a second coming toward it.
    EXPECT_GT(ai->trackPos.x, 0.0f);
    EXPECT_LE(ai->trackPos.x, 5.0f * 6.0f / 60.0f + 1e-3f);
}

TEST_F(ReboundModeTest, APredictionDeeperThanThePathBufferIsClampedOnceAtLoad) {
    loadGame();
    std::vector<std::string> lines;
    // The listener writes into the local vector by reference, so it has to be removed before that
    // vector goes out of scope.
    const int listener = engine::Log::addListener([&](const engine::LogEntry& e) {
        if (e.message.find("predictionSteps") != std::string::npos)
            lines.push_back(e.message);
    });
    // A loose AI is made from the template, apart from the duel's own, so that its step count can
    // be raised before setup() has looked at it.
    engine::GameObject* go = engine::Templates::instantiate("rebound/paddle-ai");
    auto* ai = go->getComponent<ColorPaddleAI>();
    ai->predictionSteps = 40;
    ai->setup(duel());
    // The second setup finds the value already clamped and has nothing to report, which is why a
    // single log line is expected.
    ai->setup(duel());
    engine::Log::removeListener(listener);
    EXPECT_EQ(ai->predictionSteps, ColorPaddleAI::kMaxPredictionSteps);
    EXPECT_EQ(lines.size(), 1u);
    // The deepest prediction fills the buffer and no further.
    ai->targetBall = ball();
    // predict() is called here without the duel's own wiring, so the ball to follow and the
    // player's paddle are filled in by hand.
    ai->playerPaddle = player();
    ball()->getRigidbody()->setPosition({0.0f, 2.0f});
    // The direction is so flat that one crossing between the walls, under 8 units, rises less than
    // 0.16. The 6.4 up to the paddle line would take more than 40 crossings, so the step limit and
    // not the line is what should end the path.
    ball()->slideTo({1.0f, 0.02f});
    ai->predict();
    EXPECT_LE(ai->predictHitsrecorded, ColorPaddleAI::kMaxPredictHits);
}

// ---- goals, serves and the win check ----

TEST(ReboundSlots, ABallFillsTheFirstFreeSlotThatTakesItsColour) {
    struct Case {
        std::vector<P> colors;
        std::vector<int> filled;
        P ball;
        int slot, miss;
    };
    // The slot is the first unfilled one that matches, with None and Random matching any ball, or
    // -1 if there is none. The miss value is the last matching filled slot passed on the way, and
    // 0 when none was passed. In the second case the gold ball passes filled slot 1 and lands in
    // slot 2, so the miss is 1.
    const Case cases[] = {
        {{P::Blue, P::Random, P::Gold}, {0, 0, 0}, P::Gold, 1, 0},  // any colour comes first
        {{P::Blue, P::Random, P::Gold}, {0, 1, 0}, P::Gold, 2, 1},  // passes the filled one
        {{P::Blue, P::Random, P::Gold}, {1, 1, 1}, P::Blue, -1, 1}, // the miss: the last matching filled
        {{P::Blue, P::Gold}, {0, 1}, P::Gold, -1, 1},
        {{P::Blue, P::Gold}, {0, 0}, P::Pink, -1, 0}, // no slot has its colour
        {{P::None, P::None}, {1, 0}, P::Purple, 1, 0},
    };
    for (const Case& c : cases) {
        // Starting from a value that no case expects proves that the function writes the miss in
        // every case, even when it passes no filled slot.
        int miss = -7;
        EXPECT_EQ(GameModeControllerRebound::scoringSlot(c.colors, c.filled, c.ball, miss), c.slot);
        EXPECT_EQ(miss, c.miss);
    }
}

TEST_F(ReboundModeTest, TheLastBallsGoalResetsTheFieldAndTheSideThatConcededServes) {
    loadGame();
    clearBricks();
    GameModeControllerRebound* d = duel();
    // Three slots that take any colour let a goal by any ball count. The opponent scores twice and
    // the player once below, so no row fills up and the duel goes on. The marks and the view are
    // sized to the same colours, because a slot index is used in both.
    d->winColors = {P::Random, P::Random, P::Random};
    d->scoreCountPlayer.assign(3, 0);
    d->scoreCountAI.assign(3, 0);
    d->modeScoreView->show(d->winColors);
    // A second ball's goal changes nothing but the slot.
    ColorBall* extra = d->spawnNewBall(P::Gold, {0.0f, 3.0f, 0.0f});
    // The third argument tells who scored: false marks a slot in the opponent's row, true one in
    // the player's. With the serve ball still in play, the goal starts no reset and leaves the
    // serve as it was.
    d->ballEnteredGoal(extra, nullptr, false, false);
    EXPECT_EQ(filled(d->scoreCountAI), 1);
    EXPECT_FALSE(d->resetRunning());
    EXPECT_TRUE(d->playerStarter);
    // The last ball: the player conceded, so the player serves after the reset.
    d->ballEnteredGoal(ball(), nullptr, false, false);
    EXPECT_TRUE(d->resetRunning());
    EXPECT_TRUE(d->stopAllDrags);
    EXPECT_TRUE(d->playerStarter);
    // A drag during the reset neither moves the paddle nor serves.
    const float x0 = player()->transform()->position().x;
    engine::Input::pointerDown(1, screenOf({3.0f, -1.4f, 0.0f}));
    frames(2);
    engine::Input::pointerMove(1, screenOf({2.0f, -1.4f, 0.0f}));
    frames(2);
    engine::Input::pointerUp(1, screenOf({2.0f, -1.4f, 0.0f}));
    EXPECT_NEAR(player()->transform()->position().x, x0, 0.05f);
    // The small extra time steps past the end of the reset, so the state read next is the finished
    // one and not its last frame.
    seconds(d->ballResetDelay + 0.1f);
    EXPECT_FALSE(d->resetRunning());
    EXPECT_TRUE(d->serveOnActiveDrag);
    EXPECT_EQ(ball()->getState(), ColorBall::BallState::Resting);
    EXPECT_NEAR(ballY(), -0.95f, 1e-3f);
    EXPECT_NEAR(player()->transform()->position().x, 0.0f, 1e-3f) << "glided home";
    // The next touch serves upward toward where it moves the paddle.
    engine::Input::pointerDown(1, screenOf({-2.0f, -1.4f, 0.0f}));
    frames(2);
    EXPECT_GT(ball()->getVelocity().y, 0.0f);
    EXPECT_LT(ball()->getVelocity().x, 0.0f);
    engine::Input::pointerUp(1, screenOf({-2.0f, -1.4f, 0.0f}));
    frames(1);

    // The player scores with the last ball: the opponent serves, from its end, after its delay.
    d->ballEnteredGoal(ball(), nullptr, true, false);
    EXPECT_FALSE(d->playerStarter);
    seconds(d->ballResetDelay + 0.1f);
    EXPECT_EQ(ball()->getState(), ColorBall::BallState::Resting);
    // The opponent's serve rests at 8.4 - 0.45 = 7.95, below its paddle and on the field's side.
    EXPECT_NEAR(ballY(), 8.4f - 0.45f, 1e-3f);
    // Paused, the serve waits.
    TimeModel::Instance().pause(TimeModel::Channel::Player);
    // This waits longer than the whole serve delay. The ball still resting shows that the delay is
    // counted in the pausable time and not on the wall clock.
    seconds(d->startDelayAI + 0.5f);
    EXPECT_EQ(ball()->getState(), ColorBall::BallState::Resting);
    TimeModel::Instance().unpause(TimeModel::Channel::Player);
    seconds(d->startDelayAI + 0.1f);
    EXPECT_LT(ball()->getVelocity().y, 0.0f) << "served down toward the player";
    // A restart begins with the player's serve.
    d->reset();
    EXPECT_TRUE(d->playerStarter);
    EXPECT_EQ(filled(d->scoreCountPlayer) + filled(d->scoreCountAI), 0);
}

TEST_F(ReboundModeTest, TheRespawnAfterAGoalShowsTheServingBallsSkin) {
    loadGame();
    clearBricks();
    GameModeControllerRebound* d = duel();
    ASSERT_TRUE(d->ballRespawnEffect);
    const auto echoes = d->ballRespawnEffect->getComponentsInChildren<ParticleSystemMaterialUpdate>(true);
    ASSERT_FALSE(echoes.empty()) << "the shipped respawn effect draws the ball";
    // A skin of the player's own, put on after the run began.
    auto skin = std::make_shared<engine::Sprite>();
    // The skin goes on after loading, so an effect that took the ball's sprite at load would still
    // show the old one. The sprite has to be taken over when the goal starts the respawn.
    ball()->sprite->sprite = skin;
    d->ballEnteredGoal(ball(), nullptr, false, false);
    ASSERT_TRUE(d->resetRunning());
    EXPECT_TRUE(d->ballRespawnEffect->activeInHierarchy());
    for (ParticleSystemMaterialUpdate* echo : echoes) {
        auto* ps = echo->getComponent<engine::ParticleSystem>();
        ASSERT_NE(ps, nullptr);
        EXPECT_EQ(ps->sprite, skin);
    }
}

TEST_F(ReboundModeTest, AFullPlayerRowWinsTheLevelAndAFullOpponentRowLosesIt) {
    loadGame();
    GameModeControllerRebound* d = duel();
    d->winColors = {P::Blue, P::Random};
    d->scoreCountPlayer = {0, 0};
    d->scoreCountAI = {0, 0};
    d->modeScoreView->show(d->winColors);
    ball()->setColor(P::Blue);
    // A blue ball takes slot 0, the blue one. The second blue ball finds it filled and goes on to
    // the slot for any colour, which completes the opponent's row.
    d->ballEnteredGoal(ball(), nullptr, false, false);
    EXPECT_EQ(deaths, 0);
    seconds(d->ballResetDelay + 0.2f);
    // The reset between the goals puts the ball back for a new serve, so its colour is set again
    // to keep the second goal independent of what the reset chose.
    ball()->setColor(P::Blue);
    d->ballEnteredGoal(ball(), nullptr, false, false);
    EXPECT_EQ(d->scoreCountAI, (std::vector<int>{1, 1}));
    EXPECT_FALSE(d->shouldContinue(nullptr, nullptr));
    // The end of the level and its summary come with a delay, so the clock runs on before they are
    // checked.
    seconds(2.5f);
    EXPECT_TRUE(game->gameDone) << "the opponent's full row fails the level; no continue is offered";
    EXPECT_TRUE(game->gameSummaryView->isShowing());
    EXPECT_EQ(summaryView(game)->didWinLabel->text, "FAILED");
}

TEST_F(ReboundModeTest, FillingEveryPlayerSlotCompletesTheLevel) {
    loadGame();
    GameModeControllerRebound* d = duel();
    d->winColors = {P::Gold};
    d->scoreCountPlayer = {0};
    d->scoreCountAI = {0};
    d->modeScoreView->show(d->winColors);
    ball()->setColor(P::Blue);
    // The ball fits no slot, yet it was the last one in play, so a reset still runs and has to
    // finish before the next goal.
    d->ballEnteredGoal(ball(), nullptr, true, false);
    EXPECT_EQ(filled(d->scoreCountPlayer), 0) << "a blue ball fills no gold slot";
    seconds(d->ballResetDelay + 0.2f);
    ball()->setColor(P::Gold);
    d->ballEnteredGoal(ball(), nullptr, true, false);
    seconds(2.5f);
    EXPECT_TRUE(game->gameDone);
    EXPECT_EQ(deaths, 0);
    EXPECT_TRUE(game->gameSummaryView->isShowing());
    EXPECT_EQ(summaryView(game)->didWinLabel->text, "COMPLETED");
}

TEST_F(ReboundModeTest, TheGoalRowsMirrorEachOtherAndIgnoreSlotsPastTheLevelsColours) {
    loadGame();
    GameTimerViewRebound* view = duel()->modeScoreView.get();
    ASSERT_NE(view, nullptr);
    const std::vector<P> colours = {P::Blue, P::Pink, P::Random};
    view->show(colours);
    for (size_t k = 0; k < 3; ++k) {
        // A slot that takes any colour is drawn in two halves, blue on the left and gold on the
        // right, while a coloured slot shows its own colour in both.
        const engine::Color c = ColorModel::getColor(k == 2 ? P::Blue : colours[k]);
        const engine::Color r = ColorModel::getColor(k == 2 ? P::Gold : colours[k]);
        for (bool player : {true, false}) {
            // The opponent's row is mirrored: with three colours its slots 0, 1 and 2 are drawn on
            // targets 2, 1 and 0. The player's row keeps the slot order.
            const size_t t = player ? k : 2 - k;
            EXPECT_TRUE(view->targetShown(player, t));
            EXPECT_NEAR(view->halfColor(player, t, false).r, c.r, 1e-4f);
            EXPECT_NEAR(view->halfColor(player, t, true).g, r.g, 1e-4f);
            EXPECT_NEAR(view->halfColor(player, t, true).a, view->ballAlphaMiss, 1e-4f);
            EXPECT_NEAR(view->targetScale(player, t), view->ballScaleMiss, 1e-4f);
        }
    }
    EXPECT_FALSE(view->targetShown(true, 3));
    EXPECT_FALSE(view->targetShown(false, 4));
    // The count is kept by slot and the drawing by target, so slot 0 of the opponent is marked at
    // index 0 but lights target 2.
    view->setHit(0, false, true, P::Purple);
    EXPECT_EQ(view->scoreCountAI, (std::vector<int>{1, 0, 0}));
    // The lit target grows to its hit scale over time, so a second passes before the scale is
    // compared, with a looser tolerance than for the unlit ones.
    seconds(1.0f);
    EXPECT_NEAR(view->targetScale(false, 2), view->ballScaleHit, 0.02f) << "opponent slot 0 lights target 2";
    EXPECT_NEAR(view->halfColor(false, 2, false).a, 1.0f, 1e-4f);
    for (bool player : {true, false})
        for (size_t t = 0; t < 3; ++t)
            EXPECT_NEAR(view->targetScale(player, t),
                        player || t != 2 ? view->ballScaleMiss : view->ballScaleHit, 0.02f);
    // With three colours the valid slots are 0 to 2. Slots 3 and 7 must change neither the counts
    // nor the targets and must not switch on the miss highlight.
    view->setHit(3, true, true, P::Blue);
    view->showNonScoringHit(7, true, P::Gold);
    seconds(1.0f);
    EXPECT_EQ(view->scoreCountPlayer, (std::vector<int>{0, 0, 0}));
    for (size_t t = 0; t < 3; ++t)
        EXPECT_NEAR(view->targetScale(true, t), view->ballScaleMiss, 1e-4f)
            << "a slot past the colours lights nothing";
    EXPECT_FALSE(view->scoreHighlightMiss->activeSelf());
    ASSERT_FALSE(view->recolorMiss.empty());
    const engine::Color gold = ColorModel::getColor(P::Gold);
    EXPECT_NEAR(view->recolorMiss.front()->ps->main.startColor.color.g, gold.g, 1e-4f)
        << "only the miss sparks are recoloured";
}

TEST_F(ReboundModeTest, WithoutACanvasAboveTheRowsStayWhereTheTemplatePutsThem) {
    loadGame();
    // A second display is made straight from the prefab, outside the game's canvas. It finds no UI
    // camera there, so updateAnchors() has nothing to convert positions with and must leave both
    // rows alone.
    engine::GameObject* loose = engine::instantiate(duel()->customUIPrefab.get());
    auto* view = loose->getComponent<GameTimerViewRebound>();
    ASSERT_NE(view, nullptr);
    const engine::Vec3 player = view->scoreParentPlayer->transform()->position();
    const engine::Vec3 ai = view->scoreParentAI->transform()->position();
    view->updateAnchors();
    EXPECT_FALSE(view->camUI);
    EXPECT_TRUE(view->cam3D) << "the game camera is found by its tag";
    EXPECT_EQ(view->scoreParentPlayer->transform()->position(), player);
    EXPECT_EQ(view->scoreParentAI->transform()->position(), ai);
    EXPECT_EQ(view->getUIPosForScreen({100.0f, 200.0f, 0.0f}), engine::Vec3::zero());
}

// The duel on phone screens of two sizes, drawn.
class ReboundGoalDisplayTest : public ReboundModeTest, public ::testing::WithParamInterface<engine::Vec2> {
protected:
    testsupport::DrawingOn drawing;
    void SetUp() override {
        ReboundModeTest::SetUp();
        // The screen is opened before the test loads the game, so the canvas is laid out for this
        // size from the start. A failed assertion here keeps the test body from running.
        ASSERT_TRUE(
            testsupport::openPhoneScreen(static_cast<int>(GetParam().x), static_cast<int>(GetParam().y)));
    }
    void screenshot(const std::string& name) { drawShot(name, static_cast<int>(GetParam().x)); }
};

TEST_P(ReboundGoalDisplayTest, TheRowsStandOnTheGoalLinesAndAGoalLightsItsTargetOnTheCanvas) {
    loadGame();
    GameModeControllerRebound* d = duel();
    GameTimerViewRebound* view = d->modeScoreView.get();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->camUI) << "the display is drawn on the game's canvas";
    ASSERT_TRUE(view->cam3D);
    for (bool player : {true, false}) {
        // The rows must sit where the game camera sees the world points of the goal lines, within
        // half a pixel, and those points must lie on the screen.
        const engine::Vec3 want =
            view->cam3D->worldToScreenPoint(player ? view->worldPosPlayer : view->worldPosAI);
        const engine::Vec3 got =
            (player ? view->scoreParentPlayer : view->scoreParentAI)->transform()->position();
        EXPECT_NEAR(got.x, want.x, 0.5f);
        EXPECT_NEAR(got.y, want.y, 0.5f);
        EXPECT_GT(want.y, 0.0f);
        EXPECT_LT(want.y, GetParam().y);
    }
    EXPECT_LT(view->scoreParentPlayer->transform()->position().y,
              screenOf(player()->transform()->position()).y)
        << "the player's row lies below the player's paddle";
    EXPECT_GT(view->scoreParentAI->transform()->position().y,
              screenOf(opponent()->transform()->position()).y);

    const P first = d->winColors.front();
    // Picks a ball colour that surely fills slot 0: the slot's own, or blue where it takes any. A
    // slot that takes any colour shows blue and gold, so its right half is expected in gold.
    const P scored = first == P::None || first == P::Random ? P::Blue : first;
    // In the colours the palette shows the slot in, shuffled as the level started.
    const P right = first == P::None || first == P::Random ? P::Gold : first;
    for (bool player : {true, false}) {
        // Slot 0 of the opponent is on the last target of its mirrored row, for example target 2
        // with three colours.
        const size_t t = player ? 0 : d->winColors.size() - 1;
        // Unfilled targets are drawn faded, so the alpha is set to 1 on the measured colour to
        // compare the hue alone.
        EXPECT_EQ(view->halfColor(player, t, false).withAlpha(1.0f), ColorModel::getColor(scored));
        EXPECT_EQ(view->halfColor(player, t, true).withAlpha(1.0f), ColorModel::getColor(right));
    }
    ball()->setColor(scored);
    d->ballEnteredGoal(ball(), nullptr, true, false);
    // A few frames let the highlight emit its first sparks. Much more time would let the burst
    // fade before the particle count and the picture are taken.
    frames(6);
    engine::GameObject* hit = view->scoreHighlightHit.get();
    ASSERT_TRUE(hit && hit->activeInHierarchy());
    const engine::Vec3 target = view->scoreTargetPlayer[0]->transform()->position();
    EXPECT_NEAR(hit->transform()->position().x, target.x, 1e-3f);
    EXPECT_NEAR(hit->transform()->position().y, target.y, 1e-3f);
    auto sparks = hit->getComponentsInChildren<engine::ParticleSystem>();
    ASSERT_FALSE(sparks.empty());
    EXPECT_GT(sparks.front()->particleCount(), 0);
    EXPECT_TRUE(engine::RenderSystem::drawnByCanvas(*sparks.front()));
    const engine::Color lit = ColorModel::getColor(scored);
    EXPECT_NEAR(sparks.front()->main.startColor.color.r, lit.r, 1e-4f) << "the sparks take the ball's colour";
    screenshot("rebound-goal");
    seconds(1.0f);
    EXPECT_NEAR(view->targetScale(true, 0), view->ballScaleHit, 0.02f);
    EXPECT_NEAR(view->halfColor(true, 0, false).a, 1.0f, 1e-4f);
    EXPECT_NEAR(view->halfColor(true, 0, true).a, 1.0f, 1e-4f);
}

// Both screens are 9:16 and the second has twice the pixels each way, so a position that depends
// on a fixed pixel size would fit one and not the other.
INSTANTIATE_TEST_SUITE_P(Screens, ReboundGoalDisplayTest,
                         ::testing::Values(engine::Vec2{540.0f, 960.0f}, engine::Vec2{1080.0f, 1920.0f}));

// ---- bad level data ----

TEST_F(ReboundModeTest, MissingOrTooManyWinColoursAndNoRandomDropsPlayWithTheDefaults) {
    loadGame();
    GameModeControllerRebound* d = duel();
    int warnings = 0;
    const int listener = engine::Log::addListener([&](const engine::LogEntry& e) {
        if (e.level == engine::LogLevel::Warning && e.message.find("Rebound") != std::string::npos)
            ++warnings;
    });
    d->startItemRebound->colorTypesToWin.clear();
    d->setupWinConditions();
    EXPECT_EQ(d->winColors, GameModeControllerRebound::kDefaultWinColors);
    EXPECT_EQ(d->scoreCountAI.size(), d->winColors.size());
    // Nine colours are more than the view has targets. The list is cut to the target count, and
    // the slot marks are sized to the shortened list.
    d->startItemRebound->colorTypesToWin.assign(9, P::Gold);
    d->setupWinConditions();
    EXPECT_EQ(d->winColors.size(), d->modeScoreView->targetCount());
    EXPECT_EQ(d->scoreCountPlayer.size(), d->modeScoreView->targetCount());
    // The last slot can be filled and wins, never reading past the rows.
    d->scoreCountPlayer.assign(d->winColors.size(), 1);
    // Every slot but the last is marked filled, so the gold ball can go nowhere else. The goal
    // then writes the highest valid index in the controller's marks and in the view's.
    d->scoreCountPlayer.back() = 0;
    ball()->setColor(P::Gold);
    d->ballEnteredGoal(ball(), nullptr, true, false);
    EXPECT_EQ(filled(d->scoreCountPlayer), static_cast<int>(d->winColors.size()));
    EXPECT_EQ(d->modeScoreView->scoreCountPlayer.back(), 1);
    d->randomPowerups.clear();
    d->init();
    EXPECT_EQ(d->randomPowerups, GameModeControllerRebound::kDefaultRandomPowerups);
    engine::Log::removeListener(listener);
    // One warning each for the empty colours, the overlong list and the empty drop list.
    EXPECT_EQ(warnings, 3);
}

// ---- bricks and power-ups ----

TEST_F(ReboundModeTest, BrokenBricksDropFromTheDuelsListAndNeverEndTheLevel) {
    loadGame();
    GameModeControllerRebound* d = duel();
    auto brickAt = [&](engine::Vec3 at, P colour) {
        engine::GameObject* go = engine::Templates::instantiate("rebound/brick-1");
        go->transform()->setPosition(at);
        auto* b = go->getComponent<LevelItemBrick>();
        b->colorType = colour;
        return b;
    };
    LevelItemBrick* forced = brickAt({-1.0f, 3.5f, 0.0f}, P::Pink);
    // A forced brick drops without regard to the chance. With its own list of types left empty,
    // the drop is drawn from the duel's list.
    forced->forcePowerup = true;
    forced->limitPowerupTypes.clear();
    LevelItemBrick* plain = brickAt({1.0f, 3.5f, 0.0f}, P::Pink);
    frames(1);
    d->reset();
    // Reducing the list to one type after the reset makes the drawn drop predictable. The current
    // copy is replaced too, and the weights are cleared so that none are left over from the longer
    // list.
    d->randomPowerups = {Type::BrickPowerupMultiball};
    d->randomPowerupsCurrent = d->randomPowerups;
    d->randomWeightsCurrent.clear();
    // Two balls on the same brick in one frame: one break, one drop.
    ColorBall* other = d->spawnNewBall(P::Pink, {0.0f, 2.0f, 0.0f});
    ball()->setColor(P::Pink);
    d->ballHitBrick(ball(), forced);
    d->ballHitBrick(other, forced);
    frames(1);
    ASSERT_EQ(d->activePowerups.size(), 1u);
    EXPECT_EQ(d->activePowerups.front()->getComponent<Collectible>()->type, Type::BrickPowerupMultiball);
    // Right after a reset the random chance is 0: the plain brick drops no power-up.
    d->ballHitBrick(ball(), plain);
    frames(1);
    EXPECT_EQ(d->activePowerups.size(), 1u);
    EXPECT_FALSE(d->gameDone);
    EXPECT_TRUE(d->gameActive) << "the last brick broken does not finish a duel";
    // Once the ramp is full every drop is drawn from the duel's own list.
    d->powerupChance = {100.0f, 100.0f};
    EXPECT_EQ(d->currentDropChance(), 100.0f);
}

TEST_F(ReboundModeTest, PowerupsActOnThePaddleAndTheBallsAndThePrizeWantsThePlayersColours) {
    loadGame();
    GameModeControllerRebound* d = duel();
    // Spawns a drop and collects it at once through the controller, without waiting for it to
    // fall. Afterwards the object must be switched off, whatever its type did.
    auto collect = [&](Type type, ColorBall* by) {
        engine::GameObject* obj = d->spawnPowerup(type, {0.0f, 3.0f, 0.0f});
        ASSERT_NE(obj, nullptr);
        d->itemCollected(obj->getComponent<Collectible>(), by, nullptr);
        EXPECT_FALSE(obj->activeSelf());
    };
    ball()->startSimulation();
    ball()->slideTo({0.0f, 1.0f});
    collect(Type::BrickPowerupFast, ball());
    collect(Type::BrickPowerupFast, ball());
    // The second speed-up is capped, so the ball's speed is the base plus a single step.
    EXPECT_EQ(ball()->slideSpeedStep, 1) << "one speed step is all this mode has";
    EXPECT_NEAR(d->getSpeedForStep(ball()->slideSpeedStep), d->ballSpeedBase + d->ballSpeedupSpeed, 1e-4f);
    collect(Type::BrickPowerupGrow, ball());
    EXPECT_EQ(player()->currentSizeStep, 1);
    // New balls are appended to the list, so the old size is the index of the first of the two.
    // That one is blue and flies up and to the left; the other is gold.
    const size_t before = d->activeBalls.size();
    collect(Type::BrickPowerupMultiball, ball());
    ASSERT_EQ(d->activeBalls.size(), before + 2);
    EXPECT_EQ(d->activeBalls[before]->getColorType(), P::Blue);
    EXPECT_EQ(d->activeBalls[before + 1]->getColorType(), P::Gold);
    EXPECT_GT(d->activeBalls[before]->getVelocity().y, 0.0f);
    EXPECT_LT(d->activeBalls[before]->getVelocity().x, 0.0f);
    collect(Type::BrickPowerupShooter, ball());
    EXPECT_TRUE(d->activePowerups.empty());
    collect(Type::BrickPowerupMagnet, ball());
    // The shooter collected just before leaves no entry on the paddle, so the magnet stands alone
    // in its list.
    EXPECT_EQ(player()->activePowerups, std::vector<Type>{Type::BrickPowerupMagnet}) << "the player's paddle";
    // The reset power-up undoes both lasting changes made so far, the magnet and the grown size.
    collect(Type::BrickPowerupReset, ball());
    EXPECT_TRUE(player()->activePowerups.empty());
    EXPECT_EQ(player()->currentSizeStep, 0);

    engine::GameObject* prize = engine::Templates::instantiate("rebound/prize");
    auto* item = prize->getComponent<Collectible>();
    // Purple is on neither half of the player's paddle, so the prize is refused. It must stay
    // collectable, since the same prize ends the level for a gold ball next.
    ball()->setColor(P::Purple);
    d->itemCollected(item, ball(), nullptr);
    EXPECT_FALSE(game->gameDone) << "an opponent colour takes nothing";
    ball()->setColor(P::Gold);
    d->itemCollected(item, ball(), nullptr);
    seconds(2.0f);
    EXPECT_TRUE(game->gameDone);
    EXPECT_EQ(deaths, 0);
}

// ---- shipped content ----

// Every level resolves every entry, gives the duel 1 to 5 slots of which at least one takes any colour,
// ends with the far end, and no two levels of a tier are the same; the opponent's skill rises from
// tier to tier.
class ReboundLevels : public testsupport::EngineTest {};

TEST_F(ReboundLevels, EveryShippedDuelResolvesAndItsOpponentGrowsStrongerByTier) {
    const shippedlevels::Content mode = shippedlevels::content("rebound");
    ASSERT_TRUE(mode);
    const ModeLevelCatalog* levels = mode.levels;
    const auto& catalogs = mode.catalogs;
    const std::pair<const std::vector<ModeLevelCatalog::Level>*, size_t> tiers[] = {
        {&levels->easyLevels, kReboundMode.easy},
        {&levels->medLevels, kReboundMode.medium},
        {&levels->hardLevels, kReboundMode.hard}};
    // Starting below any possible skill lets the first tier pass the strict comparison.
    float lastSkill = -1.0f;
    for (auto [tier, count] : tiers) {
        ASSERT_EQ(tier->size(), count);
        std::set<std::string> layouts;
        float skill = 0.0f;
        for (const auto& file : *tier) {
            SCOPED_TRACE(file->path());
            const auto entries = LevelLayoutLoader::Instance().loadObstacles(file.get());
            ASSERT_TRUE(entries);
            ASSERT_EQ(entries->front().name, "start");
            EXPECT_EQ(entries->back().name, "end");
            std::string layout;
            for (size_t e = 0; e < entries->size(); ++e) {
                const auto& entry = (*entries)[e];
                ASSERT_NE(ObstacleCatalog::findEntryPrefab(catalogs, entry, int(e), file->path()), nullptr)
                    << entry.name.value_or("?");
                ASSERT_TRUE(entry.pos);
                // Builds a fingerprint of the level from entry names and positions, to which the
                // slot colours and the lower skill bound are added below. Equal fingerprints
                // collapse in the set, so a copy shows up as a set smaller than its tier.
                layout +=
                    *entry.name + std::to_string(entry.pos->x) + "," + std::to_string(entry.pos->y) + ";";
            }
            const auto& params = *entries->front().customParams;
            const int n = std::stoi(params.at("numcolors"));
            EXPECT_GE(n, 1);
            EXPECT_LE(n, 5);
            bool any = false;
            for (int i = 0; i < n; ++i) {
                const int c = std::stoi(params.at("col" + std::to_string(i)));
                // Random is what counts as taking any colour in this check; a None slot does not
                // satisfy it.
                any = any || c == static_cast<int>(P::Random);
                layout += std::to_string(c);
            }
            EXPECT_TRUE(any);
            // Adds both ends of the skill range, so a level from 0.2 to 0.6 contributes 0.8. The
            // tier's mean is therefore twice its average skill, which does not matter for
            // comparing tiers.
            skill += std::stof(params.at("difmin")) + std::stof(params.at("difmax"));
            layouts.insert(layout + params.at("difmin"));
        }
        EXPECT_EQ(layouts.size(), tier->size()) << "levels of one tier are not copies";
        skill /= static_cast<float>(tier->size());
        EXPECT_GT(skill, lastSkill);
        lastSkill = skill;
    }
}

// A slot takes a ball of its own colour or, when it is None or Random, of any: every slot of every
// shipped level must be one that a ball off either paddle can fill, or that level could be lost by
// neither side (or won by neither).
TEST_F(ReboundModeTest, EveryShippedDuelCanBeWonAndLostFromEitherPaddle) {
    // The level files are read directly, but the game is loaded as well because the colours are
    // taken from the live paddles.
    loadGame();
    ASSERT_NE(opponent(), nullptr);
    const shippedlevels::Content content = shippedlevels::content("rebound");
    ASSERT_TRUE(content);
    // Mirrors the slot rule of scoringSlot() for one paddle: a slot can be filled if it takes any
    // colour or matches either half.
    const auto fills = [](const ColorPaddle* pad, int slot) {
        return slot == static_cast<int>(P::None) || slot == static_cast<int>(P::Random) ||
               slot == static_cast<int>(pad->colorL) || slot == static_cast<int>(pad->colorR);
    };
    for (const auto* tier :
         {&content.levels->easyLevels, &content.levels->medLevels, &content.levels->hardLevels})
        for (const auto& file : *tier) {
            SCOPED_TRACE(file->path());
            const auto entries = LevelLayoutLoader::Instance().loadObstacles(file.get());
            ASSERT_TRUE(entries && entries->front().customParams);
            const auto& params = *entries->front().customParams;
            for (int i = 0; i < std::stoi(params.at("numcolors")); ++i) {
                const int slot = std::stoi(params.at("col" + std::to_string(i)));
                EXPECT_TRUE(fills(player(), slot)) << "slot " << i << " is never the player's";
                EXPECT_TRUE(fills(opponent(), slot)) << "slot " << i << " is never the opponent's";
            }
        }
}

// ---- the scripted runs ----

TEST_F(ReboundModeTest, APaddleParkedInTheCornerLosesTheDuel) {
    loadGame();
    frames(30);
    // The finger sits by the left wall and twitches now and then, which serves.
    std::vector<Move> moves;
    const float left = screenOf({-3.6f, -1.4f, 0.0f}).x;
    // Covers 90 seconds at 60 frames a second with a move every half second. The offset alternates
    // between 0 and 1 pixel: frame 2 gives 0, frame 32 gives 1, frame 62 gives 0. That is enough
    // to count as a drag and serve, yet the paddle stays in its corner.
    for (int f = 2; f < 60 * 90; f += 30)
        moves.push_back({f, left + static_cast<float>((f / 30) % 2)});
    play(moves, false, 60 * 90);
    // The opponent has to fill its whole row within these 90 seconds, so a change that weakens its
    // steering or its serve can make this fail.
    EXPECT_EQ(status(), Status::Lost);
    seconds(2.5f);
    EXPECT_TRUE(game->gameSummaryView->isShowing());
    EXPECT_EQ(summaryView(game)->didWinLabel->text, "FAILED");
}

} // namespace
} // namespace runtest
