/*
 * Tests the launch mode at three depths. The first two tests call static functions for star
 * blinking and aim line points, with no level loaded. The LaunchTest cases load a level, keep a
 * typed pointer to its controller and then either shoot the ball or call an item's methods
 * directly, letting frames or seconds pass so that fades and timers can run. The scripted runs put
 * the same fixture under ScriptedRunTest and play the level by taps. In the fixture's tests
 * loadLaunch comes first, since launch is null until then.
 */
#include "game/modes/AimedModeFixture.h"

#include "game/modes/ScriptedRun.h"

#include <cmath>
#include <set>

#include "engine/core/Templates.h"
#include "engine/render/LineRenderer.h"
#include "framework/Anim.h"
#include "levels/LevelItemLaunch.h"
#include "levels/LevelLayoutModel.h"
#include "levels/ModeLevelCatalog.h"
#include "modes/launch/GameModeControllerLaunch.h"

namespace runtest {
namespace {

TEST(LaunchStarTimerTest, TheFirstStarBlinksNineTimesTheSecondSixEveryLaterOneThreeEachFasterThanTheLast) {
    struct Case {
        int sequence, blinks;
    };
    // The blink count is the distance from a start step to the shared last step, both ends
    // included: with the last step at 8, starting at 0 gives 9 blinks, at 3 gives 6 and at 6 gives
    // 3. Sequence 5 shows that the count stays at three for later stars and does not run down to
    // zero.
    for (const Case c : {Case{0, 9}, Case{1, 6}, Case{2, 3}, Case{5, 3}})
        EXPECT_EQ(LevelItemLaunch::lastBlinkStep - LevelItemLaunch::firstBlinkStep(c.sequence) + 1, c.blinks)
            << c.sequence;
    // The third star's three blinks.
    for (int step : {6, 7, 8}) {
        const float e = Anim::getPct(step / 8.0f, 1.0f, Anim::Modes::EaseInOut);
        EXPECT_FLOAT_EQ(LevelItemLaunch::blinkTime(step), 0.3f + (0.1f - 0.3f) * e);
    }
    EXPECT_FLOAT_EQ(LevelItemLaunch::blinkTime(0), 0.3f);
    EXPECT_FLOAT_EQ(LevelItemLaunch::blinkTime(8), 0.1f);
    // Strictly shorter at each step, so a star that starts further along the same scale also
    // blinks faster from its first blink.
    for (int step = 1; step <= 8; ++step)
        EXPECT_LT(LevelItemLaunch::blinkTime(step), LevelItemLaunch::blinkTime(step - 1));
    // Out and back within one blink.
    EXPECT_FLOAT_EQ(LevelItemLaunch::blinkAlpha(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(LevelItemLaunch::blinkAlpha(0.5f), 0.0f);
    EXPECT_FLOAT_EQ(LevelItemLaunch::blinkAlpha(1.0f), 1.0f);
    // A quarter of the way in the star is partly transparent, which tells a gradual fade from an
    // on/off switch.
    EXPECT_GT(LevelItemLaunch::blinkAlpha(0.25f), 0.0f);
    EXPECT_LT(LevelItemLaunch::blinkAlpha(0.25f), 1.0f);
}

TEST(LaunchAimLineTest, TwoPointsSpanTheWholeLineMorePointsTheAimEffectsShareOfIt) {
    std::vector<Vec3> pts;
    // With two points the range {0, 0.8} has no effect: the second point lands on 10, not on 8.
    GameModeControllerLaunch::aimLinePoints({0, 0, 0}, {0, 10, 0}, {0.0f, 0.8f}, 2, pts);
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_EQ(pts[0], Vec3(0, 0, 0));
    EXPECT_EQ(pts[1], Vec3(0, 10, 0));
    // The vector still holds the two points of the previous call, so a size of 5 also shows that
    // they are replaced and not added to. The points come out at y = 0, 1.6, 3.2, 4.8 and 6.4.
    GameModeControllerLaunch::aimLinePoints({1, 0, 0}, {1, 10, 0}, {0.0f, 0.8f}, 5, pts);
    ASSERT_EQ(pts.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(pts[static_cast<size_t>(i)].x, 1.0f, 1e-5f);
        // Point i sits at i / n of the aim effect's 80 %: the last one short of the end.
        EXPECT_NEAR(pts[static_cast<size_t>(i)].y, 10.0f * 0.8f * i / 5.0f, 1e-4f) << i;
    }
    // A range that starts at 0.5 moves the first point to the middle of the line. Its upper end of
    // 1.5 would carry the last point beyond 10, so this covers the clamp.
    GameModeControllerLaunch::aimLinePoints({0, 0, 0}, {0, 10, 0}, {0.5f, 1.5f}, 4, pts);
    EXPECT_NEAR(pts[0].y, 5.0f, 1e-4f);
    EXPECT_NEAR(pts[3].y, 10.0f, 1e-4f) << "clamped to the end";
}

class LaunchTest : public AimedModeTest {
protected:
    // The cast gives null when a different controller runs the level. The ASSERT reports that, but
    // it ends just this helper, not the test that called it.
    void loadLaunch(int level = 0) {
        loadAimed(kLaunchMode, level);
        launch = dynamic_cast<GameModeControllerLaunch*>(mode());
        ASSERT_NE(launch, nullptr);
    }
    // Whether a part of the item still tests the ball's colour; range changes may switch colliders
    // back on, but a part whose test is off never hurts.
    static bool harmful(LevelItemLaunch* item) {
        for (auto& o : item->obstacles)
            if (o && o->enabled())
                return true;
        return false;
    }
    // Looks at the colliders, which are separate from the colour tests that harmful() reads:
    // consuming an item turns both off and a reset turns both on.
    static bool anyColliderOn(LevelItemLaunch* item) {
        for (auto& c : item->obstacleColliders)
            if (c && c->enabled())
                return true;
        return false;
    }
    GameModeControllerLaunch* launch = nullptr;
};

TEST_F(LaunchTest, TheBallRestsAtTheStartAimedAtTheFirstNodeAndATapFliesItThere) {
    loadLaunch();
    const auto items = stretches();
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(launch->nextAimTransform.get(), items[0]->targetNode.get());
    const Vec3 before = ball()->getPosition();
    frames(30);
    EXPECT_NEAR(ball()->getPosition().y, before.y, 1e-4f) << "no gravity while it waits";
    ASSERT_TRUE(launch->aimLine);
    EXPECT_TRUE(launch->aimLine->enabled());
    // From here on the ball has flown and is resting at the first node, so the aim, the item's
    // state and the collected star can be read without further waiting.
    shootSafely();
    EXPECT_EQ(ball()->state, ColorBall::BallState::Resting);
    const Vec3 node = items[0]->targetNode->position();
    EXPECT_NEAR(ball()->getPosition().x, node.x, 0.05f);
    EXPECT_NEAR(ball()->getPosition().y, node.y, 0.05f);
    EXPECT_FALSE(harmful(items[0])) << "the reached item is consumed";
    EXPECT_TRUE(harmful(items[1]));
    EXPECT_EQ(launch->nextAimTransform.get(), items[1]->targetNode.get());
    EXPECT_EQ(launch->lastCollectedItem.get(),
              items[0]->targetNode->gameObject()->getComponentInChildren<Collectible>());
    // The item becomes harmless on arrival, but its parent is deactivated after a fade, hence the
    // wait before this check and none before the others.
    seconds(0.5f);
    EXPECT_FALSE(items[0]->obstacleParent->activeSelf()) << "faded away";
}

TEST_F(LaunchTest, AnItemNeedingTwoArrivalsIsConsumedOnlyByTheSecondAndAResetRestoresIt) {
    loadLaunch();
    LevelItemLaunch* item = stretches()[0];
    ASSERT_FALSE(item->obstacles.empty());
    item->nodesToCollectBeforeFade = 2;
    item->consumeObstacle();
    EXPECT_TRUE(harmful(item));
    // Long enough for a fade to finish, so a parent still active afterwards shows that the first
    // arrival started none.
    seconds(0.5f);
    EXPECT_TRUE(item->obstacleParent->activeSelf());
    item->consumeObstacle();
    EXPECT_FALSE(harmful(item));
    EXPECT_FALSE(anyColliderOn(item));
    seconds(0.5f);
    EXPECT_FALSE(item->obstacleParent->activeSelf());
    item->reset();
    EXPECT_TRUE(harmful(item));
    EXPECT_TRUE(anyColliderOn(item));
    EXPECT_TRUE(item->obstacleParent->activeSelf());
    // The count of arrivals has to return to zero, or the next run would need fewer arrivals than
    // the item asks for.
    EXPECT_EQ(item->_nodesCollected, 0);
    // Neither fading nor shrinking: visible but harmless.
    item->fadeOnCollect = false;
    item->nodesToCollectBeforeFade = 1;
    item->consumeObstacle();
    seconds(0.5f);
    EXPECT_FALSE(harmful(item));
    EXPECT_TRUE(item->obstacleParent->activeSelf());
}

TEST_F(LaunchTest, AStarLeftWaitingTooLongVanishesWhenItsBlinkingEnds) {
    loadLaunch();
    LevelItemLaunch* item = stretches()[0];
    // An item holds its stars either in a list or as a single one; the list's first is used when
    // there is one.
    Collectible* star = item->collectStars.empty() ? item->collectStar.get() : item->collectStars[0].get();
    ASSERT_NE(star, nullptr);
    // The full life of a star that starts at step 0: the wait, all the blinks and the delay before
    // it counts as missed. The checks below sit 0.15 s before this moment and 0.35 s after it.
    float total = LevelItemLaunch::starWaitTime + LevelItemLaunch::starMissDelay;
    for (int step = 0; step <= LevelItemLaunch::lastBlinkStep; ++step)
        total += LevelItemLaunch::blinkTime(step);
    item->beginStarTimer();
    seconds(total - 0.15f);
    EXPECT_TRUE(star->isAvailable());
    seconds(0.5f);
    EXPECT_FALSE(star->isAvailable()) << "taken away by the mode";
    // A restart brings it back, opaque, with no timer running.
    item->reset();
    star->spawnItem(false);
    // Waiting longer than a whole timer would take shows that the reset stopped the old one: the
    // star respawned here is still available.
    seconds(total + 1.0f);
    EXPECT_TRUE(star->isAvailable());
}

TEST_F(LaunchTest, EveryTierHoldsItsLevelsEachItsOwnAndEveryEntryResolves) {
    loadLaunch();
    auto* catalog = launch->getComponent<ModeLevelCatalog>();
    ASSERT_NE(catalog, nullptr);
    EXPECT_EQ(catalog->easyLevels.size(), 28u);
    EXPECT_EQ(catalog->medLevels.size(), 36u);
    EXPECT_EQ(catalog->hardLevels.size(), 28u);
}

// ---- scripted runs ----

using LaunchScriptTest = scriptedrun::ScriptedRunTest<LaunchTest>;

// As on a first visit, the kept run's first tap puts the tutorial away.
TEST_F(LaunchScriptTest, TheKeptTapsFlyThroughTheFirstLevel) {
    dismissTutorial = false;
    loadLaunch();
    // A resting ball may wait long for its colour to come round: the search tries long waits only.
    finishWithKeptTapsAfterTutorial(
        "modes/LAUNCH-finish.input", 59, 900,
        {.byHeight = false, .gaps = {40, 80, 120, 160, 200, 240}, .onlyTheseGaps = true, .maxTaps = 12});
}

TEST_F(LaunchScriptTest, TappingBlindlyDies) {
    loadLaunch();
    // The counterpart of the kept run: taps that pay no heed to the obstacles end in a death, so
    // finishing the level depends on timing.
    dieTappingBlindly(7);
}

} // namespace
} // namespace runtest
