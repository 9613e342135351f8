// Walking over platforms: the ground probe (moving platforms too), buffered and air jumps, jumps at the
// top of the rise, bouncy walls, the gravity flip and speed boosts.
#include <cmath>

#include "ColorBallFixture.h"
#include "obstacles/ObstacleAnimMove.h"

using namespace balltest;

namespace {

// Each test starts with the ball walking right over a wide floor, its jumps reported to mode.
// Ground contact is not established yet at that moment, so tests that need the ball standing call
// land() first.
class ColorBallWalkingTest : public BallTest {
protected:
    void SetUp() override {
        BallTest::SetUp();
        floor = box({0, -1.0f}, {200, 0.2f}); // top at -0.9
        ball->teleport({0, -0.6f, 0});
        ball->tapState = State::Walking;
        ball->startWalking(true, mode);
    }

    // Walks until the ball stands on the floor.
    void land() {
        for (int i = 0; i < 60 && !ball->getWalkingOnGround(); ++i)
            step(1);
        ASSERT_TRUE(ball->getWalkingOnGround());
        // The probe reports ground even for a ball 0.01 above the surface, so a few more steps let
        // the ball come to rest before its position is compared.
        step(5);
    }

    engine::GameObject* floor = nullptr;
};

TEST_F(ColorBallWalkingTest, WalksAtItsSpeedAndJumpsFromTheGround) {
    land();
    EXPECT_FLOAT_EQ(velocity().x, 5.0f);
    EXPECT_TRUE(ball->walkingCanJump);
    EXPECT_NEAR(position().y, -0.9f + ball->getSize(), 0.02f);

    ASSERT_TRUE(ball->addForce());
    // No step runs between the jump and these checks, so gravity has taken nothing off the 10 yet,
    // and addForce() itself must have cleared the ground flag.
    EXPECT_FLOAT_EQ(velocity().y, 10.0f);
    EXPECT_FALSE(ball->getWalkingOnGround());
    EXPECT_EQ(mode->jumps, 0) << "the delegate hears only of jumps the ball makes by itself";
    EXPECT_FALSE(ball->addForce()) << "no second jump in the air";
    EXPECT_EQ(ball->walkingJumpFrames, 3);
}

// A refused tap waits 3 frames. A block of 1 or 2 steps ends within that wait and the ball then
// jumps by itself; a block of 3 leaves the tap no frame to fire in.
TEST_F(ColorBallWalkingTest, ABlockedTapFiresWhenTheBlockEndsWithinTheBuffer) {
    struct Case {
        int block;
        bool jumps;
    };
    for (const Case& c : {Case{1, true}, Case{2, true}, Case{3, false}}) {
        SCOPED_TRACE(c.block);
        ball->teleport({0, -0.6f, 0});
        ball->startWalking(true, mode);
        land();
        mode->jumps = 0;
        ball->walkingBlockJump = c.block;
        // The ball stands on the ground, where a tap would jump at once; the block and this flag
        // are set by hand to have it refused.
        ball->walkingCanJump = false;
        EXPECT_FALSE(ball->addForce());
        step(3);
        EXPECT_EQ(mode->jumps, c.jumps ? 1 : 0);
        EXPECT_EQ(velocity().y > 5.0f, c.jumps);
    }
}

// With air jumps on, a jump blocks the next one for four steps, and the fifth step gives it back
// without a landing.
TEST_F(ColorBallWalkingTest, AirJumpsComeBackAfterEveryBlock) {
    land();
    ball->setWalkingAirJump(true);
    ASSERT_TRUE(ball->addForce());
    for (int i = 0; i < 4; ++i) {
        step(1);
        EXPECT_FALSE(ball->walkingCanJump) << "blocked step " << i;
    }
    step(1);
    EXPECT_TRUE(ball->walkingCanJump);
    EXPECT_FALSE(ball->getWalkingOnGround());
    EXPECT_TRUE(ball->addForce()) << "a jump in the air";
}

TEST_F(ColorBallWalkingTest, AJumpOnFallFiresAtTheTopOfTheRise) {
    land();
    ASSERT_TRUE(ball->addForce());
    ball->addForceOnFall();
    EXPECT_TRUE(ball->walkingAirJumpOnFall);
    ball->mRB->setVelocity({2.0f, velocity().y}); // knocked sideways
    // With the walking speed disabled the sideways 2 is left alone, so the 5 found at the end was
    // put back by the jump.
    ball->disableWalkSpeed();
    int steps = 0;
    while (mode->jumps == 0 && steps < 60) {
        step(1);
        ++steps;
    }
    ASSERT_EQ(mode->jumps, 1);
    EXPECT_GT(steps, 10) << "not before the top";
    EXPECT_GT(velocity().y, 8.0f);
    EXPECT_FLOAT_EQ(velocity().x, 5.0f) << "the walking speed is given back";
    EXPECT_FALSE(ball->walkingAirJumpOnFall);

    // Outside walking the arming does nothing.
    ball->setResting();
    ball->walkingAirJumpOnFall = false;
    ball->addForceOnFall();
    EXPECT_FALSE(ball->walkingAirJumpOnFall);
}

TEST_F(ColorBallWalkingTest, TopOfTheRiseResetsTheWalkingSpeed) {
    land();
    ASSERT_TRUE(ball->addForce());
    ball->addForceOnFall();
    ball->disableWalkSpeed();
    // High in the air, already at the top, knocked to a crawl.
    ball->mRB->setPosition({0, 3});
    ball->mRB->setVelocity({1.0f, 0.0f});
    // The first jump has left a block behind, which would hold back the one under test.
    ball->walkingBlockJump = 0;
    ball->ManagedFixedUpdate();
    EXPECT_EQ(mode->jumps, 1);
    EXPECT_FLOAT_EQ(velocity().x, 5.0f);
    EXPECT_FLOAT_EQ(velocity().y, 10.0f);
}

// The probe's verdict on a platform under a ball just above it.
TEST_F(ColorBallWalkingTest, MovingPlatformsCountByTheirSpeed) {
    struct Case {
        const char* name;
        float platformVy, ballVy;
        bool ground;
    };
    // On a rising platform the ball stands only if it moves at the platform's speed: with the
    // platform at 2, a ball at 2 counts and balls at 0 and 3 do not. On a sinking one the speeds
    // may differ as long as the ball falls too: at -2, a ball at -1 counts and one at 0 does not.
    const Case cases[] = {
        {"still platform", 0.0f, 0.0f, true},
        {"rising platform, ball standing still", 2.0f, 0.0f, false},
        {"rising platform, ball rising with it", 2.0f, 2.0f, true},
        {"rising platform, ball rising faster", 2.0f, 3.0f, false},
        {"sinking platform, ball falling too", -2.0f, -1.0f, true},
        {"sinking platform, ball still", -2.0f, 0.0f, false},
    };
    engine::destroyImmediate(floor);
    engine::GameObject* platform = box({0, 3.0f}, {4, 0.2f}); // top at 3.1
    auto* mover = platform->addComponent<ObstacleAnimMove>();
    // The move animation holds the platform where it stands; only its velocity matters here.
    mover->animMin = mover->animMax = {0, 3.0f, 0};
    mover->reset();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mover->velocity = {0, c.platformVy, 0};
        ball->mRB->setPosition({0, 3.1f + ball->getSize() + 0.01f});
        ball->mRB->setVelocity({5, c.ballVy});
        // Starts from the opposite of the expected answer, so a probe that leaves the flag alone
        // fails the case.
        ball->walkingOnGround = !c.ground;
        ball->ManagedFixedUpdate();
        EXPECT_EQ(ball->getWalkingOnGround(), c.ground);
    }
}

