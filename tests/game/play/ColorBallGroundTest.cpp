// Move-to-point, rolling and sticking, bouncing with drag steering, drag slide, line tracking and ski.
#include <cmath>

#include "ColorBallFixture.h"
#include "engine/render/Camera.h"
#include "levels/ILevelItemLineDelegate.h"
#include "levels/LevelItemBrick.h"
#include "obstacles/IDirectTriggerDelegate.h"
#include "stage/PrismhopCamera.h"

using namespace balltest;

namespace {

class DirectTriggerProbe : public engine::Behaviour, public IDirectTriggerDelegate {
public:
    int fired = 0;
    // Counts calls only, so a trigger that fires twice for one bounce shows up as 2.
    void directBallTrigger(IColorBall*) override { ++fired; }
};

// A straight track along x; the distance along it is the x coordinate.
class StraightLine : public engine::Behaviour,
                     public ILevelItemLineDelegate,
                     public IBallLineMovementDelegate {
public:
    int walks = 0;
    float getLineLength() override { return 100.0f; }
    Vec3 getLineAtDistance(float d) override { return {d, 0, 0}; }
    Vec3 getLineAtPercent(float p) override { return {p * 100.0f, 0, 0}; }
    Vec3 getLineDirAtDistance(float) override { return {1, 0, 0}; }
    Vec3 getLineDirAtPercent(float) override { return {1, 0, 0}; }
    LevelItem* getItem() override { return nullptr; }
    // Advances the caller's distance through the reference and leaves lineItem as it is. The
    // distance is not clamped to the track, so it may run below 0 when the ball turns back.
    Vec3 walkTheLine(float delta, float& fromLinePos, ILevelItemLineDelegate*& lineItem, bool) override {
        ++walks;
        fromLinePos += delta;
        return lineItem->getLineAtDistance(fromLinePos);
    }
};

class ColorBallGroundTest : public BallTest {};

TEST_F(ColorBallGroundTest, MoveWaitsThenSpeedsUpAndArrives) {
    ball->stateDelegate = mode;
    // The arguments are the delegate told of arrival, the target, a delay of 0.1 seconds and the
    // state to end in. State changes go to stateDelegate instead, hence the separate assignment
    // above.
    ball->moveTo(mode, {0, 3, 0}, 0.1f, State::Resting, false);
    EXPECT_TRUE(ball->isActive);
    EXPECT_TRUE(ball->mRB->simulated());
    // Four steps make 0.08 seconds, still inside the delay.
    step(4);
    EXPECT_EQ(position(), (Vec2{0, 0})) << "nothing moves during the delay";
    float y = 0.0f, lastStep = 0.0f;
    int steps = 0;
    while (ball->getState() == State::MovingToPoint && steps < 200) {
        step(1);
        const float d = position().y - y;
        // Top speed is 10, or 0.2 per step; the small extra absorbs float rounding.
        EXPECT_LE(d, 10.0f * kStep + 1e-4f);
        // The arriving step is left out, because it covers only the remaining distance and may be
        // shorter than the one before.
        if (ball->getState() == State::MovingToPoint) {
            EXPECT_GE(d, lastStep - 1e-5f) << "the move speeds up";
            lastStep = d;
        }
        y = position().y;
        ++steps;
    }
    EXPECT_EQ(ball->getState(), State::Resting);
    EXPECT_NEAR(position().y, 3.0f, 1e-4f);
    EXPECT_EQ(mode->moveCompletes, 1);
    EXPECT_EQ(mode->changes.back().from, State::MovingToPoint);
    EXPECT_EQ(mode->changes.back().to, State::Resting);
}

TEST_F(ColorBallGroundTest, RetargetedMoveKeepsItsClockAndReportsEveryStepAfterArrival) {
    // No acceleration time means full speed from the first step, so the three steps below bring
    // the ball to y = 0.6.
    ball->moveToAccelerationTime = 0.0f;
    ball->moveTo(mode, {0, 1, 0}, 0.0f, State::Resting, false);
    step(3);
    const float t = ball->stateTime;
    ball->moveTo(mode, {0, 1.2f, 0}, 0.0f, State::Resting, false);
    EXPECT_FLOAT_EQ(ball->stateTime, t);
    // The current state is taken as the end state, although Resting was passed. Arrival therefore
    // changes nothing, and each later step finds the ball at its target and reports again.
    EXPECT_EQ(ball->moveEndState, State::MovingToPoint);
    step(10);
    EXPECT_EQ(ball->getState(), State::MovingToPoint);
    EXPECT_NEAR(position().y, 1.2f, 1e-3f);
    const int reports = mode->moveCompletes;
    EXPECT_GE(reports, 2);
    step(3);
    EXPECT_EQ(mode->moveCompletes, reports + 3);
}

TEST_F(ColorBallGroundTest, TargetJustBehindFinishesWithoutMoving) {
    ball->moveToAccelerationTime = 0.0f;
    ball->moveTo(mode, {0, 0.05f, 0}, 0.0f, State::Resting, false);
    // Puts the body 0.05 past the target. The move must finish where the ball is, at 0.1, rather
    // than pull it back.
    ball->mRB->setPosition({0, 0.1f});
    step(1);
    EXPECT_EQ(ball->getState(), State::Resting);
    EXPECT_EQ(mode->moveCompletes, 1);
    EXPECT_NEAR(position().y, 0.1f, 1e-5f);
}

TEST_F(ColorBallGroundTest, SafeTargetIsAskedForUntilConfirmed) {
    ball->moveToAccelerationTime = 0.0f;
    ball->moveTo(mode, {0, 4, 0}, 0.0f, State::Resting, false);
    // At 0.2 per step the ball is now near y = 1, so the target of 0.5 given later lies behind it.
    step(5);
    EXPECT_EQ(mode->safeAsks, 5) << "asked at every step within the safe distance";
    // Confirmed, with the target moved behind the ball: the move ends at once.
    mode->answerSafe = true;
    mode->moveTarget = true;
    mode->moveTargetTo = {0, 0.5f, 0};
    step(1);
    // A single further question: once the answer is true, the target is settled.
    EXPECT_EQ(mode->safeAsks, 6);
    EXPECT_EQ(ball->getState(), State::Resting);
    EXPECT_EQ(mode->moveCompletes, 1);
}

TEST_F(ColorBallGroundTest, RollingStopsAtItsMinimumSpeed) {
    struct Case {
        float speed;
        State after;
    };
    // The limit itself counts as stopped: 0.5 comes to rest while 0.51 keeps rolling.
    for (const Case& c : {Case{0.5f, State::Resting}, Case{0.51f, State::Rolling}}) {
        ball->teleport({0, 0, 0});
        ball->startSimulation();
        ball->rollTo({1, 0}, c.speed);
        EXPECT_EQ(ball->mRB->drag(), 0.3f);
        // Called directly, so the physics engine's drag does not shave the speed around the limit.
        ball->ManagedFixedUpdate();
        EXPECT_EQ(ball->getState(), c.after) << c.speed;
    }
}

TEST_F(ColorBallGroundTest, RollingBallSticksToItsOwnColour) {
    ball->setColor(ColorModel::Preset::Pink);
    ball->shouldStickToObstacles = true;
    colorBox({0.8f, 0}, {0.2f, 2}, ColorModel::Preset::Blue);
    ColorObstacle* pink = colorBox({2.0f, 0}, {0.2f, 2}, ColorModel::Preset::Pink);
    ball->startSimulation();
    ball->rollTo({1, 0}, 6.0f);
    // The first step moves at most 0.12 and drag slows later ones; 40 steps are enough to reach
    // the pink part, and the limit ends the loop if the ball never sticks.
    int steps = 0;
    while (!ball->isStuckToObstacle && steps < 40) {
        step(1);
        ++steps;
    }
    ASSERT_TRUE(ball->isStuckToObstacle) << "passes the blue part, sticks to the pink one";
    EXPECT_EQ(ball->getState(), State::Resting);
    // Being a child of the part makes the ball travel with it, while the body is taken out of the
    // simulation so that physics cannot pull it away.
    EXPECT_EQ(ball->transform()->parent(), pink->transform());
    EXPECT_FALSE(ball->mRB->simulated());
    EXPECT_TRUE(ball->mRB->isKinematic());
    // The pink part's near face is at 2.0 - 0.1 = 1.9, and the ball's centre stops one radius
    // before it.
    EXPECT_NEAR(ball->getPosition().x, 1.9f - ball->getSize(), 1e-3f);
    EXPECT_NEAR(ball->getStuckNormal().x, -1.0f, 1e-4f);

    // The stuck normal follows the part's rotation.
    pink->transform()->setEulerAngles({0, 0, 90});
    // The normal was (-1, 0); a quarter turn counterclockwise makes it (0, -1).
    EXPECT_NEAR(ball->getStuckNormal().y, -1.0f, 1e-4f);

    // Rolling off has to undo all that sticking did: the parent, the paused simulation and the
    // kinematic body. Any of these left over would keep the ball tied to the part.
    ball->rollTo({-1, 0}, 3.0f);
    EXPECT_FALSE(ball->isStuckToObstacle);
    EXPECT_EQ(ball->transform()->parent(), nullptr);
    EXPECT_TRUE(ball->mRB->simulated());
    EXPECT_EQ(ball->mRB->bodyType(), engine::RigidbodyType2D::Dynamic);
    EXPECT_EQ(ball->getState(), State::Rolling);
}

TEST_F(ColorBallGroundTest, HopLandingTooSlowlyEndsMirrored) {
    ball->startSimulation();
    ball->rollTo({1, 0}, 3.0f);
    // The hop runs along z, with negative values above the surface. The arguments are the starting
    // speed, the slowest rebound that continues the hop, the pull of 10 and the half of the speed
    // kept on landing.
    ball->startRollingBounce(0.3f, 0.3f, 10.0f, 0.5f);
    ball->transform()->setPosition({0, 0, -0.005f});
    ball->ManagedFixedUpdate();
    // 0.3 + 10 * 0.02 = 0.5 lands at +0.005; the rebound of 0.25 is below 0.3.
    EXPECT_FALSE(ball->rollingBounceActive);
    EXPECT_EQ(ball->rollingBounceVel, 0.0f);
    // The overshoot of +0.005 is reflected to the upper side, so the ball ends above the surface
    // rather than inside it.
    EXPECT_NEAR(ball->getPosition().z, -0.005f, 1e-6f);
}

class ColorBallBounceTest : public BallTest {
protected:
    void SetUp() override {
        BallTest::SetUp();
        // Gives the ball a bouncing tap state and a known colour; the colour tests rely on Blue
        // being its own.
        ball->tapState = State::Bouncing;
        ball->setColor(ColorModel::Preset::Blue);
    }
};

TEST_F(ColorBallBounceTest, BounceOnLevelItemsFiresTheirDirectTriggers) {
    LevelItem* floor = itemBox({0, -1.0f}, {4, 0.2f});
    auto* own = floor->gameObject()->addComponent<DirectTriggerProbe>();
    // Parented to the floor, so the test covers triggers below the item as well as on the item's
    // own object.
    engine::GameObject* child = engine::GameObject::create("child", floor->transform());
    auto* inner = child->addComponent<DirectTriggerProbe>();

    ball->startBouncing(mode);
    // Starting counts as a bounce itself: it launches the ball at 10 and reports once, so the
    // first landing is number 2.
    EXPECT_EQ(mode->bounces, 1);
    EXPECT_FLOAT_EQ(velocity().y, 10.0f);
    int steps = 0;
    while (mode->bounces < 2 && steps < 200) {
        step(1);
        ++steps;
    }
    ASSERT_EQ(mode->bounces, 2);
    EXPECT_EQ(own->fired, 1);
    EXPECT_EQ(inner->fired, 1);
    // The falling step's gravity acts on the new jump once.
    EXPECT_NEAR(velocity().y, 10.0f - 3.2f * std::fabs(g()) * kStep, 1e-4f);
}

TEST_F(ColorBallBounceTest, OtherColoursAreSweptThroughButALaterItemStillBounces) {
    ball->teleport({0, 0, 0});
    colorBox({0, -0.3f}, {4, 0.05f}, ColorModel::Preset::Gold);
    itemBox({0, -0.45f}, {4, 0.05f});
    ball->startBouncing(mode);
    // A step at this speed covers 0.8, enough to pass the gold part at -0.3 and reach the item at
    // -0.45 in one go.
    ball->mRB->setVelocity({0, -40}); // both parts lie in one sweep
    step(1);
    step(1);
    // One report from the start and one from the item; a bounce on the gold part would have turned
    // the ball back before the item.
    EXPECT_EQ(mode->bounces, 2);
}

TEST_F(ColorBallBounceTest, OwnColourBouncesOnlyWhenAllowed) {
    for (bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        ball->teleport({0, 0, 0});
        ColorObstacle* part = colorBox({0, -0.4f}, {4, 0.05f}, ColorModel::Preset::Blue);
        ball->bounceOnColorObstacles = allowed;
        mode->bounces = 0;
        ball->startBouncing(mode);
        ball->mRB->setVelocity({0, -20});
        step(2);
        // The start accounts for 1; the second bounce appears only when the ball's own colour may
        // be bounced on.
        EXPECT_EQ(mode->bounces, allowed ? 2 : 1);
        // Removed at once, so that the next pass meets one part and not two stacked at the same
        // place.
        engine::destroyImmediate(part->gameObject());
    }
}

TEST_F(ColorBallBounceTest, BouncingOnABrickReportsIt) {
    auto* probe = engine::GameObject::create("probe")->addComponent<BrickProbe>();
    LevelItemBrick* brick = itemBox<LevelItemBrick>({0, -0.4f}, {4, 0.05f});
    brick->gameObject()->setName("b1");
    brick->gameDelegate = probe;
    ball->startBouncing(mode);
    ball->mRB->setVelocity({0, -20});
    step(2);
    // Comparing the whole log also rules out a boundary or damage report and a second hit for the
    // same bounce.
    EXPECT_EQ(probe->log, (std::vector<std::string>{"brick:b1"}));
}

TEST_F(ColorBallBounceTest, DragSpeedReachesTheFingerInOneStepWithinTheLimit) {
    ball->startBouncing(mode);
    // Drag speed is measured from lastPosition, so it is brought up to date before each hand-made
    // drag call.
    ball->lastPosition = position();
    ball->updateDragVelX({0.1f, 0, 0}, 10.0f);
    // The speed that covers 0.1 in one step is 0.1 / 0.02 = 5. For a distance of 1 it would be 50,
    // which the limit cuts to 10.
    EXPECT_FLOAT_EQ(velocity().x, 5.0f);
    ball->updateDragVelX({1.0f, 0, 0}, 10.0f);
    EXPECT_FLOAT_EQ(velocity().x, 10.0f);
    step(1);
    EXPECT_NEAR(position().x, 0.2f, 1e-4f);
    step(1);
    EXPECT_EQ(velocity().x, 0.0f) << "the steering lasts one step";

    ball->lastPosition = position();
    // The finger is one unit below the ball, so the uncapped speed would be -50.
    ball->updateDragVelY({0, position().y - 1.0f, 0}, 10.0f);
    EXPECT_FLOAT_EQ(velocity().y, -10.0f);
}

TEST_F(ColorBallBounceTest, SmoothedDragIsGentler) {
    ball->startBouncing(mode);
    ball->lastPosition = position();
    ball->lerpSpeed = true;
    ball->lerpRate = 0.5f;
    ball->updateDragVelX({0.1f, 0, 0}, 10.0f);
    EXPECT_GT(velocity().x, 0.0f);
    // Strictly between 0 and the 5 that the unsmoothed drag gives for the same distance.
    EXPECT_LT(velocity().x, 5.0f);
}

TEST_F(ColorBallGroundTest, DragSlideClimbsSteadilyTowardTheFinger) {
    ball->startSimulation();
    ball->startDragSlide();
    ball->slideSpeed = 4.0f;
    ball->lastDragWorldPos = {3, 0, 0};
    step(1);
    // Three units away would need a speed of 150, so the sideways limit of 10 applies; the climb
    // stays at slideSpeed whatever the finger does.
    EXPECT_FLOAT_EQ(velocity().x, 10.0f);
    EXPECT_FLOAT_EQ(velocity().y, 4.0f);
    // A gap of 0.02 is closed in one step at a speed of 1, well inside the limit.
    ball->lastDragWorldPos = {position().x + 0.02f, 0, 0};
    step(1);
    EXPECT_NEAR(velocity().x, 1.0f, 1e-3f);
}

TEST_F(ColorBallGroundTest, LineTrackingFollowsTheDelegateUnderGravity) {
    auto* line = engine::GameObject::create("line")->addComponent<StraightLine>();
    ball->tapState = State::LineTracking;
    ball->startSimulation();
    // One object plays both roles, the track and the one that walks it, starting at distance 0.
    ball->startTrackingLine(line, line, 0.0f);
    EXPECT_EQ(ball->getState(), State::LineTracking);
    ASSERT_TRUE(ball->addForce());
    step(1);
    // The pull is applied before the ball moves: the speed drops from 10 to about 9.28, and the
    // first step then covers about 0.186 along the line.
    const float speed1 = 10.0f + kStep * 3.6667f * g();
    EXPECT_NEAR(ball->lineSpeed, speed1, 1e-4f);
    EXPECT_NEAR(ball->getLineDist(), kStep * speed1, 1e-5f);
    EXPECT_NEAR(ball->getBallMoveDir().x, kStep * speed1, 1e-5f);
    step(1);
    EXPECT_NEAR(position().x, ball->getLineDist(), 1e-4f) << "the body reaches each point in its step";
    // Two seconds of steps; the speed changes sign after about 14 of them.
    for (int i = 0; i < 100; ++i)
        step(1);
    EXPECT_LT(ball->lineSpeed, 0.0f) << "gravity turns the ball back";
    // The pull acts on lineSpeed inside the ball's code, so engine gravity has to be off or the
    // body would leave the line.
    EXPECT_EQ(ball->mRB->gravityScale(), 0.0f);
}

TEST_F(ColorBallGroundTest, SkiTurnsTowardTheFingerWithinItsSpeeds) {
    ball->teleport({3, 0, 0});
    ball->startSimulation();
    ball->startSki();
    for (int i = 0; i < 100; ++i) {
        step(1);
        const float s = velocity().magnitude();
        // Checked on every step, so the speed must stay within 2 to 8 during the turn and not only
        // at its end.
        ASSERT_GE(s, 2.0f - 1e-3f);
        ASSERT_LE(s, 8.0f + 1e-3f);
    }
    // With no drag yet the ball heads for world x 0.
    EXPECT_LT(position().x, 1.0f);
    EXPECT_LT(velocity().y, 0.0f);
}

TEST_F(ColorBallGroundTest, SkiBrakesInSharpTurns) {
    ball->startSimulation();
    ball->startSki();
    ball->mRB->setVelocity({0, -6});
    ball->lastDragWorldPos = {0, 0, 0};
    step(1);
    const float straight = velocity().magnitude();
    // Heading straight down toward the finger's x, the ball needs no turn and gains 1 unit per
    // second squared, 0.02 in this step.
    EXPECT_NEAR(straight, 6.0f + kStep * 1.0f, 1e-3f);

    ball->teleport({0, 0, 0});
    ball->startSimulation();
    ball->startSki();
    ball->mRB->setVelocity({6, 0}); // sideways: a turn far past the braking angle
    ball->lastDragWorldPos = {40, 0, 0};
    step(1);
    // Starts at the same speed of 6 as the straight run, so a drop below it shows braking
    // outweighing the gain.
    EXPECT_LT(velocity().magnitude(), 6.0f);
}

} // namespace

