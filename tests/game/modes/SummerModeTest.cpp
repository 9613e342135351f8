/*
 * Drives the summer mode's controller through kicks, gravity, current and camera zones, a
 * continue, the finish and the endless course. Most tests build a zone by hand, pass it to the
 * controller's enter or exit method and read the result from the ball, the camera's tracking ray
 * or the backdrop's target angle. That leaves physics contacts out and makes each step's effect
 * visible by itself. State carries over between the steps of a test, such as the gravity direction
 * and the active current, so their order matters. The endless test moves the camera itself, and
 * the last tests play whole runs.
 */
#include "game/modes/GravityOceanModeFixture.h"

#include "game/modes/ScriptedRun.h"

#include <cmath>
#include <set>
#include <string>

#include "engine/core/Templates.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Screen.h"
#include "framework/AppModelData.h"
#include "items/TriggerCameraTracking.h"
#include "items/TriggerSwitchCurrent.h"
#include "items/TriggerSwitchGravity.h"
#include "levels/LevelItemOcean.h"
#include "levels/LevelItemStartModes.h"
#include "levels/LevelLayoutDelegate.h"
#include "levels/LevelLayoutLoader.h"
#include "levels/LevelLayoutModel.h"
#include "levels/ModeLevelCatalog.h"
#include "levels/ObstacleCatalog.h"
#include "modes/gravity/GameModeControllerGravity.h"
#include "modes/summer/GameModeControllerSummer.h"
#include "playerdata/SettingsModel.h"
#include "stage/PrismhopCamera.h"
#include "support/EngineTest.h"

