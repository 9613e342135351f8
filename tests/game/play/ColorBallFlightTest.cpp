// Flight under taps: ballistic gravity, custom gravity, floating, thrusting and the escape states.
#include <cmath>

#include "ColorBallFixture.h"

using namespace balltest;

namespace {

class ColorBallFlightTest : public BallTest {};

TEST_F(ColorBallFlightTest, BallisticPullIsStrongerRisingThanFalling) {
    // Leaves the body rising at exactly 10, the starting point for the first difference below.
    ASSERT_TRUE(ball->addForce());
    float vy = velocity().y;
    ASSERT_FLOAT_EQ(vy, 10.0f);
    int rising = 0, falling = 0;
    // Rising costs about 0.72 of speed per step, so the climb from 10 takes 14 steps and the other
    // 46 are spent falling.
    for (int i = 0; i < 60; ++i) {
        step(1);
        const float now = velocity().y;
        const float accel = (now - vy) / kStep;
        // The multiplier follows the speed before the step, so the step that crosses the top of
        // the arc still counts as rising.
        if (vy > 0.0f) {
            EXPECT_NEAR(accel, g() * 3.6667f, 1e-2f) << "step " << i;
            ++rising;
        } else {
            EXPECT_NEAR(accel, g() * 3.2f, 1e-2f) << "step " << i;
            ++falling;
        }
        vy = now;
    }
    // Without these counts the test could pass with one of the two branches never entered.
    EXPECT_GT(rising, 10);
    EXPECT_GT(falling, 10);
    EXPECT_EQ(velocity().x, 0.0f);
}

// Screenshot mode weakens the fall in the ballistic, escape and custom-gravity states only.
TEST_F(ColorBallFlightTest, ScreenshotModeWeakensTheFallWhereItShould) {
    struct Case {
        const char* name;
        std::function<void(ColorBall&)> enter;
        float normalFall; // acceleration of a falling ball, as a multiple of |g|
        bool weakened;
    };
    const Case cases[] = {
        {"ballistic", [](ColorBall& b) { b.setState(State::Ballistic, true); }, 3.2f, true},
        {"escape", [](ColorBall& b) { b.setState(State::EscapeBallistic, true); }, 3.2f, true},
        {"custom gravity",
         [](ColorBall& b) {
             b.setCustomGravity({0, -1}, 1.0f, {0, 0}, 0.0f, false);
         },
         3.2f, true},
        {"floating",
         [](ColorBall& b) {
             b.setFloatingCurrent({0, -1}, 1.0f, {0, 0}, 0.0f);
             // Floating builds its velocity from baseVel, so setting the body's velocity alone
             // would not make this ball fall.
             b.baseVel = {0, -1};
         },
         3.2f, false},
    };
    for (bool screenshot : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (screenshot ? " screenshot" : ""));
            SettingsModel::Instance().screenshotMode = screenshot;
            ball->teleport({0, 0, 0});
            ball->startSimulation();
            c.enter(*ball);
            // Already moving down, so the falling multiplier of 3.2 applies instead of the rising
            // one.
            ball->mRB->setVelocity({0, -1});
            // An unmeasured step comes first, so the difference is taken between two ordinary
            // steps rather than from the values set by hand.
            step(1);
            const float before = velocity().y;
            step(1);
            const float accel = (velocity().y - before) / kStep;
            // With gravity at -9.81 a normal fall is about -31.4; where screenshot mode applies, a
            // hundredth of that is left, about -0.31.
            const float expected = g() * c.normalFall * (screenshot && c.weakened ? 0.01f : 1.0f);
            EXPECT_NEAR(accel, expected, 2e-2f);
        }
    }
}

TEST_F(ColorBallFlightTest, CustomGravityRedirectsOrStopsTheBall) {
    ball->startSimulation();
    ball->mRB->setVelocity({2, -5});
    // With the last argument true, the old fall speed of 5 is turned to point along the new
    // gravity, giving (5, 0).
    ball->setCustomGravity({1, 0}, 1.0f, {0, 0}, 0.0f, true);
    EXPECT_EQ(ball->getState(), State::BallisticCustomGrav);
    EXPECT_NEAR(velocity().x, 5.0f, 1e-5f) << "the fall continues along the new gravity";
    EXPECT_NEAR(velocity().y, 0.0f, 1e-5f) << "the side velocity is dropped";
    step(1);
    // One falling step adds 3.2 * 9.81 * 0.02, about 0.63, now along x.
    EXPECT_NEAR(velocity().x, 5.0f + 3.2f * std::fabs(g()) * kStep, 1e-3f);

    // With the last argument false nothing carries over: the ball starts from rest under the new
    // gravity.
    ball->setCustomGravity({0, -1}, 1.0f, {0, 0}, 0.0f, false);
    EXPECT_EQ(velocity(), (Vec2{0, 0}));
}