namespace {

// Drags through a game camera that frames the z = 0 plane.
class ColorBallDragTest : public BallTest {
protected:
    void SetUp() override {
        BallTest::SetUp();
        engine::GameObject* rig = engine::GameObject::create("rig");
        engine::GameObject* cam = engine::GameObject::create("cam", rig->transform());
        // Ten units in front of the z = 0 plane. With an orthographic camera that distance does
        // not scale the picture.
        cam->transform()->setPosition({0, 0, -10});
        camera = cam->addComponent<engine::Camera>();
        camera->orthographic = true;
        rig->addComponent<PrismhopCamera>();
        ball->startSimulation();
    }
    // Turns a world point into the screen point a finger would touch, so a test can state drags in
    // world units and expect the same values back.
    Vec2 screenOf(Vec3 world) const {
        const Vec3 s = camera->worldToScreenPoint(world);
        return {s.x, s.y};
    }
    engine::Camera* camera = nullptr;
};

TEST_F(ColorBallDragTest, DragsActOnlyInTheSteeredStates) {
    // steers marks states where a drag sets the body's speed at once; targets marks those that
    // only remember the finger's world position for a later step.
    struct Case {
        State state;
        bool steers, targets;
    };
    const Case cases[] = {
        {State::Bouncing, true, false}, {State::DragSlide, false, true},  {State::Ski, false, true},
        {State::Walking, false, false}, {State::Ballistic, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        ball->teleport({0, 0, 0});
        ball->startSimulation();
        ball->setState(c.state, true);
        ball->mRB->setVelocity({0, 1});
        // Cleared so that a target stored by the previous case cannot pass for one set by this
        // case.
        ball->lastDragWorldPos = {};
        const Vec2 screen = screenOf({0.1f, 2.0f, 0});
        // Accepted in every listed state, even those where the drag has no effect.
        EXPECT_TRUE(ball->dragStart(screen));
        // The finger is 0.1 to the side, which makes 0.1 / 0.02 = 5 where the drag steers.
        EXPECT_NEAR(velocity().x, c.steers ? 5.0f : 0.0f, 1e-3f);
        EXPECT_NEAR(ball->lastDragWorldPos.x, c.targets ? 0.1f : 0.0f, 1e-3f);
        EXPECT_NEAR(ball->lastDragWorldPos.y, c.targets ? 2.0f : 0.0f, 1e-3f);
        EXPECT_TRUE(ball->dragUpdate(screen));
        ball->dragEnd(screen);
    }
}

} // namespace
