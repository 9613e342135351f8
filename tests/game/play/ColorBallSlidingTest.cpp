// Sliding at constant speed: dead zones, the swept bounce test off bricks, items and coloured parts,
// forced bounces, noise and speed steps; cruising.
#include <cmath>

#include "ColorBallFixture.h"
#include "obstacles/ObstacleForcedBounce.h"

using namespace balltest;
using engine::Mathf::Deg2Rad;

namespace {

// The dead zone edges as unit vectors: a direction too close to horizontal is moved out to 10
// degrees from it, one too close to vertical to 8 degrees from it. The expected velocities below
// are built from these.
const float kSin10 = std::sin(10.0f * Deg2Rad), kCos10 = std::cos(10.0f * Deg2Rad);
const float kSin8 = std::sin(8.0f * Deg2Rad), kCos8 = std::cos(8.0f * Deg2Rad);
// Up and to the right at 60 degrees, clear of both dead zones.
const Vec2 kUpRight{0.5f, 0.8660254f};

// Starts each test with a blue ball already in the simulation. Bricks made by brick() report to
// the shared probe, whose log gives the tests the order and number of contacts.
class ColorBallSlidingTest : public BallTest {
protected:
    void SetUp() override {
        BallTest::SetUp();
        // The probe has to exist before the first brick, because brick() hands it over as the
        // delegate.
        probe = engine::GameObject::create("probe")->addComponent<BrickProbe>();
        // The colour tests rely on blue: a part or item of this colour lets the ball pass.
        ball->setColor(ColorModel::Preset::Blue);
        ball->startSimulation();
    }

    // The name shows up in the probe's log, as in "brick:b1"; a boundary brick is logged as
    // "boundary:b1" instead. The caller destroys the brick if more cases follow in the same test.
    LevelItemBrick* brick(const char* name, Vec2 center, Vec2 size, bool boundary = false,
                          bool shielded = false) {
        LevelItemBrick* b = itemBox<LevelItemBrick>(center, size);
        b->gameObject()->setName(name);
        b->isBoundary = boundary;
        b->isShieldedBrick = shielded;
        b->gameDelegate = probe;
        return b;
    }

    // Slides up-right from the origin for n steps.
    void slide(int n, float speed = 8.0f) {
        ball->slideSpeed = speed;
        ball->slideTo(kUpRight);
        step(n);
    }