TEST_F(ColorBallFlightTest, CustomGravityHoldsItsCurrent) {
    ball->startSimulation();
    ball->customGravitySlideDir = {1, 0};
    // The held speed is the 3 already in this field, not the 1 passed to setCustomGravity below.
    ball->customGravitySlideSpeed = 3.0f;
    ball->setCustomGravity({0, -1}, 1.0f, {1, 0}, 1.0f, false);
    step(2);
    EXPECT_NEAR(velocity().x, 3.0f, 1e-4f);
    EXPECT_LT(velocity().y, 0.0f);

    // Without a slide speed no current is held.
    ball->setCustomGravity({0, -1}, 1.0f, {1, 0}, 0.0f, false);
    // The 1 set here must survive the step: with no current to hold, the sideways speed is neither
    // replaced nor braked.
    ball->mRB->setVelocity({1, 0});
    step(1);
    EXPECT_NEAR(velocity().x, 1.0f, 1e-4f);
}

// The boost works as a floor of 5 on the climb: 2 is raised to 5, while 6 is already above it and
// stays. The sideways speed is left alone in both cases.
TEST_F(ColorBallFlightTest, InlineBoostRaisesOnlyASlowClimb) {
    ball->startSimulation();
    ball->setCustomGravity({0, -1}, 1.0f, {0, 0}, 0.0f, false);
    ball->mRB->setVelocity({1, 2});
    ball->addInlineBoost();
    EXPECT_EQ(velocity(), (Vec2{1, 5}));
    ball->mRB->setVelocity({1, 6});
    ball->addInlineBoost();
    EXPECT_EQ(velocity(), (Vec2{1, 6}));
}

TEST_F(ColorBallFlightTest, RayAlignmentDrawsTheBallOntoTheLine) {
    ball->startSimulation();
    // Zero gravity strength keeps the ball from drifting, so the alignment is the only thing that
    // moves it.
    ball->setCustomGravity({0, -1}, 0.0f, {0, 0}, 0.0f, false);
    ball->rayAlignSpeedMax = 5.0f; // 0.1 per step
    // The second argument is a direction, not a point; its length of 2 must not change the pace.
    // The ball then goes 0, 0.1, 0.2, and since only 0.05 remains, the third step lands on 0.25
    // and switches the alignment off.
    ball->setRayAlign({0.25f, 0, 0}, {0, 2, 0});
    step(1);
    EXPECT_NEAR(position().x, 0.1f, 1e-4f);
    EXPECT_TRUE(ball->alignToRay);
    step(1);
    EXPECT_NEAR(position().x, 0.2f, 1e-4f);
    step(1);
    EXPECT_NEAR(position().x, 0.25f, 1e-4f) << "the last short stretch is taken whole";
    EXPECT_FALSE(ball->alignToRay);
}

// Push and current are added, then limited to 6: 4 + 3 gives 6, while -1 + 3 stays 2. Only the
// last row tells the two functions apart, as a vertical sum of 7 passes through the side version
// but is cut to 6 by the jump version.
TEST_F(ColorBallFlightTest, SidePushAndCurrentCombineWithinTheCap) {
    struct Case {
        Vec2 side, current;
        Vec2 combined, combinedJump;
    };
    const Case cases[] = {
        {{0, 0}, {3, 0}, {3, 0}, {3, 0}}, {{-1, 0}, {3, 0}, {2, 0}, {2, 0}},
        {{4, 0}, {3, 0}, {6, 0}, {6, 0}}, {{-4, 0}, {-3, 0}, {-6, 0}, {-6, 0}},
        {{0, 4}, {0, 3}, {0, 7}, {0, 6}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ball->combineSideVelAndSlideVel(c.side, c.current), c.combined);
        EXPECT_EQ(ball->combineJumpVelAndSlideVel(c.side, c.current), c.combinedJump);
    }
}

