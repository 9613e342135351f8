/*
 * Checks Anim's easing arithmetic through direct calls, without running engine frames. An elapsed
 * time and a duration go in and a progress value comes out, which tables of cases and sampled
 * ranges hold to worked numbers. Progress is not always a steady climb from 0 to 1: springs pass 1
 * on the way, while Sine and BounceReturn end back at 0. The last test covers the slide
 * directions, their opposites and their unit vectors.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/Anim.h"

namespace {

using Modes = Anim::Modes;

TEST(AnimEasingTest, WorkedValues) {
    struct Case {
        const char* what;
        float time, maxTime;
        Modes mode;
        float expected;
    };
    // The expected values are worked by hand. Exp squares its input, so 0.5 gives 0.25; ExpSCurve
    // gives 2 * 0.25 * 0.25 = 0.125 at a quarter and the mirrored 1 - 0.125 = 0.875 at three
    // quarters. A duration of 0 must give 1, so that a tween without a length lands on its end.
    const std::vector<Case> cases = {
        {"no duration is full progress", 1, 0, Modes::Linear, 1},
        {"negative time clamps to 0", -3, 2, Modes::Linear, 0},
        {"past the end clamps to 1", 5, 2, Modes::EaseOut, 1},
        {"EaseIn midway", 0.5f, 1, Modes::EaseIn, 0.2f},
        {"EaseOut midway", 0.5f, 1, Modes::EaseOut, 0.8f},
        {"EaseInOut midway", 0.5f, 1, Modes::EaseInOut, 0.5f},
        {"Exp", 0.5f, 1, Modes::Exp, 0.25f},
        {"Sqrt", 0.25f, 1, Modes::Sqrt, 0.5f},
        {"None is linear", 0.3f, 1, Modes::None, 0.3f},
        {"an unknown mode is linear", 0.3f, 1, static_cast<Modes>(99), 0.3f},
        {"ExpSCurve lower half", 0.25f, 1, Modes::ExpSCurve, 0.125f},
        {"ExpSCurve upper half", 0.75f, 1, Modes::ExpSCurve, 0.875f},
        {"Sine peaks at a quarter", 0.25f, 1, Modes::Sine, 1},
        {"Sine ends at 0", 1, 1, Modes::Sine, 0},
        {"SineDecay ends at 0", 1, 1, Modes::SineDecay, 0},
        {"BounceReturn stalls", 0.45f, 1, Modes::BounceReturn, 0},
        {"BounceReturn holds from the slam", 0.575f, 1, Modes::BounceReturn, 1},
        {"BounceReturn still holds", 0.69f, 1, Modes::BounceReturn, 1},
        {"BounceReturn returns halfway", 0.85f, 1, Modes::BounceReturn, 0.5f},
        {"BounceReturn ends at 0", 1, 1, Modes::BounceReturn, 0},
        {"CustomCurve without a curve is linear", 0.4f, 1, Modes::CustomCurve, 0.4f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Anim::getPct(c.time, c.maxTime, c.mode), c.expected, 1e-5f) << c.what;
}

TEST(AnimEasingTest, ClampIsAStepAtTheEnd) {
    // No partial progress may leak out: 1.99 of 2 seconds still gives 0, and exactly 2 already
    // gives 1.
    for (float t : {0.0f, 0.5f, 1.99f})
        EXPECT_EQ(Anim::getPct(t, 2, Modes::Clamp), 0) << t;
    for (float t : {2.0f, 3.0f})
        EXPECT_EQ(Anim::getPct(t, 2, Modes::Clamp), 1) << t;
}

TEST(AnimEasingTest, SpringsStartAtZeroOvershootAndSettleAtOne) {
    for (Modes m : {Modes::Spring, Modes::SpringLoose, Modes::SpringTight}) {
        EXPECT_NEAR(Anim::getPct(0, 1, m), 0, 1e-5f);
        EXPECT_NEAR(Anim::getPct(1, 1, m), 1, 1e-5f);
        float peak = 0;
        // Samples the curve in hundredths, because the three springs peak at different points and
        // only the size of the overshoot matters here.
        for (int i = 0; i <= 100; ++i)
            peak = std::max(peak, Anim::getPct(i / 100.0f, 1, m));
        EXPECT_GT(peak, 1.05f);
    }
    EXPECT_GT(Anim::getPct(0.1f, 1, Modes::Spring), 1.0f);
    EXPECT_NEAR(Anim::getPct(0.16f, 1, Modes::Spring), 1.246f, 0.002f);
    // The peak lies near 0.16, so no neighbour may stand above it by more than the 0.001 allowed
    // for sampling.
    for (float p = 0.1f; p <= 0.22f; p += 0.01f)
        EXPECT_LE(Anim::getPct(p, 1, Modes::Spring), Anim::getPct(0.16f, 1, Modes::Spring) + 0.001f) << p;
}

TEST(AnimEasingTest, BounceReturnSlamsUpWithoutPassingOne) {
    // Covers the climb between the stall at 0.45 and the hold from 0.575, where an overshoot would
    // show.
    for (float p = 0.45f; p < 0.575f; p += 0.005f) {
        const float v = Anim::getPct(p, 1, Modes::BounceReturn);
        EXPECT_GE(v, -1e-5f) << p;
        EXPECT_LE(v, 1.0f) << p;
    }
}

TEST(AnimEasingTest, ReflectedClockRunsForwardThenBack) {
    struct Case {
        float time;
        float expected;
    };
    // With a duration of 1, even legs run forward and odd legs back: 1.25 is a quarter into the
    // second leg, so 0.75, and 3.9 is nearly through the fourth, so 0.1.
    for (const Case& c : std::vector<Case>{{2.5f, 0.5f}, {1.25f, 0.75f}, {0.25f, 0.25f}, {3.9f, 0.1f}})
        EXPECT_NEAR(Anim::getPctReflected(c.time, 1, Modes::Linear), c.expected, 1e-5f) << c.time;
}

TEST(AnimEasingTest, SlideDirectionsFlipAndPoint) {
    using D = Anim::SlideDir;
    struct Case {
        D dir, flipped;
        engine::Vec3 vector;
    };
    // Top and Up share a vector but flip to different names, Bottom and Down. Center and None are
    // their own opposites and do not move.
    const std::vector<Case> cases = {
        {D::Left, D::Right, {-1, 0, 0}},   {D::Right, D::Left, {1, 0, 0}}, {D::Up, D::Down, {0, 1, 0}},
        {D::Down, D::Up, {0, -1, 0}},      {D::Top, D::Bottom, {0, 1, 0}}, {D::Bottom, D::Top, {0, -1, 0}},
        {D::Center, D::Center, {0, 0, 0}}, {D::None, D::None, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Anim::flip(c.dir), c.flipped);
        EXPECT_EQ(Anim::toVector(c.dir), c.vector);
    }
}

} // namespace