// A real platform carried by a kinematic body: the ball rides it and can still jump off it.
TEST_F(ColorBallWalkingTest, RidesMovingPlatformsAndJumpsOffThem) {
    for (float platformVy : {-1.0f, 1.0f}) {
        SCOPED_TRACE(platformVy);
        engine::GameObject* platform = box({0, 0.0f}, {200, 0.2f}); // top at 0.1
        auto* body = platform->addComponent<engine::Rigidbody2D>();
        body->setBodyType(engine::RigidbodyType2D::Kinematic);
        body->setVelocity({0, platformVy});
        auto* mover = platform->addComponent<ObstacleAnimMove>();
        mover->animMin = mover->animMax = {0, 0, 0};
        mover->reset();
        // The body's velocity carries the platform, while this one is what the probe compares with
        // the ball, so the two have to agree.
        mover->velocity = {0, platformVy, 0};
        ball->teleport({0, 0.4f, 0});
        ball->startWalking(true, mode);
        int grounded = 0;
        for (int i = 0; i < 40; ++i) {
            step(1);
            if (ball->getWalkingOnGround())
                ++grounded;
        }
        EXPECT_NEAR(position().y - body->position().y, 0.1f + ball->getSize(), 0.03f)
            << "riding the platform";
        EXPECT_GT(grounded, 20);
        EXPECT_TRUE(ball->walkingCanJump);
        ASSERT_TRUE(ball->addForce());
        EXPECT_FLOAT_EQ(velocity().y, 10.0f);
        engine::destroyImmediate(platform);
    }
}

TEST_F(ColorBallWalkingTest, BouncyWallsTurnTheWalkAround) {
    struct Case {
        float bounciness;
        bool turns;
    };
    for (const Case& c : {Case{0.0f, false}, Case{0.5f, true}}) {
        SCOPED_TRACE(c.bounciness);
        engine::GameObject* wall = box({1.5f, 0}, {0.2f, 4}, LayerModel::Obstacles, c.bounciness);
        ball->teleport({0, -0.6f, 0});
        ball->startWalking(true, mode);
        step(40);
        EXPECT_EQ(ball->walkingRight, !c.turns);
        if (c.turns) {
            EXPECT_FLOAT_EQ(velocity().x, -5.0f);
        } else {
            EXPECT_NEAR(position().x, 1.4f - ball->getSize(), 0.02f) << "pressed against the wall";
            EXPECT_NEAR(ball->mRB->angularVelocity(), 0.0f, 1.0f)
                << "a ball that does not move sideways does not spin";
        }
        engine::destroyImmediate(wall);
    }
}

