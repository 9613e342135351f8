/*
 * Checks applyEase in two ways: a sweep over the Ease values for the shared end points and
 * clamping, then a table of single points for the individual curves.
 */
#include <gtest/gtest.h>

#include "engine/anim/Ease.h"

using namespace engine;

namespace {

TEST(EaseTest, EveryShapeRunsFromZeroToOne) {
    // Walks the enum by number, so the shapes must stay contiguous between these two; one placed
    // outside the range goes unchecked.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_NEAR(applyEase(static_cast<Ease>(e), 0.0f), 0.0f, 1e-5f) << "ease " << e;
        EXPECT_NEAR(applyEase(static_cast<Ease>(e), 1.0f), 1.0f, 1e-5f) << "ease " << e;
        EXPECT_NEAR(applyEase(static_cast<Ease>(e), 5.0f), 1.0f, 1e-5f) << "ease " << e << " clamps";
    }
}

TEST(EaseTest, ShapesHaveTheirKnownValues) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // InOutQuad at 0.25, for example, is 2 x 0.25 x 0.25 = 0.125. InBack goes below 0 before it
    // rises.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},      {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.5f, 0.5f},     {Ease::OutSine, 0.5f, 0.7071068f},
        {Ease::InOutSine, 0.5f, 0.5f},      {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InBack, 0.5f, -0.0876975f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(applyEase(c.ease, c.t), c.expected, 1e-5f) << "ease " << static_cast<int>(c.ease);
    EXPECT_GT(applyEase(Ease::OutBack, 0.7f), 1.0f) << "back overshoots";
    EXPECT_GT(applyEase(Ease::OutElastic, 0.1f), 1.0f) << "elastic overshoots";
}

} // namespace
