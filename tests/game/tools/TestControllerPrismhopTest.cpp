#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Text.h"
#include "framework/AppModel.h"
#include "play/ColorBall.h"
#include "play/GameModeController.h"
#include "support/EngineTest.h"
#include "tools/debug/BallTestController.h"
#include "tools/debug/TestControllerPrismhop.h"

namespace {

// The physics test scene as the home screen's test button opens it.
class TestControllerPrismhopTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::RenderSystem::drawingEnabled = false;
        AppModel::ActiveMode(AppModel::Mode::ClassicChallenge);
        engine::SceneManager::loadScene(AppModel::PhysicsTestScene());
        frames(3);
        controller = TestControllerPrismhop::instance.get();
    }
    void TearDown() override {
        engine::RenderSystem::drawingEnabled = true;
        EngineTest::TearDown();
    }
    ColorBall* ball() const {
        return controller->activeMode ? controller->activeMode->getActiveBall() : nullptr;
    }

    TestControllerPrismhop* controller = nullptr;
};

TEST_F(TestControllerPrismhopTest, TheSceneRunsTheModeAndRestartsAfterADeath) {
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->activeMode.get(), nullptr);
    ASSERT_NE(ball(), nullptr);
    EXPECT_EQ(controller->runsBegun(), 1);
    ASSERT_NE(controller->ballTester.get(), nullptr);
    EXPECT_EQ(controller->ballTester->activeBall.get(), ball()) << "the panel measures the run's ball";
    ASSERT_TRUE(controller->tapStart(engine::Vec2{}));
    frames(10);
    controller->hitObstacle(ball(), nullptr);
    EXPECT_TRUE(controller->gameDone) << "an obstacle kills the ball";
    frames(50);
    EXPECT_EQ(controller->runsBegun(), 1) << "the next run waits a second";
    frames(15);
    EXPECT_EQ(controller->runsBegun(), 2);
    EXPECT_FALSE(controller->gameDone);
    EXPECT_NE(ball(), nullptr) << "with a ball of its own";
}

TEST_F(TestControllerPrismhopTest, AKillPartKillsEvenAnInvincibleBall) {
    ASSERT_NE(ball(), nullptr);
    ball()->setInvincible(100.0f);
    controller->hitObstacle(ball(), nullptr);
    EXPECT_FALSE(controller->gameDone) << "an obstacle spares the invincible ball";
    controller->hitKill(ball(), nullptr);
    EXPECT_TRUE(controller->gameDone);
    frames(61);
    EXPECT_EQ(controller->runsBegun(), 2);
    EXPECT_FALSE(controller->gameDone);
}

TEST_F(TestControllerPrismhopTest, OnlyAnAcceptedTapStartsAMeasurement) {
    BallTestController* panel = controller->ballTester.get();
    ASSERT_NE(panel, nullptr);
    controller->togglePause();
    EXPECT_FALSE(controller->tapStart(engine::Vec2{}));
    EXPECT_EQ(panel->jumpStage, BallTestController::JumpStage::Rest) << "a refused tap measures nothing";
    controller->togglePause();
    ASSERT_TRUE(controller->tapStart(engine::Vec2{}));
    EXPECT_EQ(panel->jumpStage, BallTestController::JumpStage::Rise);
    for (int i = 0; i < 5 * 60 && panel->jumpStage != BallTestController::JumpStage::Rest; ++i)
        frames(1);
    EXPECT_EQ(panel->jumpStage, BallTestController::JumpStage::Rest) << "the jump ends below its start";
    ASSERT_TRUE(panel->jumpDistLabel);
    EXPECT_GT(std::stof(panel->jumpDistLabel->text), 0.5f) << "the label keeps the top of the jump";
}

} // namespace
