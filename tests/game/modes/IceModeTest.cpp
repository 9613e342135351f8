#include "game/modes/WalkingModeFixture.h"

#include "game/modes/ScriptedRun.h"

#include <set>
#include <string>
#include <vector>

#include "audio/AudioController.h"
#include "engine/core/Templates.h"
#include "framework/AlertDialog.h"
#include "items/TriggerModeEvent.h"
#include "levels/LevelItemModes.h"
#include "levels/LevelItemStart.h"
#include "levels/LevelLayoutLoader.h"
#include "levels/LevelLayoutModel.h"
#include "levels/ModeLevelCatalog.h"
#include "levels/ObstacleCatalog.h"
#include "modes/ice/GameModeControllerIce.h"
#include "play/GameSessionPrismhop.h"
#include "play/ModeTitleView.h"
#include "stage/PrismhopCamera.h"

namespace runtest {
namespace {

using engine::Vec3;

class IceModeTest : public WalkingModeTest {
protected:
    void SetUp() override {
        WalkingModeTest::SetUp();
        use(kIceMode);
    }

    GameModeControllerIce* sled() const { return dynamic_cast<GameModeControllerIce*>(mode()); }
    float sledTilt() const {
        float a = ball()->ballDirectionIndicator->transform()->localEulerAngles().z;
        return a > 180.0f ? a - 360.0f : a;
    }
};

TEST_F(IceModeTest, TheCourseRunsRightOverIceStretchesUnderARolledCamera) {
    loadGame();
    ASSERT_NE(sled(), nullptr) << "the sled controller plays the sled levels";
    EXPECT_EQ(GameModeControllerIce::instance.get(), sled());
    ASSERT_GT(items().size(), 4u);
    EXPECT_EQ(sled()->startPivot.get(), items().front());
    EXPECT_EQ(sled()->endItemHorizontal.get(), items().back());
    EXPECT_EQ(mode()->endItem.get(), nullptr) << "the base end item stays empty";
    for (size_t i = 1; i + 1 < items().size(); ++i) {
        ASSERT_NE(dynamic_cast<LevelItemIce*>(items()[i]), nullptr) << i;
        EXPECT_GT(items()[i]->getPosition().x, items()[i - 1]->getPosition().x) << "stretches run rightward";
    }
    ASSERT_TRUE(ball()->ballDirectionIndicator) << "the ball rides a sled";
    PrismhopCamera* cam = mode()->gameCamera.get();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->trackingStyle, PrismhopCamera::TrackingStyle::AlongRay);
    EXPECT_NEAR(cam->transform()->eulerAngles().z, sled()->cameraRotation, 1e-3f);
    EXPECT_NEAR(sled()->cameraRotation, 15.0f, 1e-6f);
}

// The first tap only sets the sled sliding; then one jump from the ground, one in the air, and a third
// refused until the ball lands; one refused just before a landing is kept and jumps on the ground.
TEST_F(IceModeTest, TheFirstTapSlidesThenTwoJumpsARefusedThirdAndABufferedLanding) {
    loadGame();
    ASSERT_EQ(ball()->state, ColorBall::BallState::Resting);
    ASSERT_TRUE(sled()->modeTutorial);
    EXPECT_TRUE(sled()->modeTutorial->isShown()) << "the first level shows the tutorial";
    EXPECT_TRUE(press()) << "the first tap is taken";
    EXPECT_FALSE(sled()->modeTutorial->isShown()) << "and puts the tutorial away";
    EXPECT_EQ(ball()->state, ColorBall::BallState::Walking);
    EXPECT_EQ(sled()->currNumJumps, 0) << "it does not jump";
    frames(20);
    EXPECT_LT(ball()->getVelocity().y, 0.5f);
    EXPECT_GT(ball()->getVelocity().x, 1.0f) << "sliding right";
    untilLanded();
    frames(2);
    expectTwoJumpsAndARefusedThird();
    untilLanded();
    frames(2);
    EXPECT_EQ(sled()->currNumJumps, 0) << "standing on the ground gives both jumps back";

    EXPECT_TRUE(press());
    frames(8);
    EXPECT_TRUE(press());
    bool tapped = false;
    for (int i = 0; i < 180 && !tapped; ++i) {
        frames(1);
        const float vy = ball()->getVelocity().y;
        if (vy < 0.0f && ballY() - 0.18f < -vy * 1.5f / 60.0f) {
            EXPECT_FALSE(press()) << "still two jumps in the air";
            tapped = true;
        }
    }
    ASSERT_TRUE(tapped);
    frames(4);
    EXPECT_GT(ball()->getVelocity().y, 1.0f) << "the kept tap jumps on landing";
    EXPECT_EQ(sled()->currNumJumps, 1) << "a kept jump counts as the first";
}

// An air-jump zone keeps the jump open between taps but gives no third; a boost starts the sled at the
// zone's speed and eases back; zones do nothing once the game is done.
TEST_F(IceModeTest, ZonesKeepTheAirJumpOpenWithoutAThirdJumpAndBoostTheSled) {
    loadGame();
    ASSERT_TRUE(press());
    frames(30);
    untilLanded();
    TriggerModeEvent& zone = *engine::GameObject::create("zone")->addComponent<TriggerModeEvent>();
    zone.eventName = "Ice-Air-Jump";
    EXPECT_TRUE(press());
    frames(6);
    EXPECT_TRUE(press());
    frames(6);
    sled()->ballEnteredModeTrigger(ball(), &zone);
    EXPECT_TRUE(ball()->walkingCanAirJump);
    const float vy = ball()->getVelocity().y;
    EXPECT_FALSE(press()) << "two jumps used: the zone gives no third";
    frames(1);
    EXPECT_LT(ball()->getVelocity().y, vy + 0.1f);
    sled()->ballEnteredModeTrigger(ball(), &zone);
    sled()->ballExitedModeTrigger(ball(), &zone);
    EXPECT_FALSE(ball()->walkingCanAirJump) << "leaving the zone closes the air jump";
    untilLanded();
    frames(2);

    zone.eventName = "ice-speed-boost";
    zone.eventValue = 12;
    sled()->ballEnteredModeTrigger(ball(), &zone);
    frames(1);
    EXPECT_GT(ball()->walkSpeedCur, 11.0f) << "the sled starts at the zone's speed";
    seconds(0.6f);
    EXPECT_FLOAT_EQ(ball()->walkSpeedCur, ball()->walkSpeed) << "and is back to its own in half a second";

    // The sled's course has no gravity zones: one named so lets the sled pass as it is.
    zone.eventName = "ice-gravity-flip";
    sled()->ballEnteredModeTrigger(ball(), &zone);
    EXPECT_FALSE(ball()->walkingGravityFlip);
    zone.eventName = "ice-disable-gravity";
    zone.eventVector = {0.75f, 0.0f, 0.0f};
    sled()->ballEnteredModeTrigger(ball(), &zone);
    EXPECT_FLOAT_EQ(ball()->walkingDisableGravityTime, 0.0f);

    mode()->gameDone = true;
    zone.eventName = "ice-air-jump";
    sled()->ballEnteredModeTrigger(ball(), &zone);
    EXPECT_FALSE(ball()->walkingCanAirJump) << "zones do nothing once the game is done";
}

// The sled turns toward the ball's path by the factor, rests level, and eases back while resting.
TEST_F(IceModeTest, TheSledTiltsAlongThePathAndEasesBackAtRest) {
    struct Case {
        Vec3 d;
        float neutral, factor, angle;
    };
    const Case cases[] = {
        {{1.0f, 1.0f, 0.0f}, 0.0f, 0.65f, 29.25f}, {{1.0f, -1.0f, 0.0f}, 0.0f, 0.65f, -29.25f},
        {{1.0f, 0.0f, 0.0f}, 0.0f, 0.65f, 0.0f},   {{0.0f, 0.0f, 0.5f}, 0.0f, 0.65f, 0.0f},
        {{1.0f, 1.0f, 0.0f}, 10.0f, 0.5f, 27.5f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(GameModeControllerIce::sledAngle(c.d, c.neutral, c.factor), c.angle, 1e-3f);

    loadGame();
    ASSERT_TRUE(press());
    frames(30);
    untilLanded();
    frames(3);
    EXPECT_NEAR(sledTilt(), 0.0f, 2.0f) << "level on flat snow";
    ASSERT_TRUE(press());
    frames(3);
    EXPECT_GT(sledTilt(), 10.0f) << "nose up while rising";
    for (int i = 0; i < 120 && ball()->getVelocity().y > -1.0f; ++i)
        frames(1);
    EXPECT_LT(sledTilt(), -5.0f) << "nose down while falling";

    const float tilt = sledTilt();
    ball()->setResting();
    frames(1);
    EXPECT_NEAR(sledTilt(), tilt * 0.9f, 0.5f) << "resting eases it back a tenth a frame";
    sled()->resetSled();
    EXPECT_NEAR(sledTilt(), 0.0f, 1e-3f);
    EXPECT_EQ(sled()->prevBallPosition, Vec3(-99.0f, -99.0f, -99.0f));
}

// A continue puts the ball on top of the ice block it hit (its platform height and one more), or at
// the safe location after anything else; it rests there, and the next tap only slides.
TEST_F(IceModeTest, AContinueRestsTheBallOnTopOfTheIceBlockHitAndTheNextTapSlides) {
    loadGame();
    ASSERT_TRUE(press());
    frames(20);
    ASSERT_TRUE(press());
    auto* block = dynamic_cast<LevelItemIce*>(items()[2]);
    ASSERT_NE(block, nullptr);
    const Vec3 was = block->transform()->position();
    block->transform()->setPosition({was.x, 1.0f, 0.0f});
    block->platformHeight = 2.0f;
    engine::GameObject* child = engine::GameObject::create("part", block->transform());
    auto* part = child->addComponent<LevelItem>();
    for (LevelItem* hit : {static_cast<LevelItem*>(block), part}) {
        mode()->continueGame(hit);
        EXPECT_NEAR(ballX(), was.x, 0.01f);
        EXPECT_NEAR(ballY(), 4.0f, 0.01f) << "on top of the block";
        EXPECT_EQ(ball()->state, ColorBall::BallState::Resting);
        EXPECT_EQ(sled()->currNumJumps, 0);
    }
    block->transform()->setPosition(was);
    block->platformHeight = 0.0f;

    EXPECT_TRUE(press());
    EXPECT_EQ(ball()->state, ColorBall::BallState::Walking);
    EXPECT_EQ(sled()->currNumJumps, 0) << "the tap after a continue slides without a jump";

    mode()->continueGame(items().front());
    EXPECT_GT(ball()->getPosition().sqrMagnitude(), 1e-6f) << "never the world's origin";
    EXPECT_EQ(ball()->state, ColorBall::BallState::Resting);
}

// A course without the sled's own start and end still plays: the plain start is neither reactivated
// nor recoloured, and the end title is made but stays where it is.
TEST_F(IceModeTest, ACourseWithoutALeftPivotStartOrAHorizontalEndStillPlays) {
    loadGame();
    engine::GameObject* parent = engine::GameObject::create("other course");
    engine::GameObject* start = engine::GameObject::create("start", parent->transform());
    start->addComponent<LevelItemStart>();
    sled()->setupStartItem(parent);
    EXPECT_EQ(mode()->startItem.get(), start->getComponent<LevelItemStart>());
    EXPECT_EQ(sled()->startPivot.get(), nullptr);
    EXPECT_EQ(sled()->endItemHorizontal.get(), nullptr);
    start->setActive(false);
    sled()->reset();
    sled()->endlessLevelReset();
    EXPECT_FALSE(start->activeSelf()) << "only the sled's own start is switched on again";
    sled()->modeTitleEnd = nullptr;
    sled()->updateModeTitles();
    ASSERT_TRUE(sled()->modeTitleEnd) << "the end title is made";
    EXPECT_EQ(sled()->modeTitleEnd->transform()->position(), Vec3()) << "and not moved";
    ASSERT_TRUE(press());
    frames(10);
    EXPECT_EQ(ball()->state, ColorBall::BallState::Walking);
}

// Endless play strings ice stretches to the right, and every zone of a new one answers to the sled.
TEST_F(IceModeTest, EndlessStretchesAreIceAndTheirZonesAnswerToTheSled) {
    AppModel::ActiveMode(Mode::IceEndless);
    loadGame();
    ASSERT_NE(sled(), nullptr);
    ASSERT_GE(items().size(), 3u);
    for (size_t i = 1; i < items().size(); ++i)
        EXPECT_NE(dynamic_cast<LevelItemIce*>(items()[i]), nullptr) << i;
    LevelItem* last = items().back();
    engine::GameObject* z = engine::GameObject::create("zone", last->transform());
    auto* zone = z->addComponent<TriggerModeEvent>();
    zone->timesUsed = 3;
    sled()->endlessItemSpawned(last);
    EXPECT_EQ(zone->gameDelegate.get(), static_cast<IModeEventGameDelegate*>(sled()));
    EXPECT_EQ(zone->timesUsed, 0) << "reset for its new run";
}

} // namespace
} // namespace runtest
