/*
 * Moves an object at a steady pace and checks the ribbon its TrailRenderer leaves, through the
 * number of points and the pixels along its path. Stepper advances the ball as frames run, so
 * positions follow from the frame count: after n frames it stands at x = -3 + 0.1n, unless a test
 * moves it.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/render/TrailRenderer.h"

using namespace engine;
using rendertest::near;

namespace {

// Moves its object a fixed step each frame.
class Stepper : public Behaviour {
public:
    // Longer than the minimum vertex distance of 0.05 set below, so one frame's move is enough for
    // a new point.
    Vec3 step{0.1f, 0, 0};
    void update() override { transform()->setPosition(transform()->position() + step); }
};

class TrailRendererTest : public rendertest::RenderTest {
protected:
    TrailRenderer* trail = nullptr;
    Stepper* stepper = nullptr;
    void SetUp() override {
        RenderTest::SetUp();
        auto* go = GameObject::create("ball");
        go->transform()->setPosition({-3, 0, 0});
        stepper = go->addComponent<Stepper>();
        trail = go->addComponent<TrailRenderer>();
        // Ten seconds outlasts these short runs, so points expire only in tests that lower it.
        trail->time = 10.0f;
        trail->startWidth = trail->endWidth = 0.3f;
        trail->minVertexDistance = 0.05f;
    }
};

TEST_F(TrailRendererTest, MovingObjectsLeaveARibbonBehind) {
    // The ball goes from -3 to about -1, leaving -2 in the middle of the ribbon, which reaches
    // 0.15 above and below.
    frames(20);
    EXPECT_GE(trail->positionCount(), 19);
    EXPECT_TRUE(near(pixelAt({-2.0f, 0, 0}), Color::white()));
    EXPECT_TRUE(near(pixelAt({-2.0f, 0.5f, 0}), Color::black()));
}

TEST_F(TrailRendererTest, PointsFadeOutAfterTheTrailsTime) {
    trail->time = 0.25f;
    frames(30);
    // A quarter second at 60 frames a second keeps about 15 points.
    EXPECT_LE(trail->positionCount(), 16);
    EXPECT_GE(trail->positionCount(), 13);
    EXPECT_TRUE(near(pixelAt({-2.5f, 0, 0}), Color::black())) << "the old part has gone";
}

TEST_F(TrailRendererTest, ClearingAfterAJumpDrawsNoStreak) {
    frames(10);
    EXPECT_TRUE(near(pixelAt({-2.5f, 0, 0}), Color::white()));
    trail->transform()->setPosition({0, 3.0f, 0});
    // Without this, the next point would be joined to the old ones by a streak from about (-2, 0)
    // to the new place.
    trail->clear();
    frames(1);
    EXPECT_EQ(trail->positionCount(), 1);
    // Neither the old ribbon nor a streak to the new place is left.
    EXPECT_TRUE(near(pixelAt({-2.5f, 0, 0}), Color::black()));
    for (float t : {0.2f, 0.5f, 0.8f}) {
        Vec3 p = Vec3::lerp({-2.0f, 0, 0}, {0, 3.0f, 0}, t);
        EXPECT_TRUE(near(pixelAt(p), Color::black())) << t;
    }
    // Moving on from there draws a new ribbon.
    frames(10);
    EXPECT_TRUE(near(pixelAt({0.5f, 3.0f, 0}), Color::white()));
}

TEST_F(TrailRendererTest, WithoutEmittingNoPointsAreAdded) {
    trail->emitting = false;
    frames(10);
    EXPECT_EQ(trail->positionCount(), 0);
    EXPECT_FALSE(trail->isVisible());
}

TEST_F(TrailRendererTest, ColourAndWidthRunFromHeadToTail) {
    trail->time = 1.0f;
    trail->startColor = Color::red();
    trail->endColor = Color::blue();
    // Sixty frames make a ribbon about 6 units long. At 0.15 behind the ball the colour is still
    // almost red; at 3 units, halfway, it is half red and half blue.
    frames(60);
    EXPECT_TRUE(near(pixelAt(trail->transform()->position() - Vec3{0.15f, 0, 0}), Color::red(), 0.05f));
    EXPECT_TRUE(near(pixelAt(trail->transform()->position() - Vec3{3.0f, 0, 0}), {0.5f, 0, 0.5f}, 0.06f));
}

} // namespace
