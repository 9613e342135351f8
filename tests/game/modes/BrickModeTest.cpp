/*
 * Drives the running brick and Ricochet controllers on loaded levels, mostly by calling their rule
 * methods directly and sometimes through pointer input and simulated frames. A hit or blast first
 * puts a brick in the break queue; processBreakQueue then lowers bricksRemain, releases drops and
 * may win the level, so the tests look at the queue before processing and at the counts after.
 * Bricks, ball, paddle and controller are shared live objects, so changed brick fields need a
 * reset before they take effect, and cases that run in a loop reset the mode or reload the game
 * first. Both fixtures build on BrickGridModeTest, which supplies the loading, stepping and lookup
 * helpers.
 */
#include "game/modes/BrickGridModeFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Templates.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "framework/AppModelData.h"
#include "game/framework/ScriptedRandom.h"
#include "game/modes/ScriptedRun.h"
#include "levels/ColorRocket.h"
#include "levels/LevelItemBrick.h"
#include "levels/LevelItemStart.h"
#include "levels/LevelLayoutLoader.h"
#include "levels/LevelLayoutModel.h"
#include "levels/ModeLevelCatalog.h"
#include "levels/ObstacleCatalog.h"
#include "levels/TavoraBallCollider.h"
#include "modes/brick/GameModeControllerBrick.h"
#include "modes/brick/GameModeControllerRicochet.h"
#include "obstacles/AnimAutoColorCycle.h"
#include "obstacles/ColorObstacle.h"
#include "play/ColorBall.h"
#include "play/ColorPaddle.h"
#include "play/TavoraBall.h"
#include "stage/PrismhopCamera.h"

