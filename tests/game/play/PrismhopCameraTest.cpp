/*
 * Drives a camera rig through real engine frames and compares where it comes to rest with numbers
 * worked out from the view geometry. Most rig tests choose a tracking style, give the rig the ball
 * to follow, move the ball, run frames and then read back the rig's position, its view edges or
 * the colliders it places. The fixture's rig keeps its position, smoothing target and velocity
 * between steps, so a test that loops over cases puts those back before the next one. The last
 * tests cover a simpler component that lines walls up with the edges of a plain camera.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "framework/LayerModel.h"
#include "framework/RandomModel.h"
#include "framework/TimeModel.h"
#include "play/CameraController.h"
#include "stage/CameraColliderAligner.h"
#include "stage/PrismhopCamera.h"
#include "support/EngineTest.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using Style = PrismhopCamera::TrackingStyle;

// A rig at (0, 0, -10) with its camera on a child, four boundaries and three kill colliders, and a
// focus object at the origin, on an ordinary 9:16 screen.
class PrismhopCameraTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // 540 by 960 is the same 0.5625 shape that the camera is given below, so the screen and
        // the camera agree unless a test changes one of them.
        engine::Graphics::setSize(540, 960);
        rigObject = GameObject::create("rig");
        rigObject->transform()->setPosition(Vec3(0, 0, -10));
        // The camera sits on a child so that a shake can offset it locally while the rig's own
        // position stays untouched.
        auto* camObject = GameObject::create("camera", rigObject->transform());
        cam = camObject->addComponent<engine::Camera>();
        // With 60 degrees and a distance of 10 to the play plane, half the view height is 10 *
        // tan(30°), about 5.77, and half the width is 5.77 * 0.5625, about 3.25. Many expected
        // values below rest on these two figures.
        cam->fieldOfView = 60.0f;
        cam->setAspect(0.5625f);
        // The order left, right, top, bottom is a contract: the rig receives the transforms in
        // this order and the tests address them by index, 0 to 3. The kill colliders follow the
        // same order.
        for (const char* name : {"left", "right", "top", "bottom"})
            boundaries.push_back(GameObject::create(name, rigObject->transform()));
        for (const char* name : {"kill left", "kill right", "kill top", "kill bottom"})
            kills.push_back(GameObject::create(name, rigObject->transform()));
        // Only the top and bottom kill colliders get a box, because their expected places depend
        // on their height of 2. The side ones are expected exactly on the view edge.
        kills[2]->addComponent<engine::BoxCollider2D>()->setSize(Vec2(10, 2));
        kills[3]->addComponent<engine::BoxCollider2D>()->setSize(Vec2(10, 2));
        rig = rigObject->addComponent<PrismhopCamera>();
        for (auto* b : boundaries)
            rig->boundaries.emplace_back(b->transform());
        for (auto* k : kills)
            rig->killBoundaries.emplace_back(k->transform());
        // The ball is not a child of the rig, so a moving rig never carries its own focus along.
        ball = GameObject::create("ball");
    }
    Vec3 rigPos() const { return rig->transform()->position(); }
    void moveBall(Vec3 p) { ball->transform()->setPosition(p); }
    // Runs frames until the rig has settled (or the limit).
    void settle(int limit = 600) { frames(limit); }

    GameObject* rigObject = nullptr;
    GameObject* ball = nullptr;
    engine::Camera* cam = nullptr;
    PrismhopCamera* rig = nullptr;
    std::vector<GameObject*> boundaries, kills;
};

// The threshold is 1 along the direction of travel. A ball at 0.8 is inside it and moves nothing,
// while a ball at 6 draws the rig to 6 - 1 = 5.
TEST_F(PrismhopCameraTest, AlongVectorLeadsByTheThresholdAndNeverFollowsBackUnlessAllowed) {
    rig->setMoveDirection(Vec3(0, 1, 0));
    rig->trackObject(ball);
    moveBall(Vec3(0, 0.8f, 0));
    frames(60);
    EXPECT_EQ(rigPos().y, 0.0f) << "within the threshold the rig stays";

    moveBall(Vec3(0, 6, 0));
    settle();
    EXPECT_NEAR(rigPos().y, 5.0f, 1e-3f) << "the rig trails the focus by the threshold";

    moveBall(Vec3(0, -20, 0));
    settle();
    EXPECT_NEAR(rigPos().y, 5.0f, 1e-3f) << "no backward tracking by default";

    // Backward tracking keeps the same threshold on the other side of the focus: with the ball at
    // -20 the rig settles at -20 - 1 = -21, below the ball.
    rig->smoothTimeDown = 0.25f;
    rig->temporarilyAllowDownwardTrack();
    settle();
    EXPECT_NEAR(rigPos().y, -21.0f, 1e-2f) << "backward tracking follows the focus down";
    EXPECT_TRUE(rig->adjustDownward);

    // The ball now leads the rig by -15 - (-21) = 6, well past the threshold of 1, so a single
    // frame is enough to drop the permission.
    moveBall(Vec3(0, -15, 0));
    frames(1);
    EXPECT_FALSE(rig->adjustDownward) << "leading past the threshold ends backward tracking";
}

TEST_F(PrismhopCameraTest, AlongVectorWithSmoothTargetNeverMovesBackward) {
    rig->setMoveDirection(Vec3(0, 1, 0));
    rig->useSmoothTarget = true;
    rig->trackObject(ball);
    moveBall(Vec3(0, 4, 0));
    settle();
    // The reached height is measured rather than assumed, since this test is only about never
    // losing height again, wherever smoothing left the rig.
    const float high = rigPos().y;
    // The drops grow from a small slip to a long fall, and each starts from what the previous one
    // left, so a slow backward drift would add up and show.
    for (float y : {3.5f, -5.0f, -50.0f}) {
        moveBall(Vec3(0, y, 0));
        frames(30);
        EXPECT_GE(rigPos().y, high - 1e-4f) << y;
    }
}

// The ball at (0, 0) and the other target at (4, 2) have their mean at (2, 1), which is where the
// rig must settle, with no threshold taken off.
TEST_F(PrismhopCameraTest, AbsoluteAveragesTargetsAndRollsTheShortWay) {
    auto* other = GameObject::create("other");
    other->transform()->setPosition(Vec3(4, 2, 0));
    rig->setTrackingStyle(Style::Absolute);
    rig->addSecondaryTarget(other->transform());
    rig->trackObject(ball);
    rig->transform()->setEulerAngles(Vec3(0, 0, 10));
    rig->setTargetAngle(350);
    // The roll is read after one frame, while it is still between 5 and 10. Once it passes 0 it
    // reads as just under 360, and the direction of the turn could no longer be told from the
    // value.
    frames(1);
    const float roll = rig->transform()->eulerAngles().z;
    EXPECT_LT(roll, 10.0f) << "turns by -20, not +340";
    EXPECT_GT(roll, 5.0f);
    settle();
    EXPECT_NEAR(rigPos().x, 2.0f, 1e-3f);
    EXPECT_NEAR(rigPos().y, 1.0f, 1e-3f);
    EXPECT_NEAR(rigPos().z, -10.0f, 1e-4f) << "depth stays";
    EXPECT_NEAR(rig->transform()->eulerAngles().z, 350.0f, 0.05f);
}

TEST_F(PrismhopCameraTest, FixedPlacesOnceOnTheNextPass) {
    rig->setTrackingStyle(Style::Fixed);
    rig->trackObject(ball);
    moveBall(Vec3(3, 7, 0));
    frames(1);
    const float t = std::tan(60.0f * 0.017453292f * 0.5f);
    // The depth must fit both a width of 8 and a height of 10. The width needs 4 / 0.5625 / 0.577,
    // about 12.3, and the height 5 / 0.577, about 8.7, so the width decides here.
    const float depth = std::max(8.0f * 0.5f / 0.5625f / t, 10.0f * 0.5f / t);
    // The ball's x of 3 is ignored, while its height counts with 2 added: 7 gives 9, and later 20
    // gives 22.
    EXPECT_NEAR(rigPos().x, 0.0f, 1e-4f);
    EXPECT_NEAR(rigPos().y, 9.0f, 1e-4f);
    EXPECT_NEAR(rigPos().z, -depth, 1e-3f);

    moveBall(Vec3(0, 20, 0));
    rig->snapToPosition(Vec3(0, 20, 0));
    EXPECT_NEAR(rigPos().y, 9.0f, 1e-4f) << "a snap only asks for the next pass";
    frames(1);
    EXPECT_NEAR(rigPos().y, 22.0f, 1e-4f);
    moveBall(Vec3(0, 40, 0));
    frames(5);
    EXPECT_NEAR(rigPos().y, 22.0f, 1e-4f) << "no further pass without a request";
}

TEST_F(PrismhopCameraTest, AlongRayFollowsBackwardWithItsOwnTimeAndPullsTowardTheRay) {
    rig->setTrackingStyle(Style::AlongRay);
    rig->setTrackingRay(Vec3(0, 0, -10), Vec3(0, 1, 0));
    rig->trackObject(ball);
    // The rig starts 2 to the side of the ray, and the smoothing target is set to the same spot so
    // that no leftover target pulls it before the ball moves.
    rig->transform()->setPosition(Vec3(2, 0, -10));
    rig->snapToPosition(Vec3(2, 0, 0));
    rig->smoothTarget = Vec3(2, 0, -10);
    moveBall(Vec3(2, 10, 0));
    settle();
    EXPECT_NEAR(rigPos().x, 0.0f, 1e-2f) << "pulled onto the ray line";
    // Along the ray the threshold of 1 still applies, so a ball at 10 leaves the rig at 9, even
    // though the ball itself stays 2 off the line.
    EXPECT_NEAR(rigPos().y, 9.0f, 1e-2f);

    // A long backward time makes the fall slow enough to catch halfway: after 30 frames the rig
    // has dropped by less than 4 of the 9 units between it and the ball.
    rig->smoothTimeDown = 2.0f;
    rig->temporarilyAllowDownwardTrack();
    moveBall(Vec3(0, 0, 0));
    frames(30);
    const float slowFall = 9.0f - rigPos().y;
    EXPECT_GT(slowFall, 0.0f) << "falls with the focus";
    EXPECT_LT(slowFall, 4.0f) << "at the slower backward smoothing";
    moveBall(Vec3(0, 30, 0));
    frames(1);
    EXPECT_FALSE(rig->adjustDownward);
}

// A focus sliding back along a ray that runs across the view is not followed back; with a side
// margin the rig pans across to hold it that far inside the side edges, without one it leaves.
TEST_F(PrismhopCameraTest, AlongRayHoldsAFocusSlidingBackAcrossTheSideMarginInside) {
    for (float margin : {0.0f, 1.0f}) {
        rig->setTrackingStyle(Style::AlongRay);
        rig->focusSideMargin = margin;
        // Both margins run on the same rig, so position, target and velocity are cleared or the
        // first pass would push the second.
        rig->transform()->setPosition(Vec3(0, 0, -10));
        rig->smoothTarget = Vec3(0, 0, -10);
        rig->smoothVelocity = Vec3();
        moveBall(Vec3(0, 0, 0));
        rig->trackObject(ball);
        rig->setTrackingRay(Vec3(), Vec3(-1, 0, 0));
        settle(60);
        // The ball ends at 0.05 * 119 = 5.95, far beyond the right edge of about 3.25 seen from x
        // 0. With a margin of 1 the rig has to pan to about 5.95 + 1 - 3.25 = 3.70.
        for (int step = 0; step < 120; ++step) {
            const Vec3 back(0.05f * static_cast<float>(step), 0, 0);
            moveBall(back);
            // The ray is restarted at the ball on every step, so the ball slides against the ray's
            // direction while the ray's origin goes with it.
            rig->setTrackingRay(back, Vec3(-1, 0, 0));
            frames(1);
        }
        const Vec2 across = rig->getVisibleBoundsHorizontal();
        const float inside = across.y - ball->transform()->position().x;
        if (margin > 0.0f)
            EXPECT_NEAR(inside, margin, 1e-3f) << "held at the margin";
        else
            EXPECT_LT(inside, 0.0f) << "gone past the right edge";
    }
}

TEST_F(PrismhopCameraTest, TowerFramesATargetAboveTheBall) {
    auto* goal = GameObject::create("goal");
    goal->transform()->setPosition(Vec3(0, 12, 0));
    rig->setTrackingStyle(Style::Tower);
    rig->setMoveDirection(Vec3(0, 1, 0));
    rig->addSecondaryTarget(goal->transform());
    rig->trackObject(ball);
    settle();
    EXPECT_NEAR(rigPos().y, 12.0f + 2.0f - 1.0f, 1e-2f) << "target + tower offset, less the threshold";

    // With the goal below the ball, the ball alone decides and gets no tower offset: 20 - 1 = 19.
    goal->transform()->setPosition(Vec3(0, -5, 0));
    moveBall(Vec3(0, 20, 0));
    settle();
    EXPECT_NEAR(rigPos().y, 19.0f, 1e-2f) << "the ball when it is above the target";
}

TEST_F(PrismhopCameraTest, TowerAveragesOnlyTheSecondaryTargetsStillThere) {
    auto* goal = GameObject::create("goal");
    goal->transform()->setPosition(Vec3(0, 12, 0));
    auto* gone = GameObject::create("gone");
    gone->transform()->setPosition(Vec3(0, 12, 0));
    rig->setTrackingStyle(Style::Tower);
    rig->setMoveDirection(Vec3(0, 1, 0));
    rig->addSecondaryTarget(goal->transform());
    rig->addSecondaryTarget(gone->transform());
    rig->trackObject(ball);
    // The target is destroyed after the rig was told of it. Were it still counted as a zero, the
    // mean would be 6 and the rig would settle at 6 + 2 - 1 = 7 instead of 13.
    engine::destroy(gone);
    settle();
    EXPECT_NEAR(rigPos().y, 12.0f + 2.0f - 1.0f, 1e-2f) << "a destroyed target does not halve the mean";
}

TEST_F(PrismhopCameraTest, PlatformerClampsEachAxisWhereABoundIsSet) {
    struct Case {
        const char* what;
        Vec3 moveDir;
        // In each range x is the lower bound and y the upper one, and a 0 leaves that side open.
        // So (0, 4) caps travel at 4 without a floor, and (0, 3) lets a ball at -10 take the rig
        // to -11.
        Vec2 moveRange, jumpRange;
        Vec3 ball;
        Vec2 expectXY;
    };
    // Threshold 1, box half size 1 (defaults).
    const std::vector<Case> cases = {
        {"horizontal travel, no bounds", Vec3(1, 0, 0), Vec2(0, 0), Vec2(0, 0), Vec3(10, 10, 0), Vec2(9, 9)},
        {"horizontal travel, move axis capped", Vec3(1, 0, 0), Vec2(0, 4), Vec2(0, 0), Vec3(10, 10, 0),
         Vec2(4, 9)},
        // Leaving the box keeps the focus the box half size off centre, on either side.
        {"a jump bound of 0 does not clamp", Vec3(1, 0, 0), Vec2(0, 0), Vec2(0, 3), Vec3(10, -10, 0),
         Vec2(9, -11)},
        {"vertical travel clamps the jump axis x", Vec3(0, 1, 0), Vec2(0, 0), Vec2(-2, 2), Vec3(10, 10, 0),
         Vec2(2, 9)},
    };
    for (const auto& c : cases) {
        // The cases share one rig, so each starts from the same place at rest. Otherwise a result
        // could depend on the case before it.
        rig->transform()->setPosition(Vec3(0, 0, -10));
        rig->smoothTarget = Vec3(0, 0, -10);
        rig->smoothVelocity = Vec3();
        rig->setTrackingStyle(Style::Platformer);
        rig->setMoveDirection(c.moveDir);
        rig->setCameraMoveAxisRange(c.moveRange.x, c.moveRange.y);
        rig->setCameraJumpAxisRange(c.jumpRange.x, c.jumpRange.y);
        rig->trackObject(ball);
        moveBall(c.ball);
        settle();
        EXPECT_NEAR(rigPos().x, c.expectXY.x, 0.05f) << c.what;
        EXPECT_NEAR(rigPos().y, c.expectXY.y, 0.05f) << c.what;
    }
}

// A floor the play sets holds at exactly 0, where the template's 0 means no floor.
TEST_F(PrismhopCameraTest, PlatformerFloorSetByPlayHoldsAtZero) {
    // The pass without a floor goes first, so it cannot inherit a floor set by the other pass.
    for (bool explicitFloor : {false, true}) {
        rig->transform()->setPosition(Vec3(0, 0, -10));
        rig->smoothTarget = Vec3(0, 0, -10);
        rig->smoothVelocity = Vec3();
        rig->setTrackingStyle(Style::Platformer);
        rig->setMoveDirection(Vec3(1, 0, 0));
        if (explicitFloor)
            rig->setCameraJumpAxisFloor(0.0f, 0.0f);
        else
            rig->setCameraJumpAxisRange(0.0f, 0.0f);
        rig->trackObject(ball);
        moveBall(Vec3(0, -10, 0));
        settle();
        if (explicitFloor) {
            EXPECT_NEAR(rigPos().y, 0.0f, 0.05f) << "a floor of 0 holds";
        } else {
            EXPECT_NEAR(rigPos().y, -11.0f, 0.05f) << "no floor: the box half size off centre";
        }
    }
}

TEST_F(PrismhopCameraTest, ShakeMovesTheCameraWithinRangeAndReturnsIt) {
    // A fixed seed makes the random offsets the same on every run.
    RandomModel::SetSeed(7);
    rig->startShake(false);
    float largest = 0.0f;
    bool moved = false;
    for (int i = 0; i < 17; ++i) {
        frames(1);
        const Vec3 local = cam->transform()->localPosition();
        largest = std::max({largest, std::fabs(local.x), std::fabs(local.y)});
        // Movement is gathered over all the frames, because a single frame may happen to give no
        // offset.
        moved |= local != Vec3();
        EXPECT_EQ(local.z, 0.0f);
    }
    EXPECT_TRUE(moved);
    EXPECT_LE(largest, 0.05f + 1e-4f);
    frames(3);
    EXPECT_EQ(cam->transform()->localPosition(), Vec3()) << "back in place after 0.3 s";
    EXPECT_EQ(rigPos(), Vec3(0, 0, -10)) << "the rig itself never shakes";
}

TEST_F(PrismhopCameraTest, ShakeIsRefusedWhenTheCameraIsTheRig) {
    auto* flat = GameObject::create("flat rig");
    flat->addComponent<engine::Camera>();
    auto* flatRig = flat->addComponent<PrismhopCamera>();
    // The capture has to exist before the call, since the refusal is logged during it.
    engine::LogCapture log;
    flatRig->startShake(true);
    EXPECT_EQ(log.countContaining("Error, can't shake when camera is on same transform as PrismhopCamera"),
              1);
    EXPECT_EQ(flatRig->shakeTime, 0.0f);
}

TEST_F(PrismhopCameraTest, ShakeFreezesWithTheLevelChannel) {
    rig->startShake(true);
    // Two frames put the shake under way, so the remaining time compared below is that of a
    // running shake.
    frames(2);
    TimeModel::Instance().pause(TimeModel::Channel::Level);
    const float left = rig->shakeTime;
    frames(120);
    EXPECT_EQ(rig->shakeTime, left);
    // The time model is shared beyond this test, so the channel must be released or it would stay
    // paused for whatever runs next.
    TimeModel::Instance().unpause(TimeModel::Channel::Level);
}

TEST_F(PrismhopCameraTest, StartFramingOnOrdinaryAndTallScreens) {
    struct Case {
        const char* what;
        int width, height;
        bool customWidth, customHeight;
        float expectZ;
    };
    const float t = std::tan(60.0f * 0.017453292f * 0.5f);
    // The tall case divides by 0.5625 and not by its own 450 / 975, about 0.46, which gives a
    // depth of about 7.7. Height 14 gives 7 / 0.577, about 12.1, and it also wins when both custom
    // sizes are on.
    const std::vector<Case> cases = {
        {"ordinary screen keeps the scene depth", 540, 960, false, false, -10.0f},
        {"a quite tall screen frames width 5", 450, 975, false, false, -(5.0f * 0.5f / 0.5625f / t)},
        {"custom height on an ordinary screen", 540, 960, false, true, -(14.0f * 0.5f / t)},
        {"custom width and height frame the height", 540, 960, true, true, -(14.0f * 0.5f / t)},
    };
    for (const auto& c : cases) {
        engine::Graphics::setSize(c.width, c.height);
        rig->transform()->setPosition(Vec3(0, 0, -10));
        rig->useCustomWidth = c.customWidth;
        rig->useCustomHeight = c.customHeight;
        rig->moveToStart(Vec3(1.5f, 7, 0));
        EXPECT_NEAR(rigPos().z, c.expectZ, 1e-3f) << c.what;
        EXPECT_EQ(rigPos().x, 1.5f) << c.what;
        EXPECT_EQ(rigPos().y, 0.0f) << c.what << ": a start point at z 0 puts the rig at height 0";
        // The smoothing target must land on the rig too, or the first tracked frames would glide
        // away from the start.
        EXPECT_EQ(rig->smoothTarget, rigPos()) << c.what;
    }
}

TEST_F(PrismhopCameraTest, BoundariesSitAtTheViewEdgesWithMargins) {
    // The first margin widens the sides and the second the top and bottom, so the left boundary
    // stands near -3.25 - 0.5 = -3.75 and the top one near 5.77 + 1 = 6.77.
    rig->setExtraBoundaryMargins(0.5f, 1.0f);
    rig->enableKill();
    rig->updateBoundaries();
    const Vec2 band = rig->getVisibleBounds();
    const Vec2 across = rig->getVisibleBoundsHorizontal();
    EXPECT_NEAR(boundaries[0]->transform()->position().x, across.x - 0.5f, 1e-3f);
    EXPECT_NEAR(boundaries[1]->transform()->position().x, across.y + 0.5f, 1e-3f);
    EXPECT_NEAR(boundaries[2]->transform()->position().y, band.y + 1.0f, 1e-3f);
    EXPECT_NEAR(boundaries[3]->transform()->position().y, band.x - 1.0f, 1e-3f);
    EXPECT_NEAR(kills[2]->transform()->position().y, band.y + 2.0f + 1.0f, 1e-3f)
        << "above by its own height";
    EXPECT_NEAR(boundaries[0]->transform()->position().z, 0.0f, 1e-3f) << "on the play plane";

    // The flag only picks the layer and the boundaries stay on either way. Switching them off
    // takes the kill colliders with them.
    rig->enableBoundary(false);
    EXPECT_EQ(boundaries[0]->layer(), LayerModel::BoundaryFX);
    rig->enableBoundary(true);
    EXPECT_EQ(boundaries[0]->layer(), LayerModel::Boundary);
    rig->disableBoundary();
    EXPECT_FALSE(boundaries[0]->activeSelf());
    EXPECT_FALSE(kills[0]->activeSelf());
}

// Switched on, the kill colliders stand at the view's sides at once; with the boundaries off there is
// no top edge, so the top one stays off rather than lying across the view.
TEST_F(PrismhopCameraTest, KillCollidersSwitchedOnStandAtTheViewsEdgesAtOnce) {
    rig->disableBoundary();
    rig->enableKill();
    const Vec2 across = rig->getVisibleBoundsHorizontal();
    EXPECT_TRUE(kills[0]->activeSelf());
    EXPECT_NEAR(kills[0]->transform()->position().x, across.x, 1e-3f);
    EXPECT_NEAR(kills[1]->transform()->position().x, across.y, 1e-3f);
    EXPECT_FALSE(kills[2]->activeSelf());
    // Kill was already asked for, so the top collider comes back with the boundaries and needs no
    // second call to enable it.
    rig->enableBoundary(true);
    rig->updateBoundaries();
    EXPECT_TRUE(kills[2]->activeSelf()) << "above the top boundary again";
    EXPECT_GT(kills[2]->transform()->position().y, rig->getVisibleBounds().y);
}

// The bottom kill collider is the mode's choice: off with the plain kill edges, wholly below the view
// (by its own height and the margin) when asked for, and off again wherever the top one is.
TEST_F(PrismhopCameraTest, TheBottomKillColliderStandsBelowTheViewOnlyWhenAskedFor) {
    rig->setExtraBoundaryMargins(0.5f, 1.0f);
    rig->enableKill();
    EXPECT_TRUE(kills[2]->activeSelf());
    EXPECT_FALSE(kills[3]->activeSelf()) << "the sides and the top only";
    rig->enableKill(true);
    ASSERT_TRUE(kills[3]->activeSelf());
    // The view's lower edge is near -5.77, so the collider's centre stands near -5.77 - 2 - 1 =
    // -8.77.
    EXPECT_NEAR(kills[3]->transform()->position().y, rig->getVisibleBounds().x - 2.0f - 1.0f, 1e-3f);
    rig->disableKill();
    EXPECT_FALSE(kills[3]->activeSelf());
    rig->enableKill();
    EXPECT_FALSE(kills[3]->activeSelf()) << "a later plain switch-on does not keep the bottom";
    rig->disableBoundary();
    rig->enableKill(true);
    EXPECT_FALSE(kills[3]->activeSelf()) << "no bottom edge in a view that keeps no edges";
}

TEST_F(PrismhopCameraTest, TwoKillCollidersGiveLeftAndRightOnly) {
    rig->killBoundaries.resize(2);
    // The third collider is no longer in the rig's list but still exists. The odd position is a
    // marker that shows if anything moves it.
    kills[2]->transform()->setPosition(Vec3(42, 42, 42));
    rig->enableKill();
    rig->updateBoundaries();
    const Vec2 across = rig->getVisibleBoundsHorizontal();
    EXPECT_NEAR(kills[0]->transform()->position().x, across.x, 1e-3f);
    EXPECT_NEAR(kills[1]->transform()->position().x, across.y, 1e-3f);
    EXPECT_EQ(kills[2]->transform()->position(), Vec3(42, 42, 42));
}

TEST_F(PrismhopCameraTest, ViewQueriesMeetThePlayPlane) {
    const float t = std::tan(60.0f * 0.017453292f * 0.5f);
    // Both view queries return a pair with the low edge in x and the high edge in y, here about
    // -5.77 and 5.77.
    const Vec2 band = rig->getVisibleBounds();
    EXPECT_NEAR(band.x, -10.0f * t, 1e-3f);
    EXPECT_NEAR(band.y, 10.0f * t, 1e-3f);
    const Vec3 centre = rig->worldPos(Vec2(270, 480));
    EXPECT_NEAR(centre.x, 0.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 0.0f, 1e-3f);
    const float halfW = 10.0f * t * 0.5625f;
    // The radius reaches to a corner of the view: the root of 3.25² + 5.77² is about 6.62.
    EXPECT_NEAR(rig->getVisibleRadius(), std::sqrt(halfW * halfW + 100.0f * t * t), 1e-3f);
}

TEST_F(PrismhopCameraTest, TheRigTemplateCarriesEveryPart) {
    auto* made = engine::Templates::instantiate("camera-rig");
    ASSERT_NE(made, nullptr);
    auto* fromTemplate = made->getComponent<PrismhopCamera>();
    ASSERT_NE(fromTemplate, nullptr);
    EXPECT_NE(fromTemplate->mCam.get(), nullptr);
    EXPECT_NE(fromTemplate->camTransform(), fromTemplate->transform()) << "the camera can shake";
    EXPECT_EQ(fromTemplate->boundaries.size(), 4u);
    for (auto& b : fromTemplate->boundaries)
        EXPECT_NE(b.get(), nullptr);
    EXPECT_EQ(fromTemplate->killBoundaries.size(), 4u);
    // The fixture's own rig exists as well, so this also shows that the shared instance is the rig
    // made last.
    EXPECT_EQ(PrismhopCamera::instance.get(), fromTemplate);
}

TEST_F(PrismhopCameraTest, TheRigTemplateHoldsTheGameCameraForTheSceneWhileItIsOn) {
    auto* made = engine::Templates::instantiate("camera-rig");
    ASSERT_NE(made, nullptr);
    auto* fromTemplate = made->getComponent<PrismhopCamera>();
    ASSERT_NE(fromTemplate, nullptr);
    ASSERT_NE(CameraController::instance.get(), nullptr);
    EXPECT_EQ(CameraController::instance->gameObject(), made);
    EXPECT_EQ(CameraController::instance->cam3D.get(), fromTemplate->mCam.get());
    // Switching the object off must clear the shared controller and switching it on must set it
    // again, so users of the instance have to expect null in between.
    made->setActive(false);
    EXPECT_EQ(CameraController::instance.get(), nullptr);
    made->setActive(true);
    EXPECT_EQ(CameraController::instance->gameObject(), made);
}

} // namespace

namespace {

class CameraColliderAlignerTest : public testsupport::EngineTest {};

TEST_F(CameraColliderAlignerTest, PlacesFourWallsAtThePlainCamerasEdges) {
    auto* go = GameObject::create("camera");
    go->transform()->setPosition(Vec3(1, 2, -10));
    // An aspect of 0.5 makes half the width 5.77 * 0.5, about 2.89. Around the camera at (1, 2)
    // the side walls belong near -1.89 and 3.89, the top near 7.77 and the bottom near -3.77.
    go->addComponent<engine::Camera>()->setAspect(0.5f);
    std::vector<GameObject*> walls;
    for (const char* name : {"left", "right", "top", "bottom", "follower"})
        walls.push_back(GameObject::create(name));
    walls[4]->transform()->setPosition(Vec3(0, 0, 3));
    auto* aligner = go->addComponent<CameraColliderAligner>();
    // The walls are handed over before the first frame runs, and that one frame is all the aligner
    // gets to place them.
    for (auto* w : walls)
        aligner->boundaries.emplace_back(w->transform());
    frames(1);
    const float halfH = 10.0f * std::tan(60.0f * 0.017453292f * 0.5f);
    EXPECT_NEAR(walls[0]->transform()->position().x, 1 - halfH * 0.5f, 1e-3f);
    EXPECT_NEAR(walls[1]->transform()->position().x, 1 + halfH * 0.5f, 1e-3f);
    EXPECT_NEAR(walls[2]->transform()->position().y, 2 + halfH, 1e-3f);
    EXPECT_NEAR(walls[3]->transform()->position().y, 2 - halfH, 1e-3f);
    EXPECT_EQ(walls[4]->transform()->position(), Vec3(1, 2, 3))
        << "the fifth follows the camera, keeping its depth";
}

TEST_F(CameraColliderAlignerTest, ReportsMissingWalls) {
    auto* go = GameObject::create("camera");
    go->addComponent<engine::Camera>();
    go->addComponent<CameraColliderAligner>();
    // No walls were given, and the complaint is expected from the frame rather than from adding
    // the component, so capturing from here is early enough.
    engine::LogCapture log;
    frames(1);
    EXPECT_EQ(log.countContaining("null boundaries in Camera Collider Aligner makes me sad"), 1);
}

} // namespace
