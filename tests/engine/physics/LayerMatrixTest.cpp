/*
 * Checks how Physics2D's layer matrix decides which pairs of layers interact, and how its global
 * settings are changed and reset. The matrix and settings are shared state, so a test that needs
 * the defaults back restarts the engine. Results are read from a dropped ball's height, from the
 * getters, or from the messages a Recorder logs during steps.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/core/Application.h"

using namespace engine;
using physicstest::PhysicsTest;
using physicstest::Recorder;

namespace {

class LayerMatrixTest : public PhysicsTest {
protected:
    // A ball on layer 8 dropped onto a ground on layer 9, for a second.
    float dropBall() {
        // The ground's top face is at y = 0, so a ball of radius 0.25 that lands stays above 0.
        // One that passes through falls about 5 units in the second, to about y = -4.
        GameObject* ground = makeBox("ground", {0, -0.5f}, {10, 1});
        ground->setLayer(9);
        GameObject* ball = makeBall("ball", {0, 1});
        ball->setLayer(8);
        step(50);
        return ball->transform()->position().y;
    }
};

TEST_F(LayerMatrixTest, LayersCollideUnlessTheMatrixSaysOtherwise) {
    EXPECT_GT(dropBall(), 0.0f);
    Application::shutdown();
    Application::init({});
    // This must follow the restart, because shutdown clears ignored pairs.
    Physics2D::ignoreLayerCollision(8, 9);
    EXPECT_LT(dropBall(), -1.0f);
}

TEST_F(LayerMatrixTest, MatrixIsSymmetricAndCoversAll32Layers) {
    Physics2D::ignoreLayerCollision(31, 0);
    EXPECT_TRUE(Physics2D::getIgnoreLayerCollision(0, 31));
    EXPECT_TRUE(Physics2D::getIgnoreLayerCollision(31, 0));
    EXPECT_EQ(Physics2D::getLayerCollisionMask(31), ~1u);
    EXPECT_EQ(Physics2D::getLayerCollisionMask(0), ~(1u << 31));
    // Writing a mask replaces the whole row of layer 5 and mirrors it into the other rows, so the
    // pair (6, 5) is ignored when read from layer 6 too.
    Physics2D::setLayerCollisionMask(5, (1u << 5) | (1u << 20));
    EXPECT_FALSE(Physics2D::getIgnoreLayerCollision(20, 5));
    EXPECT_TRUE(Physics2D::getIgnoreLayerCollision(6, 5));
    EXPECT_EQ(Physics2D::getLayerCollisionMask(5), (1u << 5) | (1u << 20));
    Physics2D::ignoreLayerCollision(31, 0, false);
    EXPECT_FALSE(Physics2D::getIgnoreLayerCollision(0, 31));

    LogCapture capture;
    Log::setEcho(false);
    // Layers run from 0 to 31, so 32 is refused with one log entry.
    Physics2D::ignoreLayerCollision(32, 0);
    Log::setEcho(true);
    EXPECT_EQ(capture.countContaining("layer 32"), 1);
}

TEST_F(LayerMatrixTest, IgnoredLayersSendNoTriggerMessages) {
    Physics2D::setGravity({0, 0});
    Physics2D::ignoreLayerCollision(3, 4);
    GameObject* zone = makeBox("zone", {0, 0}, {1, 1}, true);
    zone->setLayer(3);
    GameObject* ball = makeBall("ball", {0, 0});
    ball->setLayer(4);
    ball->addComponent<Recorder>();
    step(2);
    EXPECT_TRUE(take().empty());
    // A layer change takes effect at the next step.
    ball->setLayer(5);
    step();
    EXPECT_EQ(take(), (std::vector<std::string>{"ball:triggerEnter:zone"}));
    // Going back to an ignored pair ends the overlap with an exit message, though nothing has
    // moved.
    ball->setLayer(4);
    step();
    EXPECT_EQ(take(), (std::vector<std::string>{"ball:triggerExit:zone"}));
}

TEST_F(LayerMatrixTest, ShutdownRestoresTheDefaults) {
    Physics2D::ignoreLayerCollision(1, 2);
    Physics2D::setGravity({0, 5});
    Physics2D::setQueriesHitTriggers(false);
    Application::shutdown();
    Application::init({});
    EXPECT_FALSE(Physics2D::getIgnoreLayerCollision(1, 2));
    EXPECT_EQ(Physics2D::gravity(), Vec2(0, -9.81f));
    EXPECT_TRUE(Physics2D::queriesHitTriggers());
}

TEST_F(LayerMatrixTest, SettingsApplyAsOneAndRejectBadValues) {
    Physics2DSettings s = Physics2D::settings();
    s.gravity = {0, -20};
    s.velocityIterations = 0; // bad: kept as it was
    s.fixedDeltaTime = 0.01f;
    LogCapture capture;
    Log::setEcho(false);
    Physics2D::applySettings(s);
    Log::setEcho(true);
    // One rejected field does not hold back the others: gravity and the fixed delta are applied,
    // while the iterations stay at 8.
    EXPECT_EQ(Physics2D::gravity(), Vec2(0, -20));
    EXPECT_EQ(Physics2D::velocityIterations(), 8);
    EXPECT_FLOAT_EQ(Physics2D::settings().fixedDeltaTime, 0.01f);
    EXPECT_EQ(capture.countContaining("iterations"), 1);
}

} // namespace