// The ball rolls without slipping, so one turn takes circumference / speed seconds. For a size of
// 0.25 that would be 1.571 / 5 = 0.314 s, or about 1146 degrees a second, negative for a roll to
// the right.
TEST_F(ColorBallWalkingTest, SpinFollowsTheWalkingSpeed) {
    land();
    const float circumference = 2.0f * engine::Mathf::PI * ball->getSize();
    EXPECT_NEAR(ball->spinCycle, circumference / 5.0f, 0.01f);
    EXPECT_NEAR(ball->mRB->angularVelocity(), -360.0f / (circumference / 5.0f), 20.0f);
}

TEST_F(ColorBallWalkingTest, FlippedGravityWalksOnTheCeiling) {
    land();
    box({0, 1.5f}, {200, 0.2f}); // bottom at 1.4
    ball->setWalkingGravityFlip(true, true);
    // The flip takes the jump away at once, although the ball was standing a moment ago, and it
    // comes back only after the ceiling is reached.
    EXPECT_FALSE(ball->walkingCanJump);
    EXPECT_EQ(velocity().y, 0.0f);
    int steps = 0;
    while (!ball->getWalkingOnGround() && steps < 100) {
        step(1);
        ++steps;
        if (!ball->getWalkingOnGround()) {
            ASSERT_FALSE(ball->walkingCanJump);
        }
    }
    ASSERT_TRUE(ball->getWalkingOnGround()) << "the ceiling is the ground now";
    step(2);
    EXPECT_TRUE(ball->walkingCanJump);
    EXPECT_NEAR(position().y, 1.4f - ball->getSize(), 0.02f);
    ASSERT_TRUE(ball->addForce());
    EXPECT_FLOAT_EQ(velocity().y, -10.0f) << "the jump points away from the ceiling";
}

TEST_F(ColorBallWalkingTest, BoostIsImposedFromTheNextGroundContactAndDecays) {
    land();
    ASSERT_TRUE(ball->addForce());
    step(2);
    // Set in mid-air on purpose: walkSpeedCur follows the boost straight away, while the body's
    // own speed waits for the ground.
    ball->setWalkSpeedBoost(10.0f, 1.0f, Anim::Modes::Linear);
    step(5);
    EXPECT_FLOAT_EQ(velocity().x, 5.0f) << "in the air the speed keeps its magnitude";
    EXPECT_GT(ball->walkSpeedCur, 5.0f);
    for (int i = 0; i < 60 && !ball->getWalkingOnGround(); ++i)
        step(1);
    step(1);
    EXPECT_FLOAT_EQ(velocity().x, ball->walkSpeedCur);
    // The boost must still be running here, or the comparison above would hold at the plain 5 as
    // well.
    EXPECT_GT(ball->walkSpeedCur, 5.0f);
    step(60);
    EXPECT_FLOAT_EQ(ball->walkSpeedCur, 5.0f);
    EXPECT_FLOAT_EQ(velocity().x, 5.0f);
}

TEST_F(ColorBallWalkingTest, BoostDecayCanFollowADesignerCurve) {
    land();
    // Held at full boost for the whole time, then back to the walking speed.
    ball->setWalkSpeedBoost(9.0f, 0.5f, Anim::Modes::CustomCurve, engine::AnimationCurve::constant(0, 2, 1));
    step(10);
    EXPECT_FLOAT_EQ(ball->walkSpeedCur, 9.0f);
    EXPECT_FLOAT_EQ(velocity().x, 9.0f);
    step(20);
    EXPECT_FLOAT_EQ(ball->walkSpeedCur, 5.0f);
}

TEST_F(ColorBallWalkingTest, SameDirectionChangesNothing) {
    land();
    // A speed of 2 shows whether the call touches the velocity: setting the present direction
    // again must not bring back 5, while a real turn gives the full -5 and not -2.
    ball->mRB->setVelocity({2, 0});
    ball->setWalkingDirection(true);
    EXPECT_EQ(velocity().x, 2.0f);
    ball->setWalkingDirection(false);
    EXPECT_EQ(velocity().x, -5.0f);
}

TEST_F(ColorBallWalkingTest, GravityCanBeSwitchedOffForATime) {
    land();
    ASSERT_TRUE(ball->addForce());
    // The 0.1 covers the next 3 steps and is over within the 5 after them.
    ball->disableGravity(0.1f);
    step(3);
    EXPECT_FLOAT_EQ(velocity().y, 10.0f);
    step(5);
    EXPECT_LT(velocity().y, 10.0f);
}

} // namespace