TEST_F(ColorBallFlightTest, FloatingComposesBaseSidePushAndCurrent) {
    ball->tapState = State::Floating;
    ball->setFloatingCurrent({0, -1}, 1.0f, {1, 0}, 2.0f);
    ASSERT_TRUE(ball->addForceFloating(true));
    // The push is kept apart from the base velocity, so it can fade while the jump in baseVel
    // follows gravity.
    EXPECT_EQ(ball->sideVel, 5.0f);
    EXPECT_EQ(ball->baseVel, (Vec2{0, 10}));
    step(1);
    const Vec2 v = velocity();
    EXPECT_GT(ball->sideVel, 0.0f);
    EXPECT_LT(ball->sideVel, 5.0f);
    // sideVel is read after the step, so the sum holds for the faded push plus the steady current
    // of 2.
    EXPECT_NEAR(v.x, ball->sideVel + 2.0f, 1e-4f);
    EXPECT_NEAR(v.y, 10.0f - 3.6667f * std::fabs(g()) * kStep, 1e-3f);
    EXPECT_EQ(ball->getVelocity(), v) << "getVelocity reports the composed velocity";

    // Entering again keeps the base velocity; coming from another state zeroes it.
    ball->setFloating();
    EXPECT_NE(ball->baseVel, (Vec2{0, 0}));
    ball->setResting();
    ball->setFloating();
    EXPECT_EQ(ball->baseVel, (Vec2{0, 0}));

    // The push decays to nothing.
    ball->addForceSided(1.0f);
    // Two seconds of steps. The exact zero below requires the fading to finish rather than creep
    // ever closer.
    step(100);
    EXPECT_EQ(ball->sideVel, 0.0f);
}

// Holding adds 2 units per second squared, which is 0.04 per step, and letting go hands the ball
// to gravity; reversing flips both. The result is cut to the limits, so 7.99 ends at 8 and -7.9 at
// -8.
TEST_F(ColorBallFlightTest, ThrustMovesBetweenItsSpeedLimits) {
    struct Case {
        bool reverse, held;
        float startVy, expectVy;
    };
    const float up = 2.0f * kStep;
    // The pull on a rising ball. The released cases that start downward use 3.2 instead, even with
    // the direction reversed: the multiplier goes by the sign of the vertical speed.
    const float G = 3.6667f * std::fabs(9.81f);
    const Case cases[] = {
        {false, true, 0.0f, up},
        {false, true, 7.99f, 8.0f},
        {false, false, 1.0f, 1.0f - G * kStep},
        {false, false, -7.9f, -8.0f},
        {true, true, 0.0f, -up},
        {true, false, -1.0f, -1.0f + 3.2f * 9.81f * kStep},
        {true, false, 7.9f, 8.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.reverse << c.held << c.startVy);
        ball->teleport({0, 0, 0});
        ball->startSimulation();
        ball->thrustSpeedMin = -8.0f;
        ball->thrustSpeedMax = 8.0f;
        ball->reverseThrustDirection = c.reverse;
        ball->setThrustActive(c.held);
        ball->mRB->setVelocity({0, c.startVy});
        step(1);
        EXPECT_NEAR(velocity().y, c.expectVy, 2e-3f);
        // The body was given no sideways speed, so the 3 is set by the thrust step itself.
        EXPECT_FLOAT_EQ(velocity().x, 3.0f);
    }
}

// A ledge and a wall of a level item, for the escape states.
class ColorBallEscapeTest : public BallTest {
protected:
    void SetUp() override {
        BallTest::SetUp();
        // The ledge's top at y = -0.9, the wall's face at x = 0.5.
        itemBox({0, -1.0f}, {40, 0.2f}, LayerModel::Obstacles, false);
        // Spans y from 1 to 9, well above the ledge, so a ball resting below does not touch it.
        itemBox({0.7f, 5.0f}, {0.4f, 8}, LayerModel::Obstacles, false);
        ball->tapState = State::EscapeBallistic;
        ball->startSimulation();
        // Entered after startSimulation, the order kept throughout these tests.
        ball->setEscapeBallistic();
    }
    // Returns 0 if the ball is already in contact. A result below the limit proves contact; one
    // equal to the limit does not by itself tell whether the last step made it.
    int stepUntilContact(int limit) {
        int steps = 0;
        while (ball->getState() != State::EscapeContact && steps < limit) {
            step(1);
            ++steps;
        }
        return steps;
    }
};