namespace runtest {
namespace {

using Tier = GameModeModelTypes::LevelDifficulty;
using Summer = GameModeControllerSummer;

class SummerTest : public GravityOceanModeTest {
protected:
    // Sets the summer pointer that the tests work through, so it has to run before any other
    // helper. Of the mode given, only whether it is the endless one is used.
    void loadSummer(int level = 0, Mode which = Mode::Summer, Tier tier = Tier::Easy) {
        load(summer, kSummerMode, level, which == Mode::SummerEndless, tier);
    }
    // A zone of the given kind placed at the ball, turned by angle degrees.
    template <class Zone> Zone* zoneAt(float angle = 0.0f) {
        engine::GameObject* go = engine::GameObject::create("zone", game->obstacleParent->transform());
        // The zone sits one unit above the ball, under the obstacle parent. Tests hand it to the
        // controller themselves instead of waiting for the ball to touch it.
        go->transform()->setPosition(ball()->getPosition() + Vec3{0.0f, 1.0f, 0.0f});
        go->transform()->setRotation(engine::Quat::euler({0.0f, 0.0f, angle}));
        return go->addComponent<Zone>();
    }
    // Every zone made here has a gravity scale of 0.5, which the tests look for on the ball to see
    // that the zone's values arrived. With the default speed of 0 it brings no current.
    TriggerSwitchGravity* gravityZone(Vec2 gravity, Vec2 slide = {1.0f, 0.0f}, float speed = 0.0f) {
        auto* zone = zoneAt<TriggerSwitchGravity>();
        zone->gravityDirection = gravity;
        zone->gravityScale = 0.5f;
        zone->slideDirection = slide;
        zone->slideSpeed = speed;
        return zone;
    }
    // Touches come in screen coordinates, so the ball's place is converted through the camera.
    // Both may move, so ask again before each tap instead of keeping the value.
    float screenX() const { return PrismhopCamera::instance->WorldToScreen(ball()->getPosition()).x; }
    Summer* summer = nullptr;
};

TEST_F(SummerTest, ATouchAtOrRightOfTheBallKicksRightAndOneLeftOfItKicksLeft) {
    // Clearing the checkpoint before the load lets the tutorial show, whatever an earlier run
    // stored.
    SettingsModel::unmarkCheckpoint(Mode::Summer);
    loadSummer();
    ASSERT_TRUE(summer->tutorialParent);
    EXPECT_TRUE(summer->tutorialParent->activeInHierarchy());
    EXPECT_EQ(ball()->tapState, ColorBall::BallState::Floating);
    EXPECT_FLOAT_EQ(ball()->tapForce, 8.0f);
    EXPECT_FLOAT_EQ(ball()->sideVelBoost, 6.0f);
    const float x = screenX();
    ASSERT_TRUE(summer->tapStart(Vec2{x, 400.0f}));
    EXPECT_EQ(ball()->state, ColorBall::BallState::Floating);
    EXPECT_GT(ball()->sideVel, 0.0f) << "exactly at the ball kicks right";
    EXPECT_NEAR(ball()->baseVel.y, 8.0f, 1e-4f);
    frames(30);
    EXPECT_FALSE(summer->tutorialParent->activeInHierarchy()) << "the first kick puts the tutorial away";
    // One pixel left of the ball is enough to turn the kick, which together with the tap exactly
    // at the ball pins the border.
    ASSERT_TRUE(summer->tapStart(Vec2{screenX() - 1.0f, 400.0f}));
    EXPECT_LT(ball()->sideVel, 0.0f);
    // Split at the screen's middle: right of it kicks right, wherever the ball is.
    summer->sideJumpUseScreenSpace = true;
    const float middle = static_cast<float>(engine::Screen::width()) * 0.5f;
    // The ball goes well right of the middle, so the touch at middle + 1 lies left of it. The ball
    // rule would kick left there; only the screen rule gives the right kick expected below.
    ball()->teleport(ball()->getPosition() + Vec3{1.5f, 0.0f, 0.0f});
    ASSERT_GT(screenX(), middle + 2.0f);
    ASSERT_TRUE(summer->tapStart(Vec2{middle + 1.0f, 400.0f}));
    EXPECT_GT(ball()->sideVel, 0.0f);
}

TEST_F(SummerTest, AGravityZoneTurnsGravityOnceSetsItsCurrentBoostsOnARealTurnAndTurnsTheBackdrop) {
    loadSummer();
    ASSERT_TRUE(summer->tapStart(Vec2{screenX(), 400.0f}));
    frames(20);
    // Down to left: a dot product of 0, so the ball gets speed against the new gravity.
    ball()->baseVel = {0.0f, 0.0f};
    // The slide direction and speed differ from the helper's defaults, so the checks can tell that
    // this zone's current was taken over.
    TriggerSwitchGravity* left = gravityZone({-1.0f, 0.0f}, {0.0f, 1.0f}, 1.5f);
    summer->ballEnteredGravity(ball(), left);
    EXPECT_EQ(summer->gravityDir, Vec2(-1.0f, 0.0f));
    EXPECT_EQ(ball()->customGravityDir, Vec2(-1.0f, 0.0f));
    EXPECT_FLOAT_EQ(ball()->customGravityScale, 0.5f);
    EXPECT_EQ(ball()->slideDir, Vec2(0.0f, 1.0f));
    EXPECT_FLOAT_EQ(ball()->slideSpeed, 1.5f);
    // The new gravity points to negative x, so a boost against it shows as positive x speed. The
    // velocity was zeroed above, so nothing else hides it.
    EXPECT_GE(ball()->baseVel.x, ball()->tapForceSmall - 1e-4f) << "inline boost";
    EXPECT_NEAR(summer->backgroundFXAngleTarget, -90.0f, 1e-3f);
    EXPECT_EQ(summer->lastMoveToPos, left->transform()->position());
    // A used zone changes nothing.
    left->timesUsed = 1;
    // Gravity is put back to down by hand, so that a zone which still worked would visibly turn it
    // left again.
    summer->gravityDir = {0.0f, -1.0f};
    summer->ballEnteredGravity(ball(), left);
    EXPECT_EQ(summer->gravityDir, Vec2(0.0f, -1.0f));
    summer->ballEnteredGravity(ball(), gravityZone({0.0f, 1.0f}));
    EXPECT_NEAR(summer->backgroundFXAngleTarget, 180.0f, 1e-3f) << "straight up";
    // Gravity kept within about 25 degrees (a dot product of 0.9 or more) gives no boost.
    ball()->baseVel = {0.0f, 0.0f};
    // Gravity is straight up at this point, so the dot product is 0.42 * 0 + 0.9075 * 1 = 0.9075,
    // just over the limit of 0.9.
    summer->ballEnteredGravity(ball(), gravityZone({0.42f, 0.9075f}));
    EXPECT_NEAR(ball()->baseVel.magnitude(), 0.0f, 1e-4f);
    // Lower left: a negative angle; the backdrop turns there the short way.
    summer->ballEnteredGravity(ball(), gravityZone({-0.70710678f, -0.70710678f}));
    // Lower left lies halfway between down and left, and left gave -90, hence -45.
    EXPECT_NEAR(summer->backgroundFXAngleTarget, -45.0f, 1e-3f);
    seconds(1.0f);
    ASSERT_TRUE(summer->backgroundFXParent);
    // The same turn can be read as 315 or as -45 degrees, so a plain difference could be off by
    // 360. The shortest turn between the two is near 0 either way.
    EXPECT_NEAR(GameModeControllerGravity::shortestTurn(summer->backgroundFXParent->eulerAngles().z, -45.0f),
                0.0f, 0.5f);
    // A restart makes the used zone work again, from the start item's gravity.
    summer->reset();
    EXPECT_EQ(left->timesUsed, 0);
    EXPECT_EQ(summer->gravityDir, Vec2(0.0f, -1.0f));
    summer->ballEnteredGravity(ball(), left);
    EXPECT_EQ(summer->gravityDir, Vec2(-1.0f, 0.0f));
}

TEST_F(SummerTest, ACurrentPushesWhileTheBallIsInsideAndOnlyTheActiveZoneThatAsksForItRestoresTheDefault) {
    loadSummer();
    ASSERT_TRUE(summer->startItemSummer);
    auto* first = zoneAt<TriggerSwitchCurrent>(90.0f);
    first->slideDirection = {1.0f, 0.0f};
    first->slideSpeed = 2.0f;
    first->disableOnExit = true;
    auto* keeps = zoneAt<TriggerSwitchCurrent>();
    // This zone points the opposite way at another speed, so a wrong restore or a wrong takeover
    // shows in the numbers.
    keeps->slideDirection = {-1.0f, 0.0f};
    keeps->slideSpeed = 1.0f;
    summer->ballEnteredCurrentFlow(ball(), first);
    // The zone's direction turned into the world: a zone turned by 90 degrees pushes up.
    EXPECT_NEAR(ball()->slideDir.y, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(ball()->slideSpeed, 2.0f);
    EXPECT_EQ(summer->activeFlow.get(), first);
    // Leaving a zone that is not the active one changes nothing.
    summer->ballExitedCurrentFlow(ball(), keeps);
    EXPECT_FLOAT_EQ(ball()->slideSpeed, 2.0f);
    // This exit meets both conditions: the zone is the active one and it has disableOnExit set.
    // The current then falls back to the start item's values.
    summer->ballExitedCurrentFlow(ball(), first);
    EXPECT_EQ(ball()->slideDir, summer->startItemSummer->slideDirection);
    EXPECT_FLOAT_EQ(ball()->slideSpeed, summer->startItemSummer->slideSpeed);
    EXPECT_EQ(summer->activeFlow.get(), nullptr);
    // Without disableOnExit the current stays after the ball has left.
    summer->ballEnteredCurrentFlow(ball(), keeps);
    summer->ballExitedCurrentFlow(ball(), keeps);
    EXPECT_EQ(ball()->slideDir, Vec2(-1.0f, 0.0f));
    EXPECT_FLOAT_EQ(ball()->slideSpeed, 1.0f);
    // A level without a summer start: leaving the zone stills the water rather than keeping its push.
    summer->startItemSummer = nullptr;
    summer->ballEnteredCurrentFlow(ball(), first);
    summer->ballExitedCurrentFlow(ball(), first);
    EXPECT_FLOAT_EQ(ball()->slideSpeed, 0.0f);
    EXPECT_EQ(summer->activeFlow.get(), nullptr);
}

TEST_F(SummerTest, ACameraZoneTurnsTheTrackingRayAndASidewaysOneTakesTheHorizontalKickSet) {
    loadSummer();
    // The three parts arrive on the ball as tap force 6, side boost 7 and decay time 0.3, as
    // checked below. The vertical course uses 8 and 6 for the first two, so the sets can't be
    // confused.
    summer->ballHorizJumpUpSideDecay = {6.0f, 7.0f, 0.3f};
    summer->ballHorizSideFriction = 2.0f;
    summer->ballGravityHoriz = {2.0f, 0.5f};
    // Turned by -90 degrees, the zone's up points right.
    auto* sideways = zoneAt<TriggerCameraTracking>(-90.0f);
    sideways->trackingDirection = {0.0f, 1.0f};
    summer->ballEnteredCameraTracking(ball(), sideways);
    // Held by reference, so the checks after the second zone read the updated ray.
    const auto& ray = PrismhopCamera::instance->trackingRay;
    EXPECT_NEAR(ray.direction.x, 1.0f, 1e-4f);
    EXPECT_NEAR(ray.origin.x, ball()->getPosition().x, 1e-4f);
    EXPECT_FLOAT_EQ(ball()->tapForce, 6.0f);
    EXPECT_FLOAT_EQ(ball()->sideVelBoost, 7.0f);
    EXPECT_FLOAT_EQ(ball()->sideVelDecayTime, 0.3f);
    EXPECT_FLOAT_EQ(ball()->sideFriction, 2.0f);
    // Leaning by 30 degrees is still a vertical course.
    auto* leaning = zoneAt<TriggerCameraTracking>(30.0f);
    leaning->trackingDirection = {0.0f, 1.0f};
    summer->ballEnteredCameraTracking(ball(), leaning);
    // Up turned by 30 degrees is (-0.5, 0.87): the ray leans left but still runs mainly upward, so
    // the vertical kick values come back.
    EXPECT_NEAR(ray.direction.x, -0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(ball()->tapForce, 8.0f);
    EXPECT_FLOAT_EQ(ball()->sideVelBoost, 6.0f);
}

TEST_F(SummerTest, AContinueRestsTheBallUnderTheCurrentGravityWithTheRayFromTheLastGravityZone) {
    loadSummer();
    ASSERT_TRUE(summer->tapStart(Vec2{screenX(), 400.0f}));
    frames(30);
    // Before any zone the ray comes from the ball's start.
    EXPECT_EQ(summer->lastMoveToPos, summer->getBallStartPosition());
    TriggerSwitchGravity* zone = gravityZone({0.0f, -1.0f}, {-1.0f, 0.0f}, 0.8f);
    // Moved 0.7 to the side, the zone no longer shares its x with the ball, so the ray's origin
    // shows which of the two it was taken from.
    zone->transform()->setPosition(zone->transform()->position() + Vec3{0.7f, 0.0f, 0.0f});
    summer->ballEnteredGravity(ball(), zone);
    // The item after the start stands in for the obstacle that ended the run.
    LevelItem* hit = LevelLayoutModel::Instance->getNextItem(summer->startItem.get());
    ASSERT_NE(hit, nullptr);
    summer->continueGame(hit);
    EXPECT_EQ(ball()->state, ColorBall::BallState::Resting);
    EXPECT_FLOAT_EQ(ball()->customGravityScale, 0.5f);
    EXPECT_EQ(ball()->slideDir, Vec2(-1.0f, 0.0f));
    EXPECT_FLOAT_EQ(ball()->slideSpeed, 0.8f);
    const auto& ray = PrismhopCamera::instance->trackingRay;
    EXPECT_NEAR(ray.origin.x, zone->transform()->position().x, 1e-4f);
    // The ray runs against gravity: gravity points down, so the view tracks upward.
    EXPECT_NEAR(ray.direction.y, 1.0f, 1e-4f);
    // The next kick floats on under that gravity and current.
    ASSERT_TRUE(summer->tapStart(Vec2{screenX(), 400.0f}));
    EXPECT_EQ(ball()->state, ColorBall::BallState::Floating);
}

// The view only climbs: a ball that stops kicking sinks out of it below and dies there, once. It is
// set down near the view's bottom, below the start's floor.
TEST_F(SummerTest, ABallThatStopsKickingSinksOutOfTheViewAndDiesOnce) {
    loadSummer();
    ASSERT_TRUE(summer->tapStart(Vec2{screenX(), 400.0f}));
    frames(2);
    // The x of the visible bounds is the view's lower edge.
    const float bottom = PrismhopCamera::instance->getVisibleBounds().x;
    ball()->teleport({ball()->getPosition().x, bottom + 0.5f, 0.0f});
    // One last kick after the teleport keeps the ball floating; from here on nothing taps.
    ASSERT_TRUE(summer->tapStart(Vec2{screenX(), 400.0f}));
    // Waits up to ten seconds in half-second steps and stops at the first death.
    for (int i = 0; i < 20 && deaths == 0; ++i)
        seconds(0.5f);
    EXPECT_EQ(deaths, 1);
    EXPECT_LT(ballY(), PrismhopCamera::instance->getVisibleBounds().x) << "it died below the view";
}

TEST_F(SummerTest, AfterTheFinishTheBallKicksRightThenLeftEveryQuarterSecondAndSurvivesTheEdges) {
    loadSummer();
    summer->autoTapBall();
    // While the ball taps itself, trigger deaths are turned off, so a finished run can't end in a
    // death at the edges. The reset below turns them on again.
    EXPECT_FALSE(summer->shouldKillTriggerDeath(ball(), nullptr));
    std::vector<float> sides;
    // Each pass takes 1 + 14 = 15 frames, a quarter second at 60 frames a second. The side speed
    // is read right after the first frame of a pass, when the kick has just been given.
    for (int i = 0; i < 3; ++i) {
        frames(1);
        sides.push_back(ball()->sideVel);
        frames(14);
    }
    EXPECT_GT(sides[0], 0.0f);
    EXPECT_LT(sides[1], 0.0f);
    EXPECT_GT(sides[2], 0.0f);
    summer->reset();
    EXPECT_TRUE(summer->shouldKillTriggerDeath(ball(), nullptr));
}

TEST_F(SummerTest, EndlessBringsTunnelsAndCurrentsOnlyInTheCavesAfterThemAndKeepsItsCourseBounded) {
    loadSummer(0, Mode::SummerEndless);
    PrismhopCamera* cam = PrismhopCamera::instance.get();
    const Vec3 was = cam->transform()->position();
    size_t most = 0;
    LevelLayoutModel* model = LevelLayoutModel::Instance.get();
    LevelItem* newest = nullptr;
    float lastTunnel = 0.0f, lastGap = 0.0f;
    int tunnels = 0, walled = 0;
    for (int i = 0; i < 400; ++i) {
        // The camera is moved by hand, 1.5 units a pass and 598.5 in all, so the course grows
        // without a ball having to climb.
        cam->transform()->setPosition({was.x, was.y + i * 1.5f, was.z});
        // Read before the spawn, so distances count from the height the course had reached when
        // the new item was chosen.
        const float before = model->layout->getCurrentPos().y;
        model->spawnNewEndlessObstacles();
        model->cleanupEndlessObstacles(false);
        most = std::max(most, model->activeItems.size());
        LevelItem* item = model->activeItems.back();
        // A pass that adds nothing leaves the same item last; skipping it keeps a tunnel from
        // being counted twice.
        if (item == newest)
            continue;
        newest = item;
        auto* ocean = item->getComponent<LevelItemOcean>();
        ASSERT_NE(ocean, nullptr) << item->gameObject()->name();
        if (item->gameObject()->name().find("tunnel") != std::string::npos) {
            EXPECT_GE(before - lastTunnel, 40.0f);
            // The first distance counts from height 0 and not from a tunnel, so it stays out of
            // the largest gap.
            if (tunnels > 0)
                lastGap = std::max(lastGap, before - lastTunnel);
            lastTunnel = before;
            ++tunnels;
        } else if (ocean->requiresWalls) {
            // Items that need walls must come more than 3 and at most 30 units after a tunnel,
            // which is the stretch that counts as its cave. Outside it such an item fails the
            // test.
            const float d = before - lastTunnel;
            EXPECT_GT(d, 3.0f);
            EXPECT_LE(d, 30.0f);
            ++walled;
        }
    }
    EXPECT_GT(model->layout->getCurrentPos().y, 500.0f) << "the course grew with the camera";
    // With gaps of at most 72, a course over 500 units high has room for at least six tunnels.
    EXPECT_GE(tunnels, 6);
    EXPECT_LE(lastGap, 60.0f + 12.0f) << "a tunnel once the climb passes the drawn 40 to 60";
    EXPECT_GT(walled, 0);
    // The peak over all passes is tested, not the final count, so a pile-up halfway would show
    // too.
    EXPECT_LT(most, 20u) << "items behind the camera go";
}

class SummerScriptTest : public scriptedrun::ScriptedRunTest<SummerTest> {};

// Every kick is at the screen's middle, so it sends the ball back toward the middle: only the timing
// is searched.
TEST_F(SummerScriptTest, TheKeptKicksFinishTheFirstLevel) {
    loadSummer();
    finishWithKeptTaps("modes/SUMMER-finish.input");
}

TEST_F(SummerScriptTest, KickingRightBlindlyDiesOnTheCourse) {
    // The counterpart to the kept kicks: it shows that the first level can't be passed by tapping
    // without regard to the course.
    loadSummer();
    dieTappingBlindly();
}

} // namespace
} // namespace runtest