namespace runtest {
namespace {

class BrickModeTest : public BrickGridModeTest {
protected:
    // Gold for Blue and Blue for every other colour, so the result is never c itself. The
    // count-based cases rely on that, since a matching colour would break the brick on the first
    // hit.
    P otherColor(P c) const { return c == P::Blue ? P::Gold : P::Blue; }
};

TEST_F(BrickModeTest, TheFirstDragLaunchesTheBallAtTheBaseSpeedAndTheCameraFramesTheWholeField) {
    loadGame();
    ASSERT_NE(brick(), nullptr) << "the brick controller runs the Brick levels";
    ASSERT_NE(paddle(), nullptr);
    EXPECT_EQ(PrismhopCamera::instance->trackingStyle, PrismhopCamera::TrackingStyle::Fixed);
    // Without at least one brick the equality below would hold as 0 == 0 and prove nothing.
    EXPECT_GT(brick()->bricksMax, 0);
    EXPECT_EQ(brick()->bricksRemain, brick()->bricksMax);
    EXPECT_EQ(ball()->getState(), ColorBall::BallState::Resting);
    const engine::Vec3 start = ball()->getPosition();
    frames(30);
    EXPECT_NEAR(ball()->getPosition().y, start.y, 1e-4f) << "the ball waits for the first drag";

    const engine::Vec2 at = screenOf(paddle()->transform()->position());
    engine::Input::pointerDown(1, at);
    frames(2);
    // The move is relative to the point where the paddle was grabbed, 60 units to the left. The
    // same gesture has to do two things: start the resting ball and drag the paddle to negative x.
    engine::Input::pointerMove(1, at - engine::Vec2{60.0f, 0.0f});
    frames(2);
    EXPECT_EQ(ball()->getState(), ColorBall::BallState::Sliding);
    EXPECT_LT(paddle()->body()->position().x, -0.3f) << "the paddle follows the finger";
    // Speed is compared as a magnitude with a tolerance because the launch direction is left open;
    // the next check only requires that the ball goes up.
    EXPECT_NEAR(ball()->getVelocity().magnitude(), brick()->ballSpeedBase, 0.05f);
    EXPECT_GT(ball()->getVelocity().y, 0.0f);
    engine::Input::pointerUp(1, at);
    frames(1);
}

// One brick met by the controller's rule: the ball's colour breaks at once, other colours count hits,
// a shield holds off plain balls, an invincible ball breaks the shield and then the brick.
TEST_F(BrickModeTest, BallHitsBreakBricksByColourOrByCountShieldsHoldAndBombsWait) {
    loadGame();
    LevelItemBrick* b = firstCounted();
    ASSERT_NE(b, nullptr);
    struct Case {
        const char* what;
        int hitsMax;
        bool shielded, bomb, sameColour, invincible;
        // The number of times the ball meets the brick before the result is read. With hitsMax 4,
        // three hits must leave the brick standing and the fourth must queue it, so the two rows
        // pin the limit from both sides.
        int hits;
        bool brokenAtOnce;
        bool bombWaits;
    };
    const Case cases[] = {
        {"the ball's colour breaks a 4-hit brick at once", 4, false, false, true, false, 1, true, false},
        {"another colour needs all four", 4, false, false, false, false, 3, false, false},
        {"the fourth hit of another colour breaks", 4, false, false, false, false, 4, true, false},
        {"a shield ignores plain balls", 1, true, false, true, false, 3, false, false},
        {"an invincible ball breaks the shield, then the brick", 1, true, false, false, true, 2, true, false},
        {"a plain ball only lights a bomb", 1, false, true, true, false, 1, false, true},
        {"an invincible ball breaks a bomb at once", 1, false, true, false, true, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The order matters: the mode reset brings back what the last case broke, the fields are
        // then set, and the brick's own reset starts it afresh with them. Only after that is the
        // remaining count read as the baseline.
        mode()->reset();
        b->hitsMax = c.hitsMax;
        b->isShieldedBrick = c.shielded;
        b->isBombBrick = c.bomb;
        b->reset();
        const int before = brick()->bricksRemain;
        ball()->setColor(c.sameColour ? b->colorType : otherColor(b->colorType));
        ball()->setInvincible(c.invincible ? 100.0f : 0.0f);
        for (int i = 0; i < c.hits; ++i)
            brick()->ballHitBrick(ball(), b);
        // A breaking hit only queues the brick. The queue is read before processBreakQueue, and
        // the count and the sprite after it, because the brick leaves play only at that step.
        EXPECT_EQ(brick()->inBreakQueue(b), c.brokenAtOnce);
        brick()->processBreakQueue();
        EXPECT_EQ(brick()->bricksRemain, before - (c.brokenAtOnce ? 1 : 0));
        EXPECT_EQ(b->sprite->isEnabled(), !c.brokenAtOnce);
        // A lit bomb is in neither state: it is not queued and still counts as remaining, but sits
        // in delayKillBricks until its delay ends.
        EXPECT_EQ(brick()->delayKillBricks.size(), c.bombWaits ? 1u : 0u);
        if (c.bombWaits) {
            // The two steps bracket the delay: after 20 frames the bomb must still stand, after 40
            // it must be gone. This leaves room for small timing changes without losing the check
            // that there is a wait at all.
            frames(20);
            EXPECT_EQ(brick()->bricksRemain, before) << "not yet";
            frames(20);
            EXPECT_EQ(brick()->bricksRemain, before - 1) << "half a second after the hit";
            EXPECT_TRUE(brick()->delayKillBricks.empty());
        }
        ball()->stopInvincible();
    }
}

// Bricks broken in one frame sound one after another, each 0.05 to 0.2 s after the one before; the
// frame that breaks the last counted bricks drops nothing at random and wins the level.
TEST_F(BrickModeTest, OneFramesBreaksAreStaggeredAndTheLastBricksCompleteTheLevel) {
    loadGame();
    float a = 0.0f;
    auto all = counted();
    ASSERT_GE(all.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // breakBrick takes the delay reached so far and returns the one for the next brick.
        // Feeding each result back in builds the chain; starting from 0 each time would test only
        // the first gap.
        const float next = brick()->breakBrick(all[static_cast<size_t>(i)], a);
        EXPECT_GE(next - a, 0.05f);
        EXPECT_LE(next - a, 0.2f);
        a = next;
    }
    // Puts back the three bricks broken above, so that the second half starts from a full field.
    mode()->reset();
    // With both ends of the chance at 100 a random drop would be certain in an ordinary frame, so
    // an empty list later shows that the winning frame suppressed it and not that luck did.
    brick()->powerupChance = {100.0f, 100.0f};
    for (LevelItemBrick* b : counted()) {
        // A forced power-up drops even in the winning frame, so it is turned off to leave only the
        // random drops under test.
        b->forcePowerup = false;
        ball()->setColor(b->colorType);
        brick()->ballHitBrick(ball(), b);
    }
    gameEnds = 0;
    // Every counted brick is queued before this single call, which makes all the breaks fall in
    // one frame and lets the count go straight to zero.
    brick()->processBreakQueue();
    EXPECT_EQ(brick()->bricksRemain, 0);
    EXPECT_TRUE(brick()->activePowerups.empty()) << "the winning frame drops nothing at random";
    EXPECT_TRUE(mode()->gameDone);
    // The win is flagged at once, but the summary is checked only after two seconds of play, which
    // gives it time to appear.
    seconds(2.0f);
    EXPECT_TRUE(game->gameSummaryView->isShowing());
    EXPECT_EQ(summaryView(game)->didWinLabel->text, "COMPLETED");
}

TEST_F(BrickModeTest, SpeedStepsAndPaddleWidthStepsStayInsideTheirTables) {
    loadGame();
    auto* m = brick();
    m->ballSpeedBase = 8.0f;
    m->ballSpeedupSteps = {2.0f, 4.0f};
    // A step is an offset on the base speed taken from the table at step - 1, not a running sum:
    // step 2 gives 8 + 4 = 12, not 8 + 2 + 4 = 14. Steps below 0 give the base, and steps past the
    // end stay on the last entry.
    const std::pair<int, float> speeds[] = {{-2, 8.0f}, {0, 8.0f}, {1, 10.0f}, {2, 12.0f}, {5, 12.0f}};
    for (auto [step, speed] : speeds)
        EXPECT_FLOAT_EQ(m->getSpeedForStep(step), speed) << step;
    EXPECT_EQ(m->limitSpeedSteps(5), 2);
    EXPECT_EQ(m->limitSpeedSteps(-1), 0);
    m->paddleWidth = 2.0f;
    m->paddleWidthGrow = {2.6f, 3.2f};
    m->paddleWidthShrink = {1.5f};
    // Unlike the speed steps, the width entries are full widths. Step 1 reads the first grow
    // entry, 2.6, and step -1 the first shrink entry, 1.5; step 3 stays on the last grow entry and
    // step -4 on the last shrink entry.
    const std::pair<int, float> widths[] = {{0, 2.0f}, {1, 2.6f}, {3, 3.2f}, {-1, 1.5f}, {-4, 1.5f}};
    for (auto [step, width] : widths)
        EXPECT_FLOAT_EQ(m->getPaddleWidth(step), width) << step;
    // The limits follow the two table lengths separately: two grow entries allow steps up to 2,
    // one shrink entry allows steps down to -1.
    EXPECT_EQ(m->getPaddleSizeStep(7), 2);
    EXPECT_EQ(m->getPaddleSizeStep(-7), -1);
    m->ballSpeedupSteps.clear();
    EXPECT_FLOAT_EQ(m->getSpeedForStep(3), 8.0f) << "no steps: always the base speed";
}

// A weighted pick over the table never leaves it: short, empty or all-zero weights fall back to an
// equal pick, and no table at all gives nothing to index.
TEST_F(BrickModeTest, TheWeightedPickStaysInsideTheTableWhateverItsWeights) {
    struct Case {
        const char* what;
        std::vector<float> weights;
        size_t count;
        float random;
        int index;
    };
    // Worked through for {1, 1, 2}: the sum is 4, so r = 0.6 becomes 2.4, and of the running sums
    // 1, 2, 4 the first above it is at index 2. The equal pick scales r by the count instead: 0.6
    // * 4 = 2.4 gives index 2, and 0.5 * 3 = 1.5 gives index 1.
    const Case cases[] = {
        {"the first running sum past r", {1, 1, 2}, 3, 0.6f, 2},
        {"the lowest value picks the first", {1, 1, 2}, 3, 0.0f, 0},
        {"the highest picks the last", {1, 1, 2}, 3, 0.999f, 2},
        {"all zero: equal chance", {0, 0, 0, 0}, 4, 0.6f, 2},
        {"no weights: equal chance", {}, 3, 0.5f, 1},
        {"more weights than entries never index past the table", {0, 0, 0, 5}, 3, 0.9f, 2},
        {"fewer weights than entries pick among the weighted", {1}, 3, 0.9f, 0},
        {"no table: nothing", {1, 2}, 0, 0.5f, -1},
        {"negative weights count as none", {-5, 1}, 2, 0.1f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The pick is a static function of its arguments, with the random value passed in, so no
        // level is loaded and each row has one exact answer.
        const int i = GameModeControllerBrick::pickWeightedIndex(c.weights, c.count, c.random);
        EXPECT_EQ(i, c.index);
        // The cast keeps the comparison signed. With a count of 0 the expected -1 must be below 0;
        // compared as size_t, -1 would turn into a huge value and fail.
        EXPECT_LT(i, static_cast<int>(c.count));
    }
}

TEST_F(BrickModeTest, TheDropChanceRampsFromTheClockStart) {
    loadGame();
    auto* m = brick();
    // The two values are the chance at the start and at the end of the ramp. With
    // powerupChanceRamp left at its default the climb is a straight line: 30 of 60 seconds gives
    // half of 10, and 90 seconds stays at 10.
    m->powerupChance = {0.0f, 10.0f};
    m->powerupChanceRampTime = 60.0f;
    m->powerupChanceRamp = {};
    const float now = TimeModel::Instance().timeSinceLoad(TimeModel::Channel::Level);
    const std::pair<float, float> cases[] = {{0.0f, 0.0f}, {30.0f, 5.0f}, {60.0f, 10.0f}, {90.0f, 10.0f}};
    for (auto [ago, chance] : cases) {
        // Moving the last drop back in time stands in for waiting. No frame runs inside the loop,
        // so the one reading of the clock serves all four cases.
        m->lastPowerupTime = now - ago;
        EXPECT_NEAR(m->currentDropChance(), chance, 1e-3f) << ago;
    }
}

// Each power-up caught by the paddle, and how it ends.
TEST_F(BrickModeTest, CaughtPowerupsChangeThePaddleAndTheBallsAndWearOff) {
    loadGame();
    auto* m = brick();
    // The tables are set here so that the expected steps and widths below depend on this test and
    // not on the level's tuning.
    m->ballSpeedupSteps = {2.0f, 4.0f};
    m->paddleWidthGrow = {2.6f, 3.2f};
    m->paddleWidthShrink = {1.5f};
    const engine::Vec2 at = screenOf(paddle()->transform()->position());
    // A press and release is enough to start play; the assertion below confirms that the ball is
    // sliding before anything is dropped.
    engine::Input::pointerDown(1, at);
    frames(2);
    engine::Input::pointerUp(1, at);
    frames(1);
    ASSERT_EQ(ball()->getState(), ColorBall::BallState::Sliding);
    // The balls stay in play however long the power-ups take: the floor no longer kills.
    for (auto* kill : mode()->startItem->gameObject()->getComponentsInChildren<ColorObstacle>(true))
        kill->gameObject()->setActive(false);

    // Drops one power-up just above the paddle and steps until it goes inactive, for at most 60
    // frames, so a missed catch fails instead of hanging. The empty list at the end lets the next
    // call expect exactly one entry again. A failed ASSERT in here leaves only the lambda, not the
    // test.
    auto catchKind = [&](Type kind) {
        engine::GameObject* obj =
            m->spawnPowerup(kind, paddle()->transform()->position() + engine::Vec3{0, 1.2f, 0});
        ASSERT_NE(obj, nullptr) << static_cast<int>(kind);
        EXPECT_EQ(m->activePowerups.size(), 1u);
        for (int i = 0; i < 60 && obj->activeInHierarchy(); ++i)
            frames(1);
        EXPECT_FALSE(obj->activeInHierarchy()) << "the paddle caught it";
        EXPECT_TRUE(m->activePowerups.empty());
    };

    catchKind(Type::BrickPowerupGrow);
    EXPECT_EQ(paddle()->currentSizeStep, 1);
    // The step changes with the catch, but currentWidth is compared only after 40 frames and with
    // a tolerance, as the paddle needs time to reach its new width.
    frames(40);
    EXPECT_NEAR(paddle()->currentWidth, 2.6f, 0.01f);
    catchKind(Type::BrickPowerupMagnet);
    catchKind(Type::BrickPowerupMagnet);
    EXPECT_EQ(paddle()->activePowerups, std::vector<Type>{Type::BrickPowerupMagnet})
        << "the paddle carries the magnet once";
    catchKind(Type::BrickPowerupReset);
    EXPECT_EQ(paddle()->currentSizeStep, 0);
    EXPECT_TRUE(paddle()->activePowerups.empty()) << "a reset drops the magnet";
    catchKind(Type::BrickPowerupShrink);
    EXPECT_EQ(paddle()->currentSizeStep, -1);

    catchKind(Type::BrickPowerupFast);
    EXPECT_EQ(ball()->slideSpeedStep, 1);
    // The second catch comes 4 seconds after the first. Five seconds later the first is 9 seconds
    // old, yet both steps still hold, so the latest catch restarts the six seconds for both. At
    // 6.5 seconds the ball falls from step 2 straight to 0.
    seconds(4.0f);
    catchKind(Type::BrickPowerupFast);
    EXPECT_EQ(ball()->slideSpeedStep, 2);
    seconds(5.0f);
    EXPECT_EQ(ball()->slideSpeedStep, 2) << "six seconds after the latest";
    seconds(1.5f);
    EXPECT_EQ(ball()->slideSpeedStep, 0);
    EXPECT_FLOAT_EQ(ball()->slideSpeed, m->ballSpeedBase);

    // Slow sets the speed to a fixed value of its own instead of moving along the step table, and
    // after 4.5 seconds the base speed is back.
    catchKind(Type::BrickPowerupSlow);
    EXPECT_FLOAT_EQ(ball()->slideSpeed, m->ballSlowdownSpeed);
    seconds(4.5f);
    EXPECT_FLOAT_EQ(ball()->slideSpeed, m->ballSpeedBase);

    const size_t before = mode()->activeBalls.size();
    catchKind(Type::BrickPowerupMultiball);
    EXPECT_EQ(mode()->activeBalls.size(), before + 2);
    EXPECT_EQ(mode()->activeBalls.back()->getColorType(), paddle()->colorR);
    catchKind(Type::BrickPowerupSwitch);
    // Still counted from before the multiball: its two extra balls plus four more that come with
    // this catch.
    EXPECT_EQ(mode()->activeBalls.size(), before + 6);

    catchKind(Type::BrickPowerupSpike);
    // The ball that carries the spike is the newest one, at the back of the list. The raw pointer
    // is kept because the checks after the time-out must look at that same ball.
    ColorBall* spike = mode()->activeBalls.back().get();
    EXPECT_TRUE(spike->isInvincible());
    EXPECT_EQ(spike->slideSpeedStep, 1);
    // Calls the time-out handler directly instead of waiting for it. It must undo both effects of
    // the spike, the invincibility and the one speed step.
    m->powerupTimedOut(spike, Type::BrickPowerupSpike, nullptr);
    EXPECT_FALSE(spike->isInvincible()) << "the spike wears off, the ball stays in play";
    EXPECT_EQ(spike->slideSpeedStep, 0);
}

// A brick that holds a power-up glows and always drops one of its kinds, even in the winning frame.
TEST_F(BrickModeTest, AForcedPowerupBrickGlowsAndDropsItsKind) {
    loadGame();
    auto* m = brick();
    LevelItemBrick* b = firstCounted();
    ASSERT_NE(b, nullptr);
    b->forcePowerup = true;
    b->limitPowerupTypes = {Type::BrickPowerupMultiball};
    // Glows are made while the mode resets, so forcePowerup has to be set before this call for the
    // brick to get one.
    mode()->reset();
    EXPECT_EQ(m->brickGlows.count(b->gameObject()), 1u);
    ball()->setColor(b->colorType);
    m->ballHitBrick(ball(), b);
    m->processBreakQueue();
    EXPECT_EQ(m->brickGlows.count(b->gameObject()), 0u) << "the glow goes with the brick";
    ASSERT_EQ(m->activePowerups.size(), 1u);
    // With one kind in limitPowerupTypes the draw has a single outcome, so the type can be checked
    // without controlling the random values.
    auto* drop = m->activePowerups.front()->getComponent<Collectible>();
    EXPECT_EQ(drop->type, Type::BrickPowerupMultiball);
}

// An empty slot before the last used one stays in the list: the brick glows plainly, and its draw
// drops the rocket or, on the empty slot, nothing.
TEST_F(BrickModeTest, AnEmptySlotBeforeTheLastKindDropsNothingWhenDrawn) {
    loadGame();
    auto* m = brick();
    LevelItemBrick* b = firstCounted();
    ASSERT_NE(b, nullptr);
    LevelLayoutLoader::ObstacleEntry entry;
    entry.forcePowerup = true;
    // Each component is one slot. The leading 0 becomes type -1 and is kept, 15 becomes the
    // rocket, and the two zeros after it are cut off, which leaves a list of two.
    entry.powerupArray = engine::Vec4{0, 15, 0, 0};
    entry.pos = b->transform()->position();
    b->updateFromEntry(&entry);
    ASSERT_EQ(b->limitPowerupTypes, (std::vector<Type>{static_cast<Type>(-1), Type::BrickPowerupRocket}));
    mode()->reset();
    // The count is asserted first because operator[] on the map below would otherwise insert an
    // empty entry and then be dereferenced.
    ASSERT_EQ(m->brickGlows.count(b->gameObject()), 1u);
    EXPECT_NE(m->brickGlows[b->gameObject()]->name(), m->brickContainsRocketPrefab->name())
        << "two slots are not the rocket alone";
    for (const bool rocket : {false, true}) {
        SCOPED_TRACE(rocket ? "the rocket's slot" : "the empty slot");
        mode()->reset();
        // The first draw picks the slot; the spawn may draw more.
        ScriptedRandom draws({rocket ? 0.99f : 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f});
        m->dropFromBrick(b, true);
        ASSERT_EQ(m->activePowerups.size(), rocket ? 1u : 0u);
        if (rocket) {
            EXPECT_EQ(m->activePowerups.front()->getComponent<Collectible>()->type, Type::BrickPowerupRocket);
        }
    }
}

// A plain ball lights a bomb brick: its mark flashes fast until the blast, and the next run puts
// the authored pace back.
TEST_F(BrickModeTest, ALitBombBrickFlashesFastUntilItBlowsAndTheNextRunCalmsIt) {
    // The difficulty has to be set before loading, as it decides which level is loaded.
    AppModel::ActiveDifficulty = Tier::Hard;
    loadGame();
    auto* m = brick();
    LevelItemBrick* bomb = nullptr;
    for (LevelItemBrick* b : counted())
        if (b->isBombBrick && !bomb)
            bomb = b;
    ASSERT_NE(bomb, nullptr) << "the first hard level has bomb bricks";
    AnimAutoColorCycle* flash = bomb->colorCycler.get();
    ASSERT_NE(flash, nullptr) << "the bomb brick template flashes";
    // The authored pace is saved before the bomb is lit, so that the check after the reset has
    // something independent to compare with.
    const float solid = flash->solidTime, blend = flash->blendTime;
    EXPECT_FLOAT_EQ(bomb->cyclerDefaultSolidTime, solid);
    EXPECT_FLOAT_EQ(bomb->cyclerDefaultBlendTime, blend);
    // If the authored solid time were already 0.05, lighting the bomb would change nothing visible
    // and the checks below would pass without proving anything.
    ASSERT_GT(solid, 0.05f);

    // The ball has the brick's own colour, which breaks a plain brick at once; on a bomb brick it
    // still only starts the delay.
    ball()->setColor(bomb->colorType);
    m->ballHitBrick(ball(), bomb);
    EXPECT_FLOAT_EQ(flash->solidTime, 0.05f);
    EXPECT_FLOAT_EQ(flash->blendTime, 0.1f);
    EXPECT_TRUE(flash->playing);
    // Lit, the mark changes colour within a few frames; at the authored pace it would hold.
    ASSERT_FALSE(flash->sprites.empty());
    engine::SpriteRenderer* mark = flash->sprites.front().get();
    frames(1);
    const engine::Color first = mark->color;
    frames(6);
    EXPECT_FALSE(mark->color == first) << "the lit mark flashes";
    // Together with the seven frames above this makes 37 since the hit, enough for the blast to
    // have happened.
    frames(30);
    EXPECT_TRUE(bomb->hasBeenDestroyed()) << "the bomb blew";

    mode()->reset();
    EXPECT_FLOAT_EQ(flash->solidTime, solid);
    EXPECT_FLOAT_EQ(flash->blendTime, blend);
    EXPECT_FALSE(bomb->hasBeenDestroyed());

    // A brick that is no bomb keeps its pace when broken.
    bomb->isBombBrick = false;
    bomb->bombBrickBrokenByBall();
    EXPECT_FLOAT_EQ(flash->solidTime, solid);
}

// A continue puts the ball and the paddle back; what the run broke stays broken and counted.
TEST_F(BrickModeTest, AContinueKeepsTheBrokenBricksBroken) {
    loadGame();
    auto* m = brick();
    auto all = counted();
    ASSERT_GE(all.size(), 3u);
    for (size_t i = 0; i < 2; ++i) {
        ball()->setColor(all[i]->colorType);
        m->ballHitBrick(ball(), all[i]);
    }
    m->processBreakQueue();
    const int remain = m->bricksRemain;
    // Two bricks are known to be broken, so a continue that wrongly restored the field would show
    // up as a count of bricksMax.
    ASSERT_EQ(remain, m->bricksMax - 2);
    // A continue goes in three stages: the mode is asked whether it may happen, then it restores
    // ball and paddle, then it is told that play goes on. The frames that follow would reveal a
    // brick brought back late.
    ASSERT_TRUE(m->shouldContinue(game->game, nullptr));
    m->continueGame(nullptr);
    m->gameContinued(false);
    frames(10);
    EXPECT_EQ(m->bricksRemain, remain);
    for (size_t i = 0; i < all.size(); ++i) {
        // The broken state is checked in three places, the brick's own flag, its sprite and the
        // controller's view of active bricks, because a partial restore could bring back one
        // without the others.
        SCOPED_TRACE(i);
        const bool broken = i < 2;
        EXPECT_EQ(all[i]->hasBeenDestroyed(), broken);
        EXPECT_EQ(all[i]->sprite->isEnabled(), !broken);
        EXPECT_EQ(m->isActiveBrick(all[i]), !broken);
    }
    EXPECT_EQ(ball()->getState(), ColorBall::BallState::Resting);
}

// A brick that comes into play without a receiver answers to the running brick mode; a solid
// contact reports like a trigger contact, walls as walls.
TEST_F(BrickModeTest, ANewBrickAnswersToTheRunningModeAndSolidContactsReachIt) {
    loadGame();
    auto* m = brick();
    engine::GameObject* go = engine::Templates::instantiate("brick/brick-1");
    ASSERT_NE(go, nullptr);
    auto* added = go->getComponent<LevelItemBrick>();
    ASSERT_NE(added, nullptr);
    // The brick finds its receiver only when it is started, which takes a frame; right after
    // instantiation the pointer is still null.
    EXPECT_EQ(added->gameDelegate.get(), nullptr) << "not yet started";
    frames(1);
    // The controller is cast to the interface so that both sides are the same pointer type. With
    // several base classes the interface part may lie at a different address than the object.
    EXPECT_EQ(added->gameDelegate.get(), static_cast<ICollideGameDelegate*>(m));
    // A receiver given is kept; none given leaves the mode.
    added->setupDelegate(nullptr);
    EXPECT_EQ(added->gameDelegate.get(), static_cast<ICollideGameDelegate*>(m));

    LevelItemBrick* b = firstCounted();
    auto* ballCollider = ball()->getComponent<engine::Collider2D>();
    auto* brickCollider = b->gameObject()->getComponentInChildren<engine::Collider2D>(true);
    ASSERT_NE(ballCollider, nullptr);
    ASSERT_NE(brickCollider, nullptr);
    // The first collider is the one that came in, seen from the brick. The brick looks there for a
    // ball, which is why the swapped pair further down reports nothing.
    const engine::Collision2D touch(ballCollider, brickCollider, {0.0f, 1.0f}, {});
    struct Case {
        const char* what;
        bool innerWall;
        bool queued;
    };
    for (const Case& c : {Case{"a brick", false, true}, Case{"an inner wall", true, false}}) {
        SCOPED_TRACE(c.what);
        mode()->reset();
        b->isInternalBoundary = c.innerWall;
        ball()->setColor(b->colorType);
        b->onCollisionEnter2D(touch);
        EXPECT_EQ(m->inBreakQueue(b), c.queued);
        // A hit of the matching colour fills hitsTaken up to hitsMax instead of adding one. A wall
        // contact leaves it at 0, so walls take no damage even from their own colour.
        EXPECT_EQ(b->hitsTaken, c.queued ? b->hitsMax : 0);
    }
    // The wall flag is cleared so that the last check can pass only because no ball is involved,
    // not because the brick counts as a wall.
    b->isInternalBoundary = false;
    // Something that is not a ball reports nothing.
    mode()->reset();
    const engine::Collision2D other(brickCollider, ballCollider, {0.0f, 1.0f}, {});
    b->onCollisionEnter2D(other);
    EXPECT_FALSE(m->inBreakQueue(b));
}

// The paddle's colour switch trades its halves until its power-ups reset; an object handed to it
// rides along.
TEST_F(BrickModeTest, ThePaddleSwitchesItsHalvesAndCarriesWhatItIsGiven) {
    loadGame();
    ColorPaddle* pad = paddle();
    const P left = pad->colorL, right = pad->colorR;
    // With equal halves a switch would change nothing and every check below would pass regardless.
    ASSERT_NE(left, right);
    pad->addPowerupSwitch();
    EXPECT_EQ(pad->colorL, right);
    EXPECT_EQ(pad->colorR, left);
    EXPECT_EQ(pad->spriteL->color, ColorModel::getColor(right, false));
    // The start colours are what resetPowerups goes back to, so a switch must leave them alone or
    // the original sides would be lost.
    EXPECT_EQ(pad->startColorL, left) << "the start colours stay";
    pad->resetPowerups();
    EXPECT_EQ(pad->colorL, left);
    EXPECT_EQ(pad->spriteR->color, ColorModel::getColor(right, false));

    engine::GameObject* rider = engine::GameObject::create("rider");
    // The rider starts inactive so that the activeSelf check shows that handing it over switches
    // it on.
    rider->setActive(false);
    rider->transform()->setPosition(pad->transform()->position() + engine::Vec3{0.0f, 0.5f, 0.0f});
    pad->addPowerupRocket(rider);
    EXPECT_TRUE(rider->activeSelf());
    EXPECT_EQ(rider->transform()->parent(), pad->transform());
    // Half a unit above the paddle in the world becomes a local offset of the same size: attaching
    // keeps the rider's place instead of moving it to the paddle's origin.
    EXPECT_EQ(rider->transform()->localPosition(), (engine::Vec3{0.0f, 0.5f, 0.0f})) << "where it was";
    pad->teleport(pad->transform()->position() + engine::Vec3{1.0f, 0.0f, 0.0f});
    EXPECT_NEAR(rider->transform()->position().x, pad->transform()->position().x, 1e-4f);
}

// The revive ball crosses the field inert and unseen, through the bricks, and plays from the first
// marked wall it touches; a wall whose marker is off lets it pass.
TEST_F(BrickModeTest, TheReviveBallWaitsForAMarkedColliderAndThenPlays) {
    for (const bool marked : {true, false}) {
        SCOPED_TRACE(marked ? "marked walls" : "markers off");
        // Loaded anew for each case, so the second run starts without the revive ball and the
        // changed markers of the first.
        loadGame();
        auto* m = brick();
        for (auto* c : mode()->startItem->gameObject()->getComponentsInChildren<TavoraBallCollider>(true))
            c->triggerTavoraball = marked;
        const int remain = m->bricksRemain;
        // Paddle and ball share x = -3, at the far left, which makes a positive horizontal speed
        // the expected way out.
        paddle()->teleport({-3.0f, paddle()->transform()->position().y, 0.0f});
        ColorBall* revive = m->spawnReviveBall({-3.0f, 0.5f, 0.0f});
        ASSERT_NE(revive, nullptr);
        auto* tb = revive->getComponent<TavoraBall>();
        ASSERT_NE(tb, nullptr) << "the brick ball template carries the revive component";
        // While waiting, the TavoraBall component is in charge and the ColorBall on the same
        // object is disabled and fully transparent. The two swap over at the first marked wall,
        // which the checks after the loop confirm in reverse.
        EXPECT_TRUE(tb->isWaiting());
        EXPECT_FALSE(revive->isEnabled());
        EXPECT_FLOAT_EQ(revive->sprite->color.a, 0.0f);
        ASSERT_NE(revive->powerupObject, nullptr) << "it carries its effect";
        EXPECT_GT(revive->getVelocity().x, 0.0f) << "away from a paddle at the far left";
        // The loop ends as soon as the ball plays. With the markers off it runs all 240 frames, so
        // the ball has had time to meet walls and is still waiting.
        for (int i = 0; i < 240 && tb->isWaiting(); ++i)
            frames(1);
        EXPECT_EQ(m->bricksRemain, remain) << "the inert ball breaks nothing";
        if (!marked) {
            EXPECT_TRUE(tb->isWaiting());
            EXPECT_FALSE(revive->isEnabled());
            continue;
        }
        ASSERT_FALSE(tb->isWaiting());
        EXPECT_TRUE(revive->isEnabled());
        EXPECT_FALSE(tb->isEnabled());
        EXPECT_FLOAT_EQ(revive->sprite->color.a, 1.0f);
        // The effect it carried is let go once the ball plays, so the reference must be null and
        // not merely hidden.
        EXPECT_EQ(revive->powerupObject, nullptr);
        frames(30);
        EXPECT_LT(revive->getPosition().y, 9.2f) << "it plays inside the field";
        EXPECT_LT(std::fabs(revive->getPosition().x), 4.0f);
    }
}

// The rocket follows the paddle up into the bricks and blows; bombs and lasers go off where their
// brick broke, uncaught, and break what their blast reaches.
TEST_F(BrickModeTest, RocketsBombsAndLasersBreakTheBricksTheirBlastsReach) {
    loadGame();
    auto* m = brick();
    const engine::Vec2 at = screenOf(paddle()->transform()->position());
    engine::Input::pointerDown(1, at);
    frames(2);
    engine::Input::pointerUp(1, at);
    frames(1);
    ASSERT_TRUE(m->gameActive);
    for (auto* kill : mode()->startItem->gameObject()->getComponentsInChildren<ColorObstacle>(true))
        kill->gameObject()->setActive(false);
    // Counts the bricks lost since the given reading of bricksRemain. Each case takes that reading
    // after its own reset, so breaks from earlier blasts do not add up.
    auto broken = [&](int before) { return before - m->bricksRemain; };
    struct Case {
        Type kind;
        const char* what;
    };
    for (const Case c :
         {Case{Type::BrickPowerupBomb, "bomb"}, Case{Type::BrickPowerupLaserHorizontal, "row laser"},
          Case{Type::BrickPowerupLaserVertical, "column laser"},
          Case{Type::BrickPowerupLaserCross, "cross laser"}}) {
        SCOPED_TRACE(c.what);
        mode()->reset();
        LevelItemBrick* b = firstCounted();
        const int before = m->bricksRemain;
        // Spawned right on a brick and collected within the call, so the object is already
        // inactive on return. The blast follows later, hence the 1.5 seconds before counting.
        engine::GameObject* obj = m->spawnPowerup(c.kind, b->getBrickPosition());
        ASSERT_NE(obj, nullptr);
        EXPECT_FALSE(obj->activeInHierarchy()) << "collected at once";
        seconds(1.5f);
        // One broken brick could be just the one the power-up sits on; two show that the blast
        // spreads.
        EXPECT_GE(broken(before), 2) << "the blast reaches more than one brick";
    }
    mode()->reset();
    const int before = m->bricksRemain;
    // The rocket is spawned over the paddle like an ordinary pickup, because it has to be caught
    // and carried up before it can blow. The loop stops at the first broken brick, or after 300
    // frames.
    ASSERT_NE(m->spawnPowerup(Type::BrickPowerupRocket,
                              paddle()->transform()->position() + engine::Vec3{0, 1.2f, 0}),
              nullptr);
    for (int i = 0; i < 300 && broken(before) == 0; ++i)
        frames(1);
    EXPECT_GE(broken(before), 1) << "the rocket reached the bricks and blew";

    // A brick that holds only a rocket or only a bomb shows that kind's glow.
    LevelItemBrick* b = firstCounted();
    b->forcePowerup = true;
    // Only the first element names std::pair; it fixes the element type, and the braced ones after
    // it are converted to it. The get() calls give plain pointers that can be compared with the
    // result.
    for (auto [kind, glow] : {std::pair{Type::BrickPowerupRocket, m->brickContainsRocketPrefab.get()},
                              {Type::BrickPowerupBomb, m->brickContainsBombPrefab.get()},
                              {Type::BrickPowerupGrow, m->brickContainsPowerupPrefab.get()}}) {
        b->limitPowerupTypes = {kind};
        // The prefab is worked out from the brick's fields at the time of the call, so no reset is
        // needed between kinds. Grow stands for the kinds without a glow of their own and gets the
        // general one.
        EXPECT_EQ(m->glowPrefabFor(b), glow) << static_cast<int>(kind);
    }
}

// Failure clears the field: falling power-ups vanish and a waiting bomb is called off.
TEST_F(BrickModeTest, AContinueCheckClearsTheFieldAndAllowsByTheBrokenShare) {
    loadGame();
    auto* m = brick();
    m->spawnPowerup(Type::BrickPowerupGrow, {0.0f, 5.0f, 0.0f});
    LevelItemBrick* b = firstCounted();
    b->isBombBrick = true;
    ball()->setColor(b->colorType);
    m->ballHitBrick(ball(), b);
    ASSERT_EQ(m->delayKillBricks.size(), 1u);
    // Nothing has been broken yet, since a lit bomb does not count, so the share is 0 and falls
    // short of 50. With a target of 0 the same share is enough, which shows that reaching the
    // target exactly counts.
    m->levelContinueScoreTarget = 50.0f;
    EXPECT_FALSE(m->shouldContinue(game->game, nullptr)) << "too few bricks broken";
    // The check itself clears the field, even when it refuses the continue.
    EXPECT_TRUE(m->activePowerups.empty());
    EXPECT_TRUE(m->delayKillBricks.empty());
    // Sixty frames is well past a bomb's delay, so a timer left running would have broken the
    // brick by now.
    frames(60);
    EXPECT_EQ(m->bricksRemain, m->bricksMax) << "the called-off bomb never breaks";
    m->levelContinueScoreTarget = 0.0f;
    EXPECT_TRUE(m->shouldContinue(game->game, nullptr));
}

// ---- shipped content ----

TEST_F(BrickModeTest, BricksStandWhereTheLevelFilePutsThem) {
    loadGame();
    auto* levels = mode()->getComponent<ModeLevelCatalog>();
    ASSERT_NE(levels, nullptr);
    const auto entries = LevelLayoutLoader::Instance().loadObstacles(levels->easyLevels.front().get());
    ASSERT_TRUE(entries);
    // Positions are stored as whole thousandths so that tiny float differences vanish: 1.2500001
    // and 1.25 both become 1250. Being sets, they ignore order, and two bricks on the same spot
    // would count as one.
    std::set<std::pair<int, int>> fromFile, inPlay;
    for (const auto& e : *entries)
        if (e.name != "start")
            fromFile.insert({static_cast<int>(std::lround(e.pos->x * 1000)),
                             static_cast<int>(std::lround(e.pos->y * 1000))});
    for (LevelItemBrick* b : counted()) {
        const engine::Vec3 p = b->transform()->position();
        inPlay.insert({static_cast<int>(std::lround(p.x * 1000)), static_cast<int>(std::lround(p.y * 1000))});
    }
    EXPECT_EQ(inPlay, fromFile);
}

// ---- Ricochet ----

class RicochetModeTest : public BrickGridModeTest {
protected:
    void SetUp() override {
        BrickGridModeTest::SetUp();
        // The base set-up has to run first; the mode is then chosen before any test calls
        // loadGame.
        aim(kRicochetMode);
    }
    // Null when another controller is running, which is why the tests assert the result before
    // using it.
    GameModeControllerRicochet* ricochet() const { return dynamic_cast<GameModeControllerRicochet*>(mode()); }
};

TEST_F(RicochetModeTest, TheModeDragsThePaddleOfItsTemplateAndKeepsItsWidth) {
    loadGame();
    ASSERT_NE(ricochet(), nullptr) << "the debug table's hard level runs the Ricochet controller";
    ColorPaddle* pad = paddle();
    ASSERT_NE(pad, nullptr) << "the paddle is the template's own";
    EXPECT_EQ(pad->transform()->parent(), mode()->transform()) << "it is not made from a prefab";
    EXPECT_EQ(pad->gameDelegate.get(), static_cast<ICollideGameDelegate*>(ricochet()));
    const float width = pad->currentWidth;
    EXPECT_GT(width, 1.0f);
    // No width steps: grow and shrink leave the paddle as it is, and it never collapses.
    pad->updateWidth(1, false);
    EXPECT_FLOAT_EQ(pad->currentWidth, width);
    pad->updateWidth(-2, false);
    EXPECT_FLOAT_EQ(pad->currentWidth, width);
    EXPECT_EQ(ricochet()->getMoveLimits().x, 8.0f);
    const engine::Vec3 at = pad->transform()->position();
    ball()->setColor(P::Gold);
    mode()->continueGame(nullptr);
    EXPECT_EQ(pad->transform()->position().x, at.x) << "a continue leaves the paddle where it is";
}

// Shields never break here and bomb bricks break like any other; a shielded brick is left out of
// the count, so a level that has one can still be won.
TEST_F(RicochetModeTest, ShieldsHoldBombsBreakAtOnceAndAShieldedBrickDoesNotBlockTheWin) {
    loadGame();
    auto* m = ricochet();
    ASSERT_NE(m, nullptr);
    LevelItemBrick* shielded = firstCounted();
    ASSERT_NE(shielded, nullptr);
    shielded->isShieldedBrick = true;
    LevelItemBrick* bomb = counted()[1];
    bomb->isBombBrick = true;
    // The reset recounts the field, so both flags have to be set before it: the shielded brick
    // then leaves bricksMax, while counted() still lists it, hence the minus one.
    mode()->reset();
    EXPECT_EQ(m->unbreakableBricks(), 1);
    EXPECT_EQ(m->bricksMax, static_cast<int>(counted().size()) - 1);

    ball()->setColor(shielded->colorType);
    ball()->setInvincible(100.0f);
    m->ballHitBrick(ball(), shielded);
    // Tries the second way to do harm, a blast with far more damage than the brick takes. In the
    // brick mode an invincible ball alone would already have broken the shield.
    m->damageBrick(shielded, true, 99);
    m->processBreakQueue();
    EXPECT_TRUE(shielded->isShielded()) << "neither an invincible ball nor a blast breaks a shield";
    ball()->stopInvincible();

    ball()->setColor(bomb->colorType);
    m->ballHitBrick(ball(), bomb);
    EXPECT_TRUE(m->inBreakQueue(bomb)) << "a bomb brick does not wait";
    EXPECT_TRUE(m->delayKillBricks.empty());

    for (LevelItemBrick* b : counted())
        if (b != shielded) {
            b->forcePowerup = false;
            // Each brick is damaged twice, and the bomb is already queued from the hit above. If
            // repeats were queued again, the count would run below zero instead of ending at
            // exactly 0.
            m->damageBrick(b, true, 1);
            m->damageBrick(b, true, 1);
        }
    gameEnds = 0;
    const int remain = m->bricksRemain;
    m->processBreakQueue();
    EXPECT_EQ(m->bricksRemain, 0) << "each brick counted once, from " << remain;
    EXPECT_TRUE(mode()->gameDone) << "won with the shielded brick still standing";
}

TEST_F(RicochetModeTest, OnlyItsOwnPowerupKindsFallAndRandomDropsAreSpikes) {
    loadGame();
    auto* m = ricochet();
    ASSERT_NE(m, nullptr);
    for (Type t : {Type::BrickPowerupBomb, Type::BrickPowerupTavora, Type::BrickPowerupLaserCross})
        EXPECT_EQ(m->spawnPowerup(t, {0.0f, 5.0f, 0.0f}), nullptr) << static_cast<int>(t);
    EXPECT_TRUE(m->activePowerups.empty());
    LevelItemBrick* b = firstCounted();
    // The same refusal through the drop path: the brick breaks and is bound to release its kind,
    // but the kind is not one of this mode's, so nothing appears and no other kind takes its
    // place.
    b->forcePowerup = true;
    b->limitPowerupTypes = {Type::BrickPowerupBomb};
    ball()->setColor(b->colorType);
    m->ballHitBrick(ball(), b);
    m->processBreakQueue();
    EXPECT_TRUE(m->activePowerups.empty()) << "a forced bomb releases nothing here";
    ASSERT_NE(m->spawnPowerup(Type::BrickPowerupMultiball, {0.0f, 5.0f, 0.0f}), nullptr);
    EXPECT_EQ(m->activePowerups.size(), 1u);
}

// A brick that holds a power-up but names no kind draws from the template's weighted table; only the
// chance drops of plain bricks are always the spike.
TEST_F(RicochetModeTest, AForcedBrickWithoutKindsDrawsFromTheWeightedTable) {
    loadGame();
    auto* m = ricochet();
    ASSERT_NE(m, nullptr);
    ASSERT_FALSE(m->randomPowerupsCurrent.empty()) << "the template gives the mode its table";
    // A set, because std::includes below needs both ranges sorted; it also folds kinds that the
    // table lists more than once.
    const std::set<Type> table(m->randomPowerupsCurrent.begin(), m->randomPowerupsCurrent.end());
    LevelItemBrick* b = firstCounted();
    // Makes one drop from the brick and reports its kind. It then deactivates the object and
    // empties the list, so that each call can expect exactly one entry.
    auto dropOnce = [&](bool forced) {
        b->forcePowerup = forced;
        b->limitPowerupTypes.clear();
        m->dropFromBrick(b, true);
        EXPECT_EQ(m->activePowerups.size(), 1u);
        if (m->activePowerups.empty())
            return Type::Star;
        engine::GameObject* obj = m->activePowerups.front().get();
        const Type kind = obj->getComponent<Collectible>()->type;
        obj->setActive(false);
        m->activePowerups.clear();
        return kind;
    };
    std::set<Type> drawn;
    // Forty draws make it very unlikely that a weighted pick shows only one or two kinds, while
    // every kind drawn must still come from the table.
    for (int i = 0; i < 40; ++i)
        drawn.insert(dropOnce(true));
    EXPECT_TRUE(std::includes(table.begin(), table.end(), drawn.begin(), drawn.end()));
    EXPECT_GT(drawn.size(), 2u) << "not one kind every time";
    // An unforced drop depends on the chance, so it is raised to 100 at both ends to make all five
    // calls release something.
    m->powerupChance = {100.0f, 100.0f};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(dropOnce(false), Type::BrickPowerupSpike);
}

} // namespace
} // namespace runtest
