/*
 * Checks the smoothing function by its arithmetic and its limits: one step against the formula,
 * then a zero time step, overshoot, the speed cap and angles across 180 degrees. The velocity is
 * passed by reference and carried from step to step, so a caller has to keep it between calls.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "framework/SmoothDamp.h"

using engine::Vec2;

TEST(SmoothDampTest, OneStepFollowsTheDampedFormula) {
    // s 1, dt 0.1: w 2, a 0.2, e = 1 / (1 + 0.2 + 0.48 * 0.04 + 0.235 * 0.008).
    float v = 0.0f;
    const float out = SmoothDamp::step(0.0f, 1.0f, v, 1.0f, SmoothDamp::NoLimit, 0.1f);
    // The start is 1 short of the goal, so the spring term is 2 * -1 * 0.1 = -0.2. That gives 1 +
    // (-1 - 0.2) * e and the velocity 2 * 0.2 * e.
    const float e = 1.0f / 1.22108f;
    EXPECT_NEAR(out, 1.0f - 1.2f * e, 1e-5f);
    EXPECT_NEAR(v, 0.4f * e, 1e-5f);
}

TEST(SmoothDampTest, ZeroStepOnTheGoalLeavesAZeroVelocityNotNaN) {
    // A paused channel hands the smoothing a step of 0.
    float v = 3.0f;
    const float out = SmoothDamp::step(2.0f, 2.0f, v, 0.2f, SmoothDamp::NoLimit, 0.0f);
    EXPECT_EQ(out, 2.0f);
    EXPECT_EQ(v, 0.0f);

    Vec2 v2{1.0f, 1.0f};
    const Vec2 out2 = SmoothDamp::step(Vec2{1, 1}, Vec2{2, 2}, v2, 0.2f, SmoothDamp::NoLimit, 0.0f);
    EXPECT_TRUE(std::isfinite(out2.x) && std::isfinite(v2.x));
    EXPECT_EQ(out2, (Vec2{1, 1}));
}

TEST(SmoothDampTest, NeverPassesTheGoalAndStopsOnIt) {
    float x = 0.0f, v = 0.0f;
    for (int i = 0; i < 500; ++i) {
        x = SmoothDamp::step(x, 5.0f, v, 0.05f, SmoothDamp::NoLimit, 0.02f);
        ASSERT_LE(x, 5.0f);
    }
    EXPECT_FLOAT_EQ(x, 5.0f);
    EXPECT_NEAR(v, 0.0f, 1e-4f);
}

TEST(SmoothDampTest, SpeedLimitBoundsTheApproach) {
    float x = 0.0f, v = 0.0f;
    for (int i = 0; i < 50; ++i)
        x = SmoothDamp::step(x, 100.0f, v, 0.3f, 2.0f, 0.02f);
    // One second at no more than 2 units per second.
    EXPECT_LE(x, 2.0f + 1e-3f);
    EXPECT_GT(x, 1.0f);
}

TEST(SmoothDampTest, AngleTakesTheShortWayRound) {
    float v = 0.0f;
    // The goal -170 is the same direction as 190, 20 degrees ahead, so the result may pass 180
    // without wrapping.
    const float out = SmoothDamp::angle(170.0f, -170.0f, v, 0.1f, SmoothDamp::NoLimit, 0.02f);
    EXPECT_GT(out, 170.0f);
    EXPECT_LE(out, 190.0f);
}
