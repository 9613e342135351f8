/*
 * Drives the football kicking mode at three depths: a kicking item built by hand, the mode
 * controller inside a loaded level, and recorded taps played through the first level. Most
 * controller tests load a level, press, overwrite the aim direction and power, release, and step
 * frames while the shot is active, then read the controller's state and the ball. A spot that is
 * reached becomes the last target and the safe place and colour, and both the next kick and a
 * continue start from there. Other tests call single rules directly with worked values, or read
 * the level catalogue to check names, control schemes and growing demand. A press needs the ready
 * state, so each shot must end before the next begins.
 */
#include "game/play/GameRunFixture.h"

#include "game/modes/ScriptedRun.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "engine/core/Templates.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/LineRenderer.h"
#include "framework/TimeModel.h"
#include "items/PhysicalObstacle.h"
#include "items/TriggerBoostPower.h"
#include "levels/Collectible.h"
#include "levels/LevelItemStart.h"
#include "levels/LevelLayoutLoader.h"
#include "levels/LevelLayoutModel.h"
#include "levels/ModeLevelCatalog.h"
#include "modes/worldcup/GameModeControllerWorldCup.h"
#include "modes/worldcup/LevelItemWorldCup.h"
#include "obstacles/ColorObstacle.h"
#include "stage/PrismhopCamera.h"

