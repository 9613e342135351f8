/*
 * Plays a level of the clockwork mode and checks that its obstacles move only on steps granted by
 * taps. A tap adds 30 steps to the enabled items, and each physics step spends one. With 50
 * physics steps to the second, a tap lasts 0.6 s, or 36 frames, and turns the ring by 90 degrees.
 * The tests compare the step counters with the ring's angle, so loadGame() has to come first.
 */
#include "game/modes/TickDrivenModeFixture.h"

#include <cmath>
#include <vector>

#include "game/modes/ScriptedRun.h"
#include "levels/Collectible.h"
#include "levels/LevelLayoutModel.h"
#include "modes/control/GameModeControllerControl.h"
#include "modes/control/LevelItemControl.h"
#include "play/ColorBall.h"

namespace runtest {
namespace {

// The first easy level of the clockwork climb: two colour bars, then a ring with a star.
class ControlModeTest : public TickDrivenModeTest {
protected:
    void SetUp() override {
        TickDrivenModeTest::SetUp();
        use(kControlMode);
    }

    GameModeControllerControl* control() const { return dynamic_cast<GameModeControllerControl*>(mode()); }
    std::vector<LevelItemControl*> controlItems() const { return itemsOf<LevelItemControl>(); }
    LevelItemControl* ring() const { return controlItems().at(2); }
    // The ring's turn, in degrees within one turn.
    float ringAngle() const {
        const float z = ring()->gameObject()->transform()->find("body/spinner")->localEulerAngles().z;
        return std::fmod(z + 360.0f, 360.0f);
    }
    // The forward turn between two angles, from 0 up to but not including 360: from 300 to 30
    // gives -270 + 720 = 450, hence 90. A full turn reads as 0.
    static float turned(float from, float to) { return std::fmod(to - from + 720.0f, 360.0f); }
    // Lets no time pass, so several taps in a row add up before a step is spent.
    void tapNow() { giveInput(); }
};

TEST_F(ControlModeTest, TheObstaclesStandStillUntilTheFirstTapSendsTheBallCruisingAndGrantsThemSteps) {
    loadGame();
    ASSERT_NE(control(), nullptr) << "the control controller runs its levels";
    ASSERT_EQ(controlItems().size(), 3u);
    const float angle = ringAngle();
    const float startY = ballY();
    seconds(1.0f);
    EXPECT_EQ(ball()->state, ColorBall::BallState::Resting);
    EXPECT_FLOAT_EQ(ballY(), startY);
    EXPECT_FLOAT_EQ(ringAngle(), angle) << "no tap, no motion";
    for (LevelItemControl* item : controlItems())
        EXPECT_EQ(item->updateTicks, 0);

    tap();
    EXPECT_EQ(ball()->state, ColorBall::BallState::Cruise);
    seconds(1.0f);
    EXPECT_NEAR(ballY() - startY, control()->ballSpeed, 0.3f) << "about a second at the cruise speed";
    for (LevelItemControl* item : controlItems())
        EXPECT_EQ(item->updateTicks, 0) << "the 30 steps of the tap are spent";
    EXPECT_NEAR(turned(angle, ringAngle()), 90.0f, 0.5f) << "one tap moves the ring on by one colour";
    seconds(0.5f);
    EXPECT_NEAR(turned(angle, ringAngle()), 90.0f, 0.5f) << "and then it stands still again";
}

TEST_F(ControlModeTest, RapidTapsBankStepsThatAreSpentOnePerPhysicsStep) {
    loadGame();
    const float angle = ringAngle();
    for (int i = 0; i < 3; ++i)
        tapNow();
    for (LevelItemControl* item : controlItems())
        EXPECT_EQ(item->updateTicks, 90);
    // Half a second is 25 physics steps, a quarter turn 30.
    frames(30);
    for (LevelItemControl* item : controlItems())
        EXPECT_EQ(item->updateTicks, 65);
    // 25 steps of the 30 in a quarter turn: 25 / 30 * 90 = 75 degrees.
    EXPECT_NEAR(turned(angle, ringAngle()), 75.0f, 0.5f);
    // 90 frames hold 75 physics steps, enough for the 65 left; three taps make three quarter
    // turns.
    frames(90);
    for (LevelItemControl* item : controlItems())
        EXPECT_EQ(item->updateTicks, 0);
    EXPECT_NEAR(turned(angle, ringAngle()), 270.0f, 0.5f);
}

TEST_F(ControlModeTest, APausedItemKeepsItsStepsAndAnItemEnabledAfterATapHoldsNone) {
    loadGame();
    LevelItemControl* paused = controlItems().at(0);
    LevelItemControl* late = controlItems().at(1);
    // Pausing stops the spending, not the granting: the tap below still adds its 30 steps.
    paused->pauseItem();
    late->gameObject()->setActive(false);
    tapNow();
    late->gameObject()->setActive(true);
    EXPECT_EQ(late->updateTicks, 0) << "the tap came before the item was enabled";
    // 12 frames are 10 physics steps, which takes the ring from 30 to 20.
    frames(12);
    EXPECT_EQ(paused->updateTicks, 30) << "paused, none are spent";
    EXPECT_EQ(ring()->updateTicks, 20);
    paused->unpauseItem();
    // 36 frames are 30 physics steps, just what the paused item kept.
    frames(36);
    EXPECT_EQ(paused->updateTicks, 0);
    tapNow();
    EXPECT_EQ(late->updateTicks, 30) << "the next tap reaches it";
}

TEST_F(ControlModeTest, AResetClearsTheStepsAndShowsTheStartFrameStandingStill) {
    loadGame();
    const float angle = ringAngle();
    tapNow();
    frames(10);
    // A quarter of a turn of 2.4 s.
    ring()->startFrame = 36;
    // The start frame is counted from the original pose, not from where the tap had turned the
    // ring, so the angle is compared with the one read before the tap.
    ring()->reset();
    EXPECT_EQ(ring()->updateTicks, 0);
    const float shown = ringAngle();
    EXPECT_NEAR(turned(angle, shown), 90.0f, 0.5f);
    frames(20);
    EXPECT_FLOAT_EQ(ringAngle(), shown);
    ring()->startFrame = 0;
    ring()->reset();
    EXPECT_NEAR(turned(angle, ringAngle()), 0.0f, 0.5f);
}

TEST_F(ControlModeTest, ADeathBeforeASafeSwitcherOffersNoContinue) {
    // A video is ready and three stars are collected, so neither can be the reason for the
    // refusal; what the run lacks is a safe switcher.
    videoReady = true;
    loadGame();
    collectThreeStars();
    dieOnObstacle();
    seconds(1.6f);
    EXPECT_FALSE(game->gameContinueView->isShowing());
    EXPECT_TRUE(game->gameDone);
}

// ---- scripted runs ----

using ControlScriptTest = scriptedrun::ScriptedRunTest<ControlModeTest>;

TEST_F(ControlScriptTest, TheKeptTapsTurnTheClockworkOpenThroughTheFirstLevel) {
    loadGame();
    // A tap runs the clockwork for 36 frames: the search tries pauses between taps, and quick ones.
    finishWithKeptTaps(
        "modes/CLOCK-finish.input", 900,
        {.byHeight = false, .gaps = {280, 200, 120, 40, 80, 20, 60, 160}, .onlyTheseGaps = true});
}

} // namespace
} // namespace runtest
