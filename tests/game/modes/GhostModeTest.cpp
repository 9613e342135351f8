/*
 * Loads Ghost mode's first level and follows its chase: a runner waits ahead of the ball, sets off
 * after the first tap, and is replaced by a chaser once it is caught. The tests mostly step the
 * controller by hand or call its win, spawn and continue methods directly, so that the result does
 * not hang on how the ball is played. The saved marker "ghoststar0" ties runs together: a win with
 * the runner caught sets it, and a later spawn reads it to choose the star.
 */
#include "game/play/GameRunFixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "levels/ILevelItemManager.h"
#include "levels/LevelItemModes.h"
#include "levels/LevelLayoutModel.h"
#include "modes/line/GameModeControllerGhost.h"
#include "modes/line/LevelItemStartTrack.h"
#include "playerdata/ProgressModel.h"

namespace runtest {
namespace {

using Status = GameModeControllerGhost::GhostStatus;

class GhostModeTest : public GameRunTest {
protected:
    // The mode and level go into AppModel first, because loadGame() takes no arguments and has to
    // find them there.
    void loadGhost(int level) {
        AppModel::ActiveMode(Mode::Ghost);
        AppModel::ActiveLevel = level;
        AppModel::ActiveDisplayLevel = level;
        loadGame();
    }
    GameModeControllerGhost* ghost() const { return dynamic_cast<GameModeControllerGhost*>(mode()); }
    ILevelItemLineDelegate* startTrack() const { return ghost()->startTrack(); }
    // The runner on the ball's piece at dist, the ball held where it is.
    void putRunnerAt(float dist, bool forward) {
        // The runner's place is kept as a piece, a distance along it and a transform position.
        // They are set together so that the next update starts from a consistent state, on the
        // same piece as the ball so that the two distances compare directly.
        ghost()->ghostLineItem = ghost()->last.item;
        ghost()->ghostLineDistance = dist;
        ghost()->runnerGhost->transform()->setPosition(ghost()->last.item->getLineAtDistance(dist));
        ghost()->movingForward = forward;
    }
};

// The graves and lanterns stand where the level file puts them, off the track: the pieces on either
// side of one still meet, nothing of them collides, and the wisp over a grave in view drifts.
TEST_F(GhostModeTest, TheGraveyardStandsBesideTheTrackWhereTheLevelPutsIt) {
    loadGhost(0);
    ILevelItemManager* items = ILevelItemManager::current();
    ASSERT_NE(items, nullptr);
    std::vector<LevelItemGhost*> scenery;
    for (LevelItem* item : LevelItem::ActiveItems)
        if (auto* grave = dynamic_cast<LevelItemGhost*>(item))
            scenery.push_back(grave);
    ASSERT_FALSE(scenery.empty());
    // Track geometry is reached through an interface separate from LevelItem, so this casts across
    // and gives null for an item that is no track piece.
    auto asTrack = [](LevelItem* item) { return dynamic_cast<ILevelItemLineDelegate*>(item); };
    for (LevelItemGhost* item : scenery) {
        SCOPED_TRACE(item->gameObject()->name());
        EXPECT_LT((item->transform()->position() - item->startPos).magnitude(), 1e-4f);
        EXPECT_EQ(item->getComponentInChildren<engine::Collider2D>(true), nullptr);
        LevelItem* before = items->getPrevItem(item);
        LevelItem* after = items->getNextItem(item);
        ASSERT_TRUE(before && after && asTrack(before) && asTrack(after));
        // Scenery sits between two track pieces in the item order but takes no length: the end of
        // the piece before it must touch the start of the piece after it.
        EXPECT_LT(
            (asTrack(before)->getLineAtPercent(1.0f) - asTrack(after)->getLineAtPercent(0.0f)).magnitude(),
            1e-3f);
        // Samples the piece before the grave at steps of 5 percent; the clearance is measured to
        // the grave's centre.
        for (float pct = 0.0f; pct <= 1.0f; pct += 0.05f)
            EXPECT_GT((asTrack(before)->getLineAtPercent(pct) - item->transform()->position()).magnitude(),
                      1.4f);
    }
    const auto inView = std::find_if(scenery.begin(), scenery.end(), [](LevelItemGhost* item) {
        return item->inRange && item->transform()->find("wisp");
    });
    ASSERT_NE(inView, scenery.end()) << "a grave in view at the start";
    engine::Transform* wisp = (*inView)->transform()->find("wisp");
    ASSERT_NE(wisp, nullptr);
    // The local height is compared, so the drift is the wisp's own movement relative to its grave.
    const float y = wisp->localPosition().y;
    frames(40);
    EXPECT_GT(std::fabs(wisp->localPosition().y - y), 0.02f);
}

TEST_F(GhostModeTest, TheRunnerWaitsAheadWithTheStarAndStartsOnTheFirstTap) {
    loadGhost(0);
    ASSERT_NE(ghost(), nullptr);
    ASSERT_TRUE(ghost()->startItemGhost);
    EXPECT_EQ(ghost()->ghostStatus, Status::Waiting);
    ASSERT_TRUE(ghost()->runnerGhost);
    EXPECT_TRUE(ghost()->runnerGhost->activeSelf());
    EXPECT_FALSE(ghost()->chaserGhost->activeSelf());
    ASSERT_TRUE(ghost()->currStar);
    EXPECT_EQ(ghost()->currStar.get(), ghost()->starEasy.get()) << "an easy level's star";
    // The offset counts backwards from the ball, hence the sign change: an offset of -3 would put
    // the runner 3 ahead, at distance 5 on the start piece.
    const float ahead = -ghost()->runnerSettings.startOffset;
    EXPECT_LT((ghost()->runnerGhost->transform()->position() - startTrack()->getLineAtDistance(2.0f + ahead))
                  .magnitude(),
              1e-3f);
    tap();
    EXPECT_EQ(ghost()->ghostStatus, Status::Running);
    const float before = ghost()->ghostLineDistance;
    // Running does not yet mean moving: a step of half a second is still used up by the start
    // delay.
    ghost()->updateGhost(0.5f);
    EXPECT_NEAR(ghost()->ghostLineDistance, before, 1e-6f) << "it waits out its delay";
}

TEST_F(GhostModeTest, TheRunnerTurnsOnlyWhenTheGapClosedTheBallIsNearAndItsTurnTimeHasPassed) {
    loadGhost(0);
    tap();
    GameModeControllerGhost* g = ghost();
    // With no delay left and a fixed speed of 1, a step of 0.05 seconds moves the runner 0.05
    // along the line, which makes the cases below predictable.
    g->ghostDelayRemain = 0.0f;
    g->runnerSettings.useDynamicMovementSpeed = false;
    g->runnerSettings.speed = 1.0f;
    // The first value limits the gap when running forward, the second when backing.
    g->runnerSettings.boundingRangeStartMax = {3.0f, 1.0f};
    // No frames run inside the loop, so the ball stays here and the gap changes through the runner
    // alone.
    const float ball = g->last.dist;
    struct Case {
        float at;
        bool forward;
        float timeLeft;
        bool forwardAfter;
        const char* what;
    };
    // For the second case the runner goes from 2 behind to 1.95 behind: the gap shrinks, is under
    // 3 and no turn time is left, so it turns. In the fifth it backs from 0.95 to 0.90 ahead,
    // under the limit of 1.
    const Case cases[] = {
        {ball + 2.0f, true, 0.0f, true, "running away: the gap grows, nothing turns"},
        {ball - 2.0f, true, 0.0f, false, "closing from behind within 3: turns back"},
        {ball - 2.0f, true, 0.3f, true, "closing within 3, but too soon after the last turn"},
        {ball - 5.0f, true, 0.0f, true, "closing, but still further than 3"},
        {ball + 0.95f, false, 0.0f, true, "backing onto the ball within 1: turns forward"},
        {ball + 2.0f, false, 0.0f, false, "backing, but further than 1"},
    };
    for (const Case& c : cases) {
        putRunnerAt(c.at, c.forward);
        // Set anew for each case, since a turn in an earlier one winds the timer up again.
        g->turnAroundTimeLeft = c.timeLeft;
        g->updateGhost(0.05f);
        EXPECT_EQ(g->movingForward, c.forwardAfter) << c.what;
        if (g->movingForward != c.forward) {
            EXPECT_FLOAT_EQ(g->turnAroundTimeLeft, g->turnAroundTime) << c.what;
        }
    }
    putRunnerAt(ball - 2.0f, true);
    g->turnAroundTimeLeft = 0.3f;
    g->updateGhost(0.05f);
    EXPECT_NEAR(g->turnAroundTimeLeft, 0.25f, 1e-5f) << "the closing frames count down the turn time";
}

TEST_F(GhostModeTest, CatchingTheRunnerBringsTheChaserAndWinningEarnsTheGhostStar) {
    loadGhost(0);
    tap();
    GameModeControllerGhost* g = ghost();
    ASSERT_TRUE(g->runnerCollectible);
    game->collectItem(g->runnerCollectible.get(), ball(), nullptr);
    EXPECT_TRUE(g->playerCaughtGhost);
    EXPECT_EQ(g->ghostStatus, Status::Chasing);
    EXPECT_TRUE(g->chaserGhost->activeSelf());
    // Copies of the ball's place, from which the expected position is walked backwards by the
    // chaser's offset.
    float d = g->last.dist;
    ILevelItemLineDelegate* item = g->last.item.get();
    const Vec3 behind = g->walkTheLine(-g->chaserSettings.startOffset, d, item, false);
    EXPECT_LT((g->chaserGhost->transform()->position() - behind).magnitude(), 1e-3f);
    EXPECT_NEAR(g->ghostDelayRemain, g->chaserSettings.delay, 1e-5f);
    const int before = stars();
    const float score = game->game->score;
    g->levelComplete();
    // The digit at the end of the marker matches the level index passed to loadGhost() and
    // isLevelGhostStarCollected().
    EXPECT_EQ(ProgressModel::Instance().getLevelMarker(Mode::Ghost, "ghoststar0"), 1);
    EXPECT_TRUE(g->isLevelGhostStarCollected(0));
    EXPECT_GT(game->game->score, score) << "the star counts as a star pick-up";
    (void)before;
}

TEST_F(GhostModeTest, AnEarnedGhostStarIsReplacedAndALevelWonWithoutTheRunnerPaysNothing) {
    // Written before the level loads, as if the star had been earned in an earlier run.
    ProgressModel::Instance().setLevelMarker(Mode::Ghost, "ghoststar0", 1);
    loadGhost(0);
    GameModeControllerGhost* g = ghost();
    // Chances of 0 and 1 take the luck out of the draw; each new value needs another spawn, since
    // that is where the star is chosen.
    g->percentChanceToSpawnUnicorn = 0.0f;
    g->spawnRunnerGhost();
    EXPECT_EQ(g->currStar.get(), g->starReplacer.get());
    g->percentChanceToSpawnUnicorn = 1.0f;
    g->spawnRunnerGhost();
    EXPECT_EQ(g->currStar.get(), g->starUnicorn.get()) << "the unicorn wins over the replacer";

    const float score = game->game->score;
    g->levelComplete();
    EXPECT_EQ(game->game->score, score);
    EXPECT_FALSE(g->playerCaughtGhost);
    // This is the value the fade heads for, so the check need not wait for the fade to finish.
    EXPECT_FLOAT_EQ(g->runnerAlphaTarget, 0.0f) << "the runner fades out";
}

// Unlike the line mode it walks like, Ghost replaces no star: neither the earned star's replacer nor
// a plain star of the track becomes a scheduled or bonus star, whatever the schedule says.
TEST_F(GhostModeTest, StarsStayPlainWhateverTheStarSchedule) {
    ProgressModel::Instance().setLevelMarker(Mode::Ghost, "ghoststar0", 1);
    loadGhost(0);
    GameModeControllerGhost* g = ghost();
    engine::GameObject* bonus = engine::GameObject::create("bonus");
    bonus->setActive(false);
    StarScheduleEntry row;
    // This chance is out of 100, unlike the unicorn's, where 1 is already certain.
    row.dropChancePct = 100.0f;
    row.prefab = bonus;
    g->starSchedule = {row};
    g->warmupPrefabs();
    g->percentChanceToSpawnUnicorn = 0.0f;
    g->spawnRunnerGhost();
    ASSERT_EQ(g->currStar.get(), g->starReplacer.get());
    ASSERT_TRUE(g->activeStarCollectible);
    EXPECT_FALSE(g->activeStarCollectible->itemOverride) << "the replacer stays the replacer";
    Collectible* plain = star(1);
    // The plain star gets an item of its own and is spawned again, so that the schedule has its
    // chance to replace it.
    plain->item = engine::GameObject::create("item", plain->transform());
    plain->spawnItem(false);
    EXPECT_FALSE(plain->itemOverride);
}

TEST_F(GhostModeTest, AContinueBeforeAnySwitcherRestsTheBallAtTheStartAndTheRunnerMustBeCaughtAgain) {
    loadGhost(0);
    tap();
    // The runner is caught first, so that the continue has a chase to undo: status, caught flag
    // and both ghosts must go back.
    game->collectItem(ghost()->runnerCollectible.get(), ball(), nullptr);
    frames(10);
    // Without a safe place on record the ball falls back to distance 2 on the start piece, the
    // point from which the runner's lead is counted.
    ASSERT_FALSE(ghost()->lastSafe.item);
    ghost()->continueGame(nullptr);
    EXPECT_LT((ball()->getPosition() - startTrack()->getLineAtDistance(2.0f)).magnitude(), 1e-3f);
    EXPECT_EQ(ball()->state, ColorBall::BallState::Resting);
    EXPECT_EQ(ghost()->ghostStatus, Status::Waiting);
    EXPECT_FALSE(ghost()->playerCaughtGhost);
    EXPECT_TRUE(ghost()->runnerGhost->activeSelf());
    EXPECT_FALSE(ghost()->chaserGhost->activeSelf());
    // The wait after a continue has a setting of its own.
    EXPECT_NEAR(ghost()->ghostDelayRemain, ghost()->runnerSettings.continueDelay, 1e-5f);
}

} // namespace
} // namespace runtest