namespace runtest {
namespace {

using Tier = GameModeModelTypes::LevelDifficulty;
using State = GameModeControllerWorldCup::State;
using Control = GameModeControllerWorldCup::ControlMode;

// ---- the kicking item on its own ----

class WorldCupItemTest : public testsupport::EngineTest {
protected:
    // An item with obstacle groups of the given numbers of coloured colliders, and a node.
    LevelItemWorldCup* makeItem(const std::vector<int>& groups, engine::Transform* parent = nullptr) {
        // With groups {3, 2} this builds two group objects holding five trigger circles, each with
        // its own blue colour obstacle. Nothing is gathered yet: the item's collider and obstacle
        // lists fill only when the test calls startInstance.
        engine::GameObject* go = engine::GameObject::create("cup", parent);
        auto* item = go->addComponent<LevelItemWorldCup>();
        item->size = 4.0f;
        for (size_t g = 0; g < groups.size(); ++g) {
            engine::GameObject* group = engine::GameObject::create("group", go->transform());
            for (int i = 0; i < groups[g]; ++i) {
                engine::GameObject* p = engine::GameObject::create("part", group->transform());
                p->addComponent<engine::CircleCollider2D>()->setIsTrigger(true);
                p->addComponent<ColorObstacle>()->colorType = ColorModel::Preset::Blue;
            }
            item->obstacleParents.emplace_back(group);
        }
        engine::GameObject* node = engine::GameObject::create("node", go->transform());
        // The node sits 4 up, matching the size of 4, so the node and the size put the target at
        // the same height.
        node->transform()->setLocalPosition({0.0f, 4.0f, 0.0f});
        item->targetNode = node->transform();
        return item;
    }
    // Counts only entries that still point to a collider, so a destroyed one lowers the number
    // instead of crashing the check.
    static int enabledColliders(LevelItemWorldCup* item) {
        int n = 0;
        for (auto& c : item->obstacleColliders)
            n += c && c->enabled() ? 1 : 0;
        return n;
    }
};

TEST_F(WorldCupItemTest, AllCollidersOfEveryGroupAreGatheredOnceConsumedTogetherAndResetTogether) {
    LevelItemWorldCup* item = makeItem({3, 2});
    item->targetNodePrefab = engine::GameObject::create("marker-template");
    // The template is switched off, and the checks below look at the marker that startInstance
    // hangs under the target node.
    item->targetNodePrefab->setActive(false);
    item->startInstance();
    ASSERT_EQ(item->obstacleColliders.size(), 5u);
    EXPECT_EQ(item->obstacles.size(), 5u);
    ASSERT_TRUE(item->targetVisibleNode);
    EXPECT_EQ(item->targetVisibleNode->transform()->parent(), item->targetNode.get());
    // Consuming works in two stages: colliders and colour obstacles go off in the same call, while
    // the groups stay active for a fade and are only checked 30 frames later.
    item->consumeObstacle();
    EXPECT_EQ(enabledColliders(item), 0);
    for (auto& o : item->obstacles)
        EXPECT_FALSE(o->enabled()) << "no colour test left to hurt the ball";
    frames(30);
    for (auto& g : item->obstacleParents)
        EXPECT_FALSE(g->activeSelf()) << "faded out and put away";
    // Reset has to undo both stages, colliders and group objects, or a reused item would come back
    // with invisible or harmless obstacles.
    item->reset();
    EXPECT_EQ(enabledColliders(item), 5);
    for (auto& g : item->obstacleParents)
        EXPECT_TRUE(g->activeSelf());
    // Started again from the pool: nothing gathered twice, no second marker.
    engine::GameObject* marker = item->targetVisibleNode.get();
    // A second start must leave the lists at 5, not 10, and keep the same marker object. The child
    // count of 1 would also show a second marker that was created but not stored.
    item->startInstance();
    EXPECT_EQ(item->obstacleColliders.size(), 5u);
    EXPECT_EQ(item->targetVisibleNode.get(), marker);
    EXPECT_EQ(item->targetNode->childCount(), 1u);
}

TEST_F(WorldCupItemTest, AnInnerItemTakesTheOuterItemsDifficultyAndIsResetWithIt) {
    LevelItemWorldCup* outer = makeItem({1});
    LevelItemWorldCup* inner = makeItem({2}, outer->transform());
    // The inner item is started before the outer one, and the parent link is checked after both,
    // so the link must hold although the parent started last.
    inner->startInstance();
    outer->startInstance();
    ASSERT_EQ(outer->childItems.size(), 2u) << "itself and the inner one";
    EXPECT_EQ(inner->itemParent.get(), outer);
    outer->applyDifficulty(ObstacleAnimBase::Difficulty::Hard, 0.5f);
    EXPECT_EQ(inner->difficulty, ObstacleAnimBase::Difficulty::Hard);
    inner->consumeObstacle();
    EXPECT_EQ(enabledColliders(inner), 0);
    // Only the outer item is reset here, so the inner item's two colliders can come back on only
    // through the outer item's list of children.
    outer->reset();
    EXPECT_EQ(enabledColliders(inner), 2);
}

TEST_F(WorldCupItemTest, ANegativeSizeStillReachesUpAndStandsInForAMissingNode) {
    engine::GameObject* go = engine::GameObject::create("cup");
    auto* item = go->addComponent<LevelItemWorldCup>();
    // No target node is set, so the target position has to come from the size. The size of -6
    // counts by its magnitude and gives y = 6 in both calls; the 1 passed in is not added on top,
    // which would give 7.
    item->size = -6.0f;
    const Vec3 end = item->getPositionEnd({0.0f, 1.0f, 0.0f});
    EXPECT_NEAR(end.y, 6.0f, 1e-5f);
    EXPECT_NEAR(item->getTargetPosition().y, 6.0f, 1e-5f);
    // An item without groups or a node must start without failing and simply gather nothing.
    item->startInstance();
    EXPECT_TRUE(item->obstacleColliders.empty());
}

// ---- the mode ----

class WorldCupTest : public GameRunTest {
protected:
    void loadCup(int level = 0, Tier tier = Tier::Easy) {
        ASSERT_NO_FATAL_FAILURE(loadModeLevel(cup, Mode::WorldCup, tier, level));
        frames(2);
        // While the tutorial is up, a touch is refused and only closes it. Without this step a
        // test's first press would return false and start no aim; the 30 frames give the tutorial
        // time to go.
        if (dismissTutorial && cup->tutorialParent && cup->tutorialParent->activeInHierarchy()) {
            EXPECT_FALSE(press()) << "a touch only puts the tutorial away";
            release();
            frames(30);
        }
    }
    // Goes straight to the controller's touch handler; the result tells whether the mode took the
    // touch, not whether a kick follows.
    bool press(Vec2 at = {270.0f, 400.0f}) { return cup->dragStart(nullptr, {}, at); }
    // Off: the tutorial stays up for a run's own first touch to put away.
    bool dismissTutorial = true;
    bool release(Vec2 at = {270.0f, 400.0f}) { return cup->dragEnd(nullptr, {}, at); }
    // Walks the layout from the first item to the last and keeps only the kicking items, so start
    // and end pieces of other types drop out. Index 0 is the kick-off spot the ball already stands
    // on, and index 1 is the first one to kick to.
    std::vector<LevelItemWorldCup*> targets() const {
        std::vector<LevelItemWorldCup*> out;
        LevelLayoutModel* items = LevelLayoutModel::Instance.get();
        for (LevelItem* it = items->getNextItem(nullptr); it; it = items->getNextItem(it))
            if (auto* l = dynamic_cast<LevelItemWorldCup*>(it))
                out.push_back(l);
        return out;
    }
    // Kicks straight at the item's node, harmless on the way, and lets the ball arrive.
    void kickTo(LevelItemWorldCup* item) { kickAt(item->getTargetPosition(), 0.5f); }
    // Kicks harmlessly toward a point at a power and lets the shot end, calling `each` every frame.
    void kickAt(Vec3 to, float power, const std::function<void()>& each = {}) {
        // Set again on every kick, so a chain of kicks through many stretches does not run it
        // down.
        ball()->invincibleTimer = 10.0f;
        const Vec3 from = ball()->getPosition();
        ASSERT_EQ(cup->state, State::Ready);
        ASSERT_TRUE(press());
        frames(1);
        // Direction and power are written after the frame and right before the release, because a
        // held touch raises the power by itself every frame and would replace them. Only x and y
        // count; depth is left out.
        cup->aimDir = Vec2{to.x - from.x, to.y - from.y}.normalized();
        cup->aimPower = power;
        cup->tapRelease();
        // Stops when the shot ends or after 240 frames, so a ball that never settles fails the
        // caller's checks instead of hanging the test.
        for (int i = 0; i < 240 && cup->state == State::ShotActive; ++i) {
            frames(1);
            if (each)
                each();
        }
        frames(2);
    }
    // Kicks from spot to spot up to the stretch named `name` (its form with or without a star).
    LevelItemWorldCup* kickUpTo(const std::string& name) {
        // Items up to and including the last target are passed over; after that each one is kicked
        // to until the name matches. The match is returned without a kick, so the ball then waits
        // on the spot before it. If the name does not lie ahead, every remaining spot is kicked to
        // and the result is null.
        bool ahead = false;
        for (LevelItemWorldCup* item : targets()) {
            if (!ahead) {
                ahead = item == cup->lastTarget.get();
                continue;
            }
            const std::string& n = item->gameObject()->name();
            if (n == name || n == name + "-star")
                return item;
            kickTo(item);
        }
        return nullptr;
    }
    // Null until loadCup has run, so every test calls that first.
    GameModeControllerWorldCup* cup = nullptr;
};

TEST_F(WorldCupTest, TheSwingAndTheGaugeFollowTheirClocksAndTheKickRunsFromFiveToTwenty) {
    loadCup();
    // A bias of zero centres the swing on straight up, so the angles below are the swing alone.
    cup->aimBiasAngle = 0.0f;
    struct AimCase {
        float time, degrees;
    };
    // The swing crosses 60 degrees in one second and comes back in the next. At 1.25 s it is a
    // quarter of the way back: 30 - 0.25 * 60 = 15 degrees.
    for (const AimCase c : {AimCase{0.0f, -30.0f}, AimCase{0.5f, 0.0f}, AimCase{1.0f, 30.0f},
                            AimCase{1.25f, 15.0f}, AimCase{2.0f, -30.0f}}) {
        const Vec2 d = cup->readyAimAt(c.time);
        // With x passed first, the angle is measured from straight up and is positive to the
        // right.
        EXPECT_NEAR(std::atan2(d.x, d.y) * engine::Mathf::Rad2Deg, c.degrees, 0.05f) << c.time;
    }
    cup->aimBiasAngle = 10.0f;
    // At 0.5 s the swing itself is at 0, so the whole 10 degrees come from the bias, which shifts
    // the swing rather than widening it.
    EXPECT_NEAR(std::atan2(cup->readyAimAt(0.5f).x, cup->readyAimAt(0.5f).y) * engine::Mathf::Rad2Deg, 10.0f,
                0.05f);
    struct PowerCase {
        float time, power, speed;
    };
    // Power climbs from 0 to 1 in two seconds and falls back in the next two, so 1 s and 3 s both
    // give 0.5. Speed is 5 + 15 * power, which makes 12.5 at half power.
    for (const PowerCase c : {PowerCase{0.0f, 0.0f, 5.0f}, PowerCase{1.0f, 0.5f, 12.5f},
                              PowerCase{2.0f, 1.0f, 20.0f}, PowerCase{3.0f, 0.5f, 12.5f}}) {
        EXPECT_NEAR(cup->powerAt(c.time), c.power, 1e-3f) << c.time;
        EXPECT_NEAR(cup->shotSpeed(cup->powerAt(c.time)), c.speed, 0.02f) << c.time;
    }
    // Without the clamp a power of 3 would give 5 + 15 * 3 = 50.
    EXPECT_FLOAT_EQ(cup->shotSpeed(3.0f), 20.0f) << "power is clamped";
}

TEST_F(WorldCupTest, TapHoldFreezesTheAimAtTheTouchAndAOneSecondHoldKicksAtHalfPower) {
    loadCup();
    ASSERT_EQ(cup->controlMode, Control::TapHold) << "the first level plays tap-and-hold";
    EXPECT_EQ(cup->state, State::Ready);
    EXPECT_FALSE(release()) << "a release without a press kicks nothing";
    // Lets the swing move on from its starting angle before the touch stops it.
    frames(20);
    ASSERT_TRUE(press());
    EXPECT_EQ(cup->state, State::Aiming);
    frames(1);
    const Vec2 frozen = cup->aimDir;
    seconds(1.0f);
    EXPECT_NEAR(cup->aimDir.x, frozen.x, 1e-5f) << "the swing stops at the touch";
    // The hold lasts 61 frames in all, about 0.508 of full power; the tolerance of 0.03 leaves
    // room for a few frames more or less.
    EXPECT_NEAR(cup->aimPower, 0.5f, 0.03f);
    ASSERT_TRUE(cup->aimLine);
    EXPECT_TRUE(cup->aimLine->enabled());
    ball()->invincibleTimer = 10.0f;
    ASSERT_TRUE(release());
    EXPECT_EQ(cup->state, State::ShotActive);
    EXPECT_EQ(ball()->getState(), ColorBall::BallState::Rolling);
    // Compared with the speed for the power actually reached, since that is slightly off one half.
    EXPECT_NEAR(ball()->getVelocity().magnitude(), cup->shotSpeed(cup->aimPower), 0.05f);
    const Vec2 v = ball()->getVelocity().normalized();
    EXPECT_NEAR(v.x, frozen.x, 1e-3f);
    EXPECT_TRUE(press()) << "a touch while the ball rolls is taken and changes nothing";
    EXPECT_EQ(cup->state, State::ShotActive);
}

TEST_F(WorldCupTest, DragAimsAwayFromTheFingerAndAlwaysKicksAtFullPowerButOnlyFromRest) {
    loadCup();
    // Set after loading, because the first level comes up in tap-and-hold.
    cup->controlMode = Control::Drag;
    cup->aimAhead = false;
    frames(2);
    EXPECT_FALSE(cup->aimLine->enabled()) << "no line before the finger is down";
    // Touches are in screen coordinates, so the ball's world position is converted before the
    // finger is placed 200 below it.
    const Vec3 b = game->gameCamera->WorldToScreen(ball()->getPosition());
    const Vec2 below{b.x, b.y - 200.0f};
    ASSERT_TRUE(press(below));
    EXPECT_NEAR(cup->aimDir.y, 1.0f, 1e-5f) << "up until the finger moves";
    ASSERT_TRUE(cup->dragUpdate(nullptr, {}, below));
    frames(2);
    EXPECT_GT(cup->aimDir.y, 0.99f) << "a finger below the ball aims up";
    EXPECT_FLOAT_EQ(cup->aimPower, 1.0f);
    EXPECT_TRUE(cup->aimLine->enabled());
    ball()->invincibleTimer = 10.0f;
    ASSERT_TRUE(release(below));
    EXPECT_EQ(cup->state, State::ShotActive);
    EXPECT_NEAR(ball()->getVelocity().magnitude(), 20.0f, 0.05f);
    EXPECT_GT(ball()->getVelocity().y, 19.9f);
    // A drag release while the ball still moves does not kick.
    cup->setState(State::Aiming, true);
    // The ball still rolls at nearly 20 while the state has been forced back to aiming. The
    // release is reported as taken, yet the state must stay as it is.
    EXPECT_TRUE(release(below));
    EXPECT_EQ(cup->state, State::Aiming);
}

TEST(WorldCupAimLineTest, TheLastOfNPointsStopsOneStepShortOfTheEndTwoPointsSpanIt) {
    std::vector<Vec3> pts;
    // Five points on a full line of 3 reach 2.4 past its start.
    GameModeControllerWorldCup::aimLinePoints({0, 1, 0}, {0, 4, 0}, 5, pts);
    ASSERT_EQ(pts.size(), 5u);
    // The step is the length divided by the number of points, 3 / 5 = 0.6, so the points lie at 1,
    // 1.6, 2.2, 2.8 and 3.4, and the end at 4 is not reached.
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(pts[static_cast<size_t>(i)].y, 1.0f + 0.6f * i, 1e-5f) << i;
    // The same step rule would put the second point at 2.5; with two points it is the end itself.
    // The vector is passed in again with five points in it and must come back with two.
    GameModeControllerWorldCup::aimLinePoints({0, 1, 0}, {0, 4, 0}, 2, pts);
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_EQ(pts[1], Vec3(0, 4, 0));
}

TEST_F(WorldCupTest, TheFirstSpotCountsAsReachedAndEachSpotReachedStopsRecoloursAndReAims) {
    loadCup();
    const auto items = targets();
    // Three spots are needed: the one stood on, the one kicked to, and the one the camera turns to
    // afterwards.
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(cup->lastTarget.get(), items[0]) << "the kick-off spot the ball stands on";
    ASSERT_FALSE(game->gameCamera->secondaryTargets.empty());
    EXPECT_EQ(game->gameCamera->secondaryTargets[0].get(), items[1]->targetNode.get());
    const ColorModel::Preset before = ball()->colorType;
    kickTo(items[1]);
    EXPECT_EQ(cup->state, State::Ready);
    EXPECT_EQ(deaths, 0);
    const Vec3 node = items[1]->targetNode->position();
    EXPECT_NEAR(ball()->getPosition().x, node.x, 0.05f);
    EXPECT_NEAR(ball()->getPosition().y, node.y, 0.05f);
    EXPECT_NE(ball()->colorType, before) << "a new colour for the next stretch";
    EXPECT_EQ(cup->lastTarget.get(), items[1]);
    EXPECT_EQ(game->gameCamera->secondaryTargets[0].get(), items[2]->targetNode.get());
    EXPECT_EQ(cup->lastCollectedItem.get(), items[1]);
    // These two values are what a continue restores. The safe colour is the new one given on
    // arrival, not the colour the ball was kicked with.
    EXPECT_EQ(cup->lastSafePos, items[1]->getTargetPosition());
    EXPECT_EQ(cup->lastSafeColor, ball()->colorType);
    for (auto& o : items[1]->obstacles)
        EXPECT_FALSE(o->enabled()) << "the reached stretch no longer hurts";
}

TEST_F(WorldCupTest, AKickThatStopsShortDiesAtOnceOneThatTouchedASoccerBallASecondLater) {
    // The level is loaded afresh for each case, so the friction, the flag and the death of the
    // first case do not carry into the second.
    for (const bool touched : {false, true}) {
        SCOPED_TRACE(touched);
        loadCup();
        ball()->invincibleTimer = 10.0f;
        // A short roll back down the pitch, away from every spot.
        cup->ballFrictionShoot = 4.0f;
        ASSERT_TRUE(press());
        cup->aimDir = {0.0f, -1.0f};
        cup->aimPower = 0.0f;
        cup->tapRelease();
        const int before = deaths;
        // Both hold -1 until their event is seen. Rest is recorded before death within a frame, so
        // a ball that dies in the frame it stops gives a difference of 0.
        int restFrame = -1, deathFrame = -1;
        for (int i = 0; i < 300 && deathFrame < 0; ++i) {
            // The flag is raised before every frame in place of a real contact, so it is up
            // whenever the ball comes to rest.
            if (touched)
                cup->hitSoccerBall = true;
            frames(1);
            // The ball is tested for null first, since it may be gone once it has died.
            if (restFrame < 0 && ball() && ball()->getState() == ColorBall::BallState::Resting)
                restFrame = i;
            if (deaths > before)
                deathFrame = i;
        }
        ASSERT_GE(restFrame, 0) << "the ball came to rest";
        ASSERT_GE(deathFrame, 0);
        if (touched)
            EXPECT_NEAR(deathFrame - restFrame, 60, 2) << "a second for the soccer ball to score";
        else
            EXPECT_LE(deathFrame - restFrame, 1);
    }
}

TEST_F(WorldCupTest, OnlyTheFirstGoalOfARunCompletesAndAScoredSoccerBallIsPutAway) {
    loadCup();
    engine::GameObject* go = engine::GameObject::create("soccer", game->obstacleParent->transform());
    // Without gravity the soccer ball stays where it was created, and only the direct calls below
    // put it in the goal.
    go->addComponent<engine::Rigidbody2D>()->setGravityScale(0.0f);
    go->addComponent<engine::CircleCollider2D>();
    auto* soccer = go->addComponent<PhysicalObstacle>();
    frames(1);
    cup->obstacleEnteredGoal(soccer, nullptr);
    EXPECT_TRUE(cup->hitGoal);
    EXPECT_FALSE(go->activeSelf());
    frames(2);
    EXPECT_TRUE(game->gameDone);
    // Counted after the first goal has finished the game, so any later rise is a second
    // completion.
    const int ends = gameEnds;
    go->setActive(true);
    cup->obstacleEnteredGoal(soccer, nullptr);
    // The second goal comes from both sides, the soccer ball and then the player's ball, while the
    // run is already complete.
    cup->ballEnteredGoal(ball(), nullptr, true, false);
    EXPECT_FALSE(go->activeSelf()) << "put away in every case";
    EXPECT_EQ(cup->hitPhysObs.size(), 1u) << "listed once";
    // The wait gives a delayed second completion time to show.
    seconds(2.0f);
    EXPECT_EQ(gameEnds, ends) << "one completion only";
    // The next run brings the soccer ball back.
    cup->reset();
    // Reset switches the listed soccer balls back on and empties the list; one left out of the
    // list would stay hidden in the next run.
    EXPECT_TRUE(go->activeSelf());
    EXPECT_TRUE(cup->hitPhysObs.empty());
    EXPECT_FALSE(cup->hitGoal);
}

// The star before the goal of the last item is there for the soccer ball: a kick that carries it
// through the star takes the star for the run, as a ball passing it would.
TEST_F(WorldCupTest, TheSoccerBallTakesTheStarInFrontOfTheGoal) {
    loadCup(1); // ends with the soccer ball before the goal
    LevelItemEnd* end = nullptr;
    LevelLayoutModel* items = LevelLayoutModel::Instance.get();
    for (LevelItem* it = items->getNextItem(nullptr); it && !end; it = items->getNextItem(it))
        end = dynamic_cast<LevelItemEnd*>(it);
    ASSERT_NE(end, nullptr);
    Collectible* star = nullptr;
    for (Collectible* c : end->gameObject()->getComponentsInChildren<Collectible>())
        if (c->allowPhysicalObstacleCollects)
            star = c;
    auto* soccer = end->getComponentInChildren<PhysicalObstacle>();
    ASSERT_TRUE(star && soccer);
    // The soccer ball is sent straight up, so it can only meet the star if it starts below it.
    ASSERT_LT(soccer->transform()->position().y, star->getPosition().y);
    ASSERT_TRUE(star->isAvailable());
    const float starsBefore = game->game->stars(), scoreBefore = game->game->score;
    soccer->setVelocity({0.0f, 4.0f});
    for (int i = 0; i < 60 && star->isAvailable(); ++i)
        frames(1);
    EXPECT_FALSE(star->isAvailable());
    EXPECT_GT(game->game->stars(), starsBefore);
    // The star counts twice over: it raises the star total and adds exactly one to the score.
    EXPECT_EQ(game->game->score, scoreBefore + 1.0f);
}

TEST_F(WorldCupTest, KicksAndBoostsKeepTheDirectionAndAddToAtLeastTheirFloor) {
    loadCup();
    engine::GameObject* go = engine::GameObject::create("soccer", game->obstacleParent->transform());
    auto* body = go->addComponent<engine::Rigidbody2D>();
    body->setGravityScale(0.0f);
    go->addComponent<engine::CircleCollider2D>();
    auto* soccer = go->addComponent<PhysicalObstacle>();
    frames(1);
    struct Case {
        Vec2 before, after;
    };
    // The new speed is the old one raised to at least 5, plus 5, along the same direction. {3, 4}
    // has speed 5 and becomes 10, so {6, 8}; 2 is raised to 5 and becomes 10; 12 becomes 17. A
    // ball at rest has no direction and stays at rest.
    for (const Case c :
         {Case{{3, 4}, {6, 8}}, Case{{0, 2}, {0, 10}}, Case{{0, 12}, {0, 17}}, Case{{0, 0}, {0, 0}}}) {
        soccer->setVelocity(c.before);
        cup->ballHitPhysicalObstacle(ball(), soccer);
        EXPECT_NEAR(soccer->getVelocity().x, c.after.x, 1e-3f);
        EXPECT_NEAR(soccer->getVelocity().y, c.after.y, 1e-3f);
    }
    // This is the flag that gives a kick that stops short its extra second before the ball dies.
    EXPECT_TRUE(cup->hitSoccerBall);
    engine::GameObject* zone = engine::GameObject::create("boost", game->obstacleParent->transform());
    zone->addComponent<TriggerBoostPower>();
    // The boost adds the same 5 over a higher floor of 10: 4 is raised to 10 and becomes 15, while
    // 12 becomes 17.
    for (const Case c : {Case{{0, 4}, {0, 15}}, Case{{0, 12}, {0, 17}}}) {
        ball()->mRB->setVelocity(c.before);
        cup->ballEnteredBoost(ball(), zone);
        EXPECT_NEAR(ball()->mRB->velocity().y, c.after.y, 1e-3f);
    }
}

// The first hard level holds both: a pad that speeds a soft kick on to a spot further than it would
// roll, and a portal that puts the ball beyond the wall.
TEST_F(WorldCupTest, APadCarriesASoftKickToAFarSpotAndAPortalPutsTheBallBeyondTheWall) {
    loadCup(0, Tier::Hard);
    LevelItemWorldCup* boost = kickUpTo("boost");
    ASSERT_NE(boost, nullptr) << "the level holds a boost pad";
    ASSERT_EQ(cup->state, State::Ready);
    const Vec3 far = boost->getTargetPosition();
    // The spot has to be far off, or a soft kick could reach it without the pad and the test would
    // prove nothing.
    ASSERT_GT(far.y - ball()->getPosition().y, 5.0f);
    float fastest = 0.0f;
    // The peak is followed frame by frame, because friction has slowed the ball again by the time
    // the shot ends.
    kickAt(far, 0.0f, [&] { fastest = std::max(fastest, ball()->mRB->velocity().magnitude()); });
    EXPECT_GE(fastest, cup->boostSpeedMin + cup->boostSpeedAdd - 1e-3f) << "the pad sped the ball up";
    EXPECT_EQ(cup->lastTarget.get(), boost) << "and it rolled on to the far spot";
    EXPECT_EQ(deaths, 0);

    LevelItemWorldCup* jump = kickUpTo("teleport");
    ASSERT_NE(jump, nullptr) << "the level holds a teleporter";
    ASSERT_EQ(cup->state, State::Ready);
    const Vec3 from = ball()->getPosition();
    const Vec3 portal = jump->gameObject()->transform()->find("portal")->position();
    const Vec3 exit = jump->gameObject()->transform()->find("exit")->position();
    float leap = 0.0f, last = from.y;
    kickAt(portal, 0.0f, [&] {
        // Keeps the largest rise within a single frame. A roll at 5 units a second climbs about
        // 0.08 a frame, so only a jump through the portal can cover most of the distance to the
        // exit.
        leap = std::max(leap, ball()->getPosition().y - last);
        last = ball()->getPosition().y;
    });
    EXPECT_GT(leap, (exit.y - portal.y) * 0.8f) << "the ball went through the portal in one step";
    EXPECT_EQ(cup->lastTarget.get(), jump) << "and rolled on from its exit to the spot";
    EXPECT_EQ(deaths, 0);
}

TEST_F(WorldCupTest, TheRollingHopRisesTowardTheViewerAndComesBackToTheGround) {
    loadCup();
    ball()->invincibleTimer = 10.0f;
    ASSERT_TRUE(press());
    cup->aimDir = {0.0f, -1.0f};
    cup->aimPower = 0.0f;
    cup->tapRelease();
    float lowest = 0.0f;
    for (int i = 0; i < 240 && ball()->getState() == ColorBall::BallState::Rolling; ++i) {
        frames(1);
        const float z = ball()->transform()->position().z;
        // Negative z is toward the viewer, so the ball may rise to that side but must never sink
        // behind the ground plane.
        EXPECT_LE(z, 1e-4f);
        lowest = std::min(lowest, z);
    }
    EXPECT_LT(lowest, -0.05f) << "it hopped";
    EXPECT_GT(lowest, -0.5f) << "a small hop, not a flight at the camera";
    EXPECT_NEAR(ball()->transform()->position().z, 0.0f, 1e-4f) << "back on the ground";
}

TEST_F(WorldCupTest, AContinueWaitsOnTheLastSpotInItsColourLookingAtTheNextTarget) {
    loadCup();
    const auto items = targets();
    kickTo(items[1]);
    // Read after the arrival, so it is the colour given at that spot and the one the continue must
    // bring back.
    const ColorModel::Preset safe = ball()->colorType;
    // The next kick goes astray and the ball dies.
    ball()->invincibleTimer = 0.0f;
    ASSERT_TRUE(press());
    cup->aimDir = {0.0f, -1.0f};
    cup->aimPower = 0.0f;
    cup->tapRelease();
    for (int i = 0; i < 300 && deaths == 0; ++i)
        frames(1);
    ASSERT_EQ(deaths, 1);
    cup->continueGame(nullptr);
    cup->gameContinued(false);
    EXPECT_EQ(cup->state, State::Ready);
    EXPECT_EQ(ball()->colorType, safe);
    const Vec3 node = items[1]->getTargetPosition();
    EXPECT_NEAR(ball()->getPosition().x, node.x, 1e-3f);
    EXPECT_NEAR(ball()->getPosition().y, node.y, 1e-3f);
    ASSERT_FALSE(game->gameCamera->secondaryTargets.empty());
    EXPECT_EQ(game->gameCamera->secondaryTargets[0].get(), items[1]->targetNode.get());
    // A touched flag or a running death timer left over from the lost kick would otherwise reach
    // into the next one.
    EXPECT_FALSE(cup->hitSoccerBall);
    EXPECT_EQ(cup->timeToDie, 0.0f);
}

TEST_F(WorldCupTest, TheDribbleZigzagsUpEveryStepAndTheNextRunGetsTheBallsColliderBack) {
    loadCup();
    const Vec3 from = ball()->getPosition();
    cup->autoTapBall();
    EXPECT_EQ(cup->state, State::LevelComplete);
    frames(1);
    ASSERT_TRUE(ball()->mCol);
    EXPECT_FALSE(ball()->mCol->enabled()) << "the dribbling ball collects nothing";
    // Each step goes 2 up and switches between one unit left of the start and the starting x, so
    // after four steps the target is 8 up and back at the starting x.
    const float xs[] = {-1.0f, 0.0f, -1.0f, 0.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(ball()->moveToPos.x, from.x + xs[i], 1e-4f) << i;
        EXPECT_NEAR(ball()->moveToPos.y, from.y + 2.0f * (i + 1), 1e-4f) << i;
        // One step lasts 0.3 s. The single frame run earlier puts each reading just after a step
        // begins, not on the boundary between two.
        seconds(0.3f);
    }
    // A new run cuts the dribble short: the ball must not start it without its collider.
    cup->reset();
    EXPECT_TRUE(ball()->mCol->enabled());
    EXPECT_FALSE(ball()->mCol->isTrigger());
}

TEST_F(WorldCupTest, TheBiasLeansTowardTheTargetUpToItsLimit) {
    loadCup();
    struct Case {
        Vec3 to;
        float degrees;
    };
    // The lean is the angle from straight up to the target, cut off at 10 degrees. For {0.5, 4} it
    // is atan(0.125) = 7.125; for {-2, 4} it would be -26.6 and is held at -10. A target on the
    // ball itself has no direction and gives 0.
    for (const Case c :
         {Case{{0, 4, 0}, 0.0f}, Case{{0.5f, 4, 0}, 7.125f}, Case{{-2, 4, 0}, -10.0f}, Case{{0, 0, 0}, 0.0f}})
        EXPECT_NEAR(cup->biasToward({0, 0, 0}, c.to), c.degrees, 1e-2f);
}

TEST_F(WorldCupTest, EveryTierHoldsItsLevelsEachItsOwnEveryEntryResolvingAndBothSchemesArePlayed) {
    loadCup();
    auto* catalog = cup->getComponent<ModeLevelCatalog>();
    ASSERT_NE(catalog, nullptr);
    std::set<int> schemes;
    const std::pair<const std::vector<ModeLevelCatalog::Level>*, size_t> tiers[] = {
        {&catalog->easyLevels, 24u}, {&catalog->medLevels, 24u}, {&catalog->hardLevels, 22u}};
    for (const auto& [tier, count] : tiers) {
        EXPECT_EQ(tier->size(), count);
        // Levels are compared by their stretch names in order, so two that differ only in speed or
        // difficulty still count as the same.
        std::set<std::vector<std::string>> sequences;
        for (const auto& file : *tier) {
            ASSERT_TRUE(file);
            const auto entries = LevelLayoutLoader::Instance().loadObstacles(file.get());
            ASSERT_TRUE(entries) << file->path();
            std::vector<std::string> names;
            for (const auto& e : *entries) {
                names.push_back(e.name.value_or(""));
                if (e.name == "start") {
                    // A start entry without the control parameter, or with a value other than "1",
                    // counts as tap-and-hold.
                    const bool drag = e.customParams && e.customParams->count("control") &&
                                      e.customParams->at("control") == "1";
                    schemes.insert(drag ? 1 : 0);
                }
            }
            EXPECT_EQ(names.front(), "start");
            EXPECT_EQ(names[1], "kickoff");
            EXPECT_TRUE(sequences.insert(names).second) << file->path() << " repeats another level";
        }
    }
    // Both schemes must turn up somewhere in the three tiers taken together, not in each tier.
    EXPECT_EQ(schemes, (std::set<int>{0, 1}));
}

// Each tier asks more than the one before: more stretches a level, guarded harder, their defenders
// stepping faster.
TEST_F(WorldCupTest, EachTierAsksMoreThanTheOneBefore) {
    loadCup();
    auto* catalog = cup->getComponent<ModeLevelCatalog>();
    ASSERT_NE(catalog, nullptr);
    struct Demand {
        double stretches = 0, difficulty = 0, speed = 0;
    };
    // Returns the tier's averages per level, so tiers with different numbers of levels can be
    // compared.
    auto demand = [](const std::vector<ModeLevelCatalog::Level>& tier) {
        Demand d;
        for (const auto& file : tier) {
            const auto entries = LevelLayoutLoader::Instance().loadObstacles(file.get());
            if (!entries) {
                // A fatal assertion cannot be used in a function that returns a value, so the
                // failure is recorded and the file is passed over.
                ADD_FAILURE() << file->path();
                continue;
            }
            int stretches = 0, difficulty = 0;
            // Starts at 1, the speed of an entry that names none, so a level with only slower
            // entries still counts as 1.
            float fastest = 1.0f;
            for (const auto& e : *entries) {
                const std::string name = e.name.value_or("");
                // The fixed opening and closing pieces are in no way a measure of demand, so they
                // count neither as stretches nor toward difficulty or speed.
                if (name == "start" || name == "kickoff" || name == "end" || name == "end-ball")
                    continue;
                ++stretches;
                difficulty += e.difficulty.value_or(0);
                fastest = std::max(fastest, e.speed.value_or(1.0f));
            }
            d.stretches += stretches;
            // Difficulty is averaged within the level first, so a long level weighs no more than a
            // short one: difficulties 1, 2 and 3 add 2, not 6. A level without stretches adds 0
            // instead of dividing by zero.
            d.difficulty += stretches ? static_cast<double>(difficulty) / stretches : 0.0;
            d.speed += fastest;
        }
        // An empty tier divides by 1 and yields zeros, which then fail the comparison with the
        // tier before.
        const double n = std::max<size_t>(tier.size(), 1);
        return Demand{d.stretches / n, d.difficulty / n, d.speed / n};
    };
    const Demand tiers[] = {demand(catalog->easyLevels), demand(catalog->medLevels),
                            demand(catalog->hardLevels)};
    for (int t = 1; t < 3; ++t) {
        SCOPED_TRACE(t == 1 ? "medium over easy" : "hard over medium");
        EXPECT_GT(tiers[t].stretches, tiers[t - 1].stretches);
        EXPECT_GT(tiers[t].difficulty, tiers[t - 1].difficulty);
        EXPECT_GT(tiers[t].speed, tiers[t - 1].speed);
    }
}

// ---- scripted runs ----

class WorldCupScriptTest : public scriptedrun::ScriptedRunTest<WorldCupTest> {};

// As on a first visit, the kept run's first tap puts the tutorial away.
TEST_F(WorldCupScriptTest, TheKeptTapsKickThroughTheFirstLevelIntoTheGoal) {
    // Must be cleared before the load, because loadCup reads it to decide whether to close the
    // tutorial itself.
    dismissTutorial = false;
    loadCup();
    // Every tap from rest kicks: the first kick may have to wait for the swing to come round, or a
    // bar that changes colour to come round to the ball's.
    finishWithKeptTapsAfterTutorial("modes/WORLDCUP-finish.input", 59, 600,
                                    {.gaps = {40,  44,  48,  52,  56,  60,  64,  72,  80,  90, 100,
                                              110, 120, 135, 150, 165, 180, 195, 210, 225, 240}});
}

TEST_F(WorldCupScriptTest, TappingBlindlyDies) {
    // The load closes the tutorial, so it does not swallow the first of the blind taps.
    loadCup();
    dieTappingBlindly();
}

} // namespace
} // namespace runtest