    BrickProbe* probe = nullptr;
};

TEST_F(ColorBallSlidingTest, DeadZonesPushDirectionsOffTheAxes) {
    struct Case {
        const char* name;
        Vec2 v;
        // The wall's side decides which way a vertical direction is pushed: a wall on the right
        // sends it left and the other way round.
        float wallX; // 0: no wall
        Vec2 expected;
    };
    // The push keeps the side the direction already leans to. {6, -0.1} is about 1 degree below
    // the horizontal, so it ends at 10 degrees below, not above. Its speed of about 6 also returns
    // to 8.
    const Case cases[] = {
        {"right", {8, 0}, 0, {kCos10, kSin10}},
        {"left, zero counts as up", {-8, 0}, 0, {-kCos10, kSin10}},
        {"slightly down", {6, -0.1f}, 0, {kCos10, -kSin10}},
        {"up, nothing near", {0, 8}, 0, {kSin8, kCos8}},
        {"up, wall on the right", {0, 8}, 0.34f, {-kSin8, kCos8}},
        {"down, wall on the left", {0, -8}, -0.34f, {kSin8, -kCos8}},
        {"clear of both zones", {4, 6.9282f}, 0, {0.5f, 0.8660254f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* wall =
            c.wallX != 0.0f ? box({c.wallX, 0}, {0.1f, 4}, LayerModel::Boundary) : nullptr;
        ball->teleport({0, 0, 0});
        ball->startSimulation();
        ball->slideTo(c.v.normalized());
        // Set after slideTo, because the update steers from the body's current velocity and not
        // from the direction given to slideTo.
        ball->mRB->setVelocity(c.v);
        // Called directly instead of through step(), so no physics step comes between the rule and
        // the velocity read back.
        ball->ManagedFixedUpdate();
        EXPECT_NEAR(velocity().x, 8.0f * c.expected.x, 1e-3f);
        EXPECT_NEAR(velocity().y, 8.0f * c.expected.y, 1e-3f);
        if (wall)
            engine::destroyImmediate(wall);
    }
}

TEST_F(ColorBallSlidingTest, StandingStillStartsAlongTheSlideDirection) {
    ball->slideTo({0.6f, 0.8f});
    ball->mRB->setVelocity({0, 0});
    ball->ManagedFixedUpdate();
    EXPECT_NEAR(velocity().x, 4.8f, 1e-4f);
    EXPECT_NEAR(velocity().y, 6.4f, 1e-4f);
}

TEST_F(ColorBallSlidingTest, BricksCrossedInOneSweep) {
    struct Case {
        const char* name;
        bool invincible, firstBoundary, firstShielded;
        std::vector<std::string> log;
        bool reflected;
    };
    // The log follows the order along the path. The second brick is reported in every case, even
    // when the first has already turned the ball round.
    const Case cases[] = {
        {"the first reflects, the second is only told", false, false, false, {"brick:b1", "brick:b2"}, true},
        {"an invincible ball breaks through both", true, false, false, {"brick:b1", "brick:b2"}, false},
        {"an invincible ball reflects off a shield", true, false, true, {"brick:b1", "brick:b2"}, true},
        {"an invincible ball reflects off a wall", true, true, false, {"boundary:b1", "brick:b2"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelItemBrick* b1 = brick("b1", {0.6f, 1.0f}, {3, 0.04f}, c.firstBoundary, c.firstShielded);
        LevelItemBrick* b2 = brick("b2", {0.6f, 1.12f}, {3, 0.04f});
        // The probe outlives the cases, so the last case's entries must go first.
        probe->log.clear();
        ball->teleport({0, 0, 0});
        ball->startSimulation();
        // 100 seconds far outlast the six steps of 0.02 s, so invincibility cannot run out before
        // the bricks are met.
        ball->setInvincible(c.invincible ? 100.0f : 0.0f);
        slide(6, 30.0f); // 0.6 a step: both bricks fall in one sweep
        EXPECT_EQ(probe->log, c.log);
        // The ball starts upwards, so a downward velocity means it was reflected. The speed must
        // be the same either way.
        EXPECT_EQ(velocity().y < 0.0f, c.reflected);
        EXPECT_NEAR(velocity().magnitude(), 30.0f, 1e-3f);
        engine::destroyImmediate(b1->gameObject());
        engine::destroyImmediate(b2->gameObject());
    }
}

TEST_F(ColorBallSlidingTest, ABrickMetInConsecutiveSweepsIsToldOnce) {
    // The brick is 1 high and the ball rises about 0.139 a step (8 * 0.02 * 0.866), so it is
    // inside the brick for more than seven sweeps. The start offsets of half a step and a whole
    // step move the first contact between the two steps of a frame.
    struct Case {
        float frameDelta, startY;
    };
    // With two steps a frame, the first contact falls in either step depending on the start.
    const Case cases[] = {{kStep, 0.0f}, {2 * kStep, 0.0f}, {2 * kStep, -0.14f}, {2 * kStep, -0.07f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameDelta << " from " << c.startY);
        const float frameDelta = c.frameDelta;
        LevelItemBrick* b1 = brick("b1", {0.5f, 1.0f}, {3, 1.0f});
        probe->log.clear();
        ball->teleport({0, c.startY, 0});
        ball->startSimulation();
        // Without this the ball would reflect off the brick and never cross it.
        ball->setInvincible(100.0f);
        ball->slideTo(kUpRight);
        // Two physics steps in one frame must not report one contact twice.
        for (int i = 0; i < 25; ++i)
            engine::Application::frame(frameDelta);
        EXPECT_GT(position().y, 2.0f) << "the ball went through";
        EXPECT_EQ(probe->log, (std::vector<std::string>{"brick:b1"}));
        engine::destroyImmediate(b1->gameObject());
    }
}

// The part's axis replaces the mirrored direction, and the brick just behind it is still told but
// does not turn the ball. Straight down lies in the vertical dead zone, so the result is 8 degrees
// off it.
TEST_F(ColorBallSlidingTest, ForcedBounceKeepsTheSpeedAndBlocksOtherReflections) {
    engine::GameObject* part = box({0.5f, 1.0f}, {3, 0.04f}, LayerModel::Obstacles, 0.0f, true);
    part->addComponent<ObstacleForcedBounce>()->bounceAxis = ObstacleForcedBounce::Axis::Down;
    brick("b1", {0.6f, 1.1f}, {3, 0.04f});
    slide(6, 30.0f);
    EXPECT_EQ(probe->log, (std::vector<std::string>{"brick:b1"}));
    EXPECT_NEAR(velocity().x, 30.0f * kSin8, 1e-2f) << "straight down, pushed out of the vertical dead zone";
    EXPECT_NEAR(velocity().y, -30.0f * kCos8, 1e-2f);
}

TEST_F(ColorBallSlidingTest, ColouredPartsReflectUnlessOfTheBallsColour) {
    struct Case {
        ColorModel::Preset part;
        bool reflected;
    };
    for (const Case& c : {Case{ColorModel::Preset::Gold, true}, Case{ColorModel::Preset::Blue, false}}) {
        ColorObstacle* ob = colorBox({0.5f, 1.0f}, {3, 0.04f}, c.part);
        ball->teleport({0, 0, 0});
        ball->startSimulation();
        // 15 steps climb about 2.08, well past the part at height 1, so a ball that was let
        // through is still going up.
        slide(15);
        EXPECT_EQ(velocity().y < 0.0f, c.reflected) << static_cast<int>(c.part);
        engine::destroyImmediate(ob->gameObject());
    }
}

TEST_F(ColorBallSlidingTest, AnItemOfTheBallsForcedColourLetsItThrough) {
    struct Case {
        ColorModel::Preset forced;
        bool reflected;
    };
    for (const Case& c : {Case{ColorModel::Preset::Pink, true}, Case{ColorModel::Preset::Blue, false}}) {
        LevelItem* item = itemBox({0.5f, 1.0f}, {3, 0.04f});
        // The item's forced colour is compared with the ball's just as a coloured part's is: pink
        // reflects the blue ball, blue does not.
        item->endlessForceSwitch = c.forced;
        ball->teleport({0, 0, 0});
        ball->startSimulation();
        slide(15);
        EXPECT_EQ(velocity().y < 0.0f, c.reflected) << static_cast<int>(c.forced);
        engine::destroyImmediate(item->gameObject());
    }
}

// With squared bounces a corner acts like a flat side: one component of (4, 6.9282) changes sign
// and both keep their size. Without them the normal is slanted and mixes the two.
TEST_F(ColorBallSlidingTest, CornerHitsReflectOffTheBoxAxis) {
    for (bool squared : {true, false}) {
        SCOPED_TRACE(squared);
        // The path passes just left of the box's lower left corner at (0.7, 1.0).
        LevelItemBrick* b = brick("corner", {1.2f, 1.5f}, {1, 1}, true);
        ball->teleport({0, 0, 0});
        ball->startSimulation();
        ball->forceSquaredSlideBounces = squared;
        slide(15);
        const Vec2 v = velocity();
        const bool axisReflection =
            std::fabs(std::fabs(v.x) - 4.0f) < 1e-3f || std::fabs(std::fabs(v.y) - 6.9282f) < 1e-3f;
        // A ball that missed the box would also keep |x| = 4 and pass for an axis reflection, so
        // the hit itself has to be proved.
        EXPECT_FALSE(probe->log.empty());
        EXPECT_EQ(axisReflection, squared) << v.x << ", " << v.y;
        probe->log.clear();
        engine::destroyImmediate(b->gameObject());
    }
}

TEST_F(ColorBallSlidingTest, ReflectionsTakeNoiseOnlyLongAfterThePaddle) {
    for (bool noisy : {false, true}) {
        SCOPED_TRACE(noisy);
        LevelItemBrick* wall = brick("wall", {0.5f, 1.0f}, {3, 0.04f}, true);
        ball->teleport({0, 0, 0});
        ball->startSimulation();
        ball->slideTo(kUpRight);
        // Set after teleport, which puts the noise time back to zero.
        ball->slideNoiseTime = noisy ? 10.0f : 0.0f;
        step(15);
        ASSERT_LT(velocity().y, 0.0f);
        EXPECT_NEAR(velocity().magnitude(), 8.0f, 1e-3f);
        // A flat wall leaves x at 4 exactly. Noise turns the velocity without changing its length,
        // so x moves away from 4 while the speed stays 8.
        EXPECT_EQ(std::fabs(velocity().x - 4.0f) > 1e-4f, noisy) << velocity().x;
        engine::destroyImmediate(wall->gameObject());
    }
    ball->resetSlideNoise();
    EXPECT_EQ(ball->slideNoiseTime, 0.0f);
}

TEST_F(ColorBallSlidingTest, SpeedStepsGoThroughTheSpeedDelegate) {
    ball->setSlideSpeedStep(1, 5.0f, false);
    EXPECT_EQ(ball->slideSpeedStep, 1);
    EXPECT_EQ(ball->slideSpeed, 8.0f) << "without a delegate only the step changes";

    ball->ballSpeedDelegate = mode;
    // Step 7 is beyond the delegate's last step and is limited to 2, whose speed is 12.
    ball->setSlideSpeedStep(7, 0.1f, false);
    EXPECT_EQ(ball->slideSpeedStep, 2);
    EXPECT_EQ(ball->slideSpeed, 12.0f);
    EXPECT_FLOAT_EQ(ball->speedResetTime, 0.1f);

    ball->slideTo(kUpRight);
    // Six steps are 0.12 s, just past the reset time of 0.1 s, so the ball is back at step 0 and
    // its speed of 8.
    step(6);
    EXPECT_EQ(ball->slideSpeedStep, 0);
    EXPECT_EQ(ball->slideSpeed, 8.0f);
    EXPECT_NEAR(velocity().magnitude(), 8.0f, 1e-3f);
}

TEST_F(ColorBallSlidingTest, RaisedSpeedEasesBackThenTakesStepZero) {
    ball->ballSpeedDelegate = mode;
    mode->stepSpeeds[0] = 6.0f;
    // Eases from 14 to 8 over 2 s, which is 100 steps: 11 after 50 steps and about 8.06 after 99.
    // Step 101 is past the end, where the delegate's step 0 speed takes over.
    ball->setSlideSpeedUp(8.0f, 14.0f, 2.0f, Anim::Modes::Linear, true);
    EXPECT_EQ(ball->slideSpeed, 14.0f);
    ball->slideTo(kUpRight);
    step(50);
    EXPECT_NEAR(ball->slideSpeed, 11.0f, 0.05f);
    step(49);
    EXPECT_NEAR(ball->slideSpeed, 8.0f, 0.1f);
    step(2);
    EXPECT_EQ(ball->slideSpeed, 6.0f) << "the delegate's step 0 speed, not the eased-to 8";

    // 0.5 s are 25 steps: the lowered speed still holds after 20 and is gone after 26.
    ball->setSlideSpeedDown(4.0f, 0.5f);
    step(20);
    EXPECT_EQ(ball->slideSpeed, 4.0f);
    step(6);
    EXPECT_EQ(ball->slideSpeed, 6.0f);
}

// The heading is exactly horizontal, which sliding would push to 10 degrees, and a brick stands in
// the way at x = 3. Cruising keeps the heading and covers about 6 units in 60 steps, without the
// brick being told.
TEST_F(ColorBallSlidingTest, CruiseHoldsSpeedWithoutZonesOrBounces) {
    brick("b1", {3, 0}, {0.04f, 3});
    ball->slideSpeed = 5.0f;
    ball->cruiseTo({1, 0});
    EXPECT_EQ(ball->getState(), State::Cruise);
    // A wrong speed on purpose, to show that cruising brings it back to slideSpeed.
    ball->mRB->setVelocity({2, 0});
    step(60);
    EXPECT_NEAR(velocity().x, 5.0f, 1e-4f);
    EXPECT_NEAR(velocity().y, 0.0f, 1e-5f);
    EXPECT_GT(position().x, 4.0f);
    EXPECT_TRUE(probe->log.empty());
}

} // namespace