TEST_F(ColorBallEscapeTest, FlightSticksToTheLedgeUntilTheNextTap) {
    stepUntilContact(60);
    ASSERT_EQ(ball->getState(), State::EscapeContact);
    const float r = ball->getSize();
    // The ball rests with its centre one radius plus escapeBallRadiusModifier above the ledge's
    // top at -0.9.
    EXPECT_NEAR(position().y, -0.9f + r + ball->escapeBallRadiusModifier, 0.02f);

    // Gravity keeps it on the ledge: each step the sweep finds the ledge again and stops the ball.
    const float y = position().y;
    step(20);
    EXPECT_EQ(ball->getState(), State::EscapeContact);
    EXPECT_NEAR(position().y, y, 0.02f);

    ASSERT_TRUE(ball->addForce());
    // An escape tap launches at 12, not the 10 of an ordinary ballistic tap.
    EXPECT_NEAR(velocity().y, 12.0f, 1e-5f);
    step(1);
    EXPECT_EQ(ball->getState(), State::EscapeBallistic) << "the wall test waits one step after a tap";
    EXPECT_GT(position().y, y);
    EXPECT_LT(stepUntilContact(120), 120) << "and lands again";
}

TEST_F(ColorBallEscapeTest, AVerticalWallHoldsTheBallOnlyForItsContactSteps) {
    // At this height the wall is beside the ball and the ledge is far enough below not to
    // interfere.
    ball->teleport({0, 3, 0});
    ball->startSimulation();
    ball->setEscapeBallistic();
    ball->mRB->setVelocity({10, 0});
    stepUntilContact(20);
    ASSERT_EQ(ball->getState(), State::EscapeContact);
    EXPECT_NEAR(position().x, 0.5f - ball->getSize() - ball->escapeBallRadiusModifier, 0.02f);
    EXPECT_EQ(velocity().x, 0.0f);
    // One step more than the contact count, so the count has run out. Gravity runs along this wall
    // and does not press the ball back onto it as it does on the ledge.
    step(ball->inContactFrames + 1);
    EXPECT_EQ(ball->getState(), State::EscapeBallistic) << "sliding down, it is off the wall";
}

TEST_F(ColorBallEscapeTest, AnEarlyTapJumpsOnTheNextContact) {
    int calls = 0;
    ball->mRB->setPosition({0, -0.3f});
    ball->mRB->setVelocity({0, -12});
    // A tap in mid-air stores the callback in onEarlyJump until a contact uses it. The ball is
    // close and falling fast, so the ledge comes before the tap runs out.
    ball->setAirJump([&calls] { ++calls; });
    for (int i = 0; i < 4 && calls == 0; ++i)
        step(1);
    EXPECT_EQ(calls, 1);
    EXPECT_GT(velocity().y, 10.0f) << "the kept tap jumped at the ledge";
    // The callback is cleared once used, so one tap cannot cause a second jump at the next
    // contact.
    EXPECT_FALSE(static_cast<bool>(ball->onEarlyJump));
}

TEST_F(ColorBallEscapeTest, AnEarlyTapExpiresAfterItsWindow) {
    int calls = 0;
    // Almost four units of falling lie between this start and the ledge, which outlasts the window
    // of the kept tap.
    ball->teleport({0, 3, 0});
    ball->startSimulation();
    ball->setEscapeBallistic();
    ball->setAirJump([&calls] { ++calls; });
    stepUntilContact(120);
    // Further steps in contact make sure the expired tap is not delivered late while the ball
    // rests.
    step(5);
    EXPECT_EQ(ball->getState(), State::EscapeContact);
    EXPECT_EQ(calls, 0);
}

TEST_F(ColorBallEscapeTest, SpeedIsCappedInEveryDirection) {
    // The cap of 15 is on the length of the vector, not on each axis: the diagonal case is about
    // 28.3 long although neither part exceeds 20.
    for (Vec2 v : {Vec2{0, 30}, Vec2{0, -30}, Vec2{-20, 20}}) {
        ball->teleport({-5, 0, 0});
        ball->startSimulation();
        ball->setEscapeBallistic();
        ball->mRB->setVelocity(v);
        // The ball's own step, without the physics engine's gravity after it.
        ball->ManagedFixedUpdate();
        EXPECT_NEAR(velocity().magnitude(), 15.0f, 1e-3f);
    }
}

TEST_F(ColorBallEscapeTest, AnyWallContactRefillsTheContactSteps) {
    // A plain solid wall on the left, not part of a level item.
    box({-1.2f, 0}, {0.4f, 20}, LayerModel::Obstacles);
    ball->teleport({0, 3, 0});
    ball->startSimulation();
    ball->setEscapeBallistic();
    ball->mRB->setVelocity({-10, 0});
    // The wall's face is at x = -1, no more than five steps away at 0.2 each. The remaining steps
    // show that touching it keeps the count full while the ball slides down.
    step(15);
    // Refilled after this step's update had used one.
    EXPECT_EQ(ball->escapeInContact, ball->inContactFrames);
    EXPECT_EQ(ball->getState(), State::EscapeContact);
}

} // namespace
