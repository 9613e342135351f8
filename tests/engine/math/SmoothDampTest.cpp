/*
 * Checks that damped smoothing settles on its goal without passing it, and that a step of zero
 * length leaves a finite velocity.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

using namespace engine;

TEST(SmoothDampTest, ApproachesWithoutOvershootAndRestsOnArrival) {
    float v = 0.0f, x = 0.0f;
    for (int i = 0; i < 200; ++i) {
        // The velocity is carried from call to call; 200 steps of 1/60 s give about 3.3 s, eleven
        // times the smoothing time.
        x = Mathf::smoothDamp(x, 1.0f, v, 0.3f, 1.0f / 60.0f);
        ASSERT_LE(x, 1.0f);
    }
    EXPECT_NEAR(x, 1.0f, 1e-3f);
}

TEST(SmoothDampTest, AnEmptyStepOnTheGoalLeavesAFiniteVelocity) {
    float v = 0.0f;
    // Both the distance and the time step are zero here, and a velocity taken as their quotient
    // would be NaN and spoil later steps.
    float x = Mathf::smoothDamp(1.0f, 1.0f, v, 0.3f, 0.0f);
    EXPECT_EQ(x, 1.0f);
    EXPECT_TRUE(std::isfinite(v));
    Vec2 v2;
    Vec2::smoothDamp({1, 1}, {1, 1}, v2, 0.3f, Mathf::Infinity, 0.0f);
    EXPECT_TRUE(std::isfinite(v2.x) && std::isfinite(v2.y));
    Vec3 v3;
    Vec3::smoothDamp({1, 1, 1}, {1, 1, 1}, v3, 0.3f, Mathf::Infinity, 0.0f);
    EXPECT_TRUE(std::isfinite(v3.x) && std::isfinite(v3.y) && std::isfinite(v3.z));
}
