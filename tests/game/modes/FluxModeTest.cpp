/*
 * Checks how a sideways drag becomes steps for the level's colour bar and a turn for its wheel.
 * The controller converts pixels through factors derived from the screen width. The bar then uses
 * up its granted steps one per physics step, while a wheel part eases its shown angle toward
 * _nextRotation. Tests call the drag handlers or the items directly and read the pending values,
 * and the last one plays a kept input file through the whole level.
 */
#include "game/modes/TickDrivenModeFixture.h"

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/render/Screen.h"
#include "game/modes/ScriptedRun.h"
#include "levels/Collectible.h"
#include "levels/LevelLayoutLoader.h"
#include "levels/LevelLayoutModel.h"
#include "levels/ModeLevelCatalog.h"
#include "modes/flux/GameModeControllerFlux.h"
#include "modes/flux/LevelItemFlux.h"
#include "modes/flux/LevelItemSmoothRotation.h"
#include "obstacles/ObstacleAnimBase.h"
#include "play/ColorBall.h"

namespace runtest {
namespace {

// The first easy level of the wound climb: a colour bar stepped by drags, then a wheel with a star.
class FluxModeTest : public TickDrivenModeTest {
protected:
    void SetUp() override {
        TickDrivenModeTest::SetUp();
        use(kFluxMode);
    }

    // Null when another controller runs the level, which is why the first drag test asserts on it
    // before using it.
    GameModeControllerFlux* flux() const { return dynamic_cast<GameModeControllerFlux*>(mode()); }
    std::vector<LevelItemFlux*> fluxItems() const { return itemsOf<LevelItemFlux>(); }
    // Relies on the order of the level's items, with the bar first and the wheel second. at()
    // throws if the level holds fewer, instead of reading past the end.
    LevelItemFlux* bar() const { return fluxItems().at(0); }
    LevelItemFlux* wheel() const { return fluxItems().at(1); }
    LevelItemSmoothRotation* wheelPart() const { return wheel()->rotationItems.at(0); }
    float width() const { return static_cast<float>(engine::Screen::width()); }
    // A finger put down at x and moved to x2 within one update.
    void dragOnce(float x, float x2, float y = 400.0f, float y2 = 400.0f) {
        // No frame runs between or after these calls, so a test can read the granted steps before
        // physics uses any of them.
        flux()->dragStart(nullptr, {}, {x, y});
        flux()->dragUpdate(nullptr, {}, {x2, y2});
    }
};

TEST_F(FluxModeTest, TheDragFactorsFollowTheScreenWidthAndRoundHalvesToEven) {
    GameModeControllerFlux f;
    // Set by hand so that the factors can be worked out. At 1080 pixels a full drag is three
    // quarters of the width, 810, and a quarter of that is 202.5. It is worth 15 steps or 90
    // degrees, hence 15 / 202.5 = 0.0741 and 90 / 202.5 = 0.444 per pixel.
    f.framesPerTap = 15;
    f.setupDragFactors(1080.0f);
    EXPECT_FLOAT_EQ(f._fullDragWidth, 810.0f);
    EXPECT_FLOAT_EQ(f._quarterDragWidth, 202.5f);
    EXPECT_NEAR(f._dragPerPixel, 0.0741f, 1e-4f);
    EXPECT_NEAR(f._degreePerPixel, 0.444f, 1e-3f);
    // One step is 13.5 pixels, so 6.75, 20.25 and 33.75 pixels are 0.5, 1.5 and 2.5 steps and go
    // to the even neighbours 0, 2 and 2. Rounding halves away from zero would give 1, 2 and 3.
    const struct {
        float pixels;
        int steps;
    } cases[] = {{6.75f, 0}, {20.25f, 2}, {-20.25f, -2}, {33.75f, 2}, {202.5f, 15}, {0.0f, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(f.stepsForDrag(c.pixels), c.steps) << c.pixels << " px";
}

TEST_F(FluxModeTest, AQuarterDragWindsTheWheelsAQuarterTurnAndStepsTheBarsEitherWay) {
    loadGame();
    ASSERT_NE(flux(), nullptr) << "the flux controller runs its levels";
    ASSERT_EQ(fluxItems().size(), 2u);
    EXPECT_TRUE(wheel()->_isRotation);
    const float quarter = flux()->_quarterDragWidth;
    ASSERT_GT(quarter, 0.0f);
    // Turns are compared with this angle, so the test does not depend on how the level first sets
    // the wheel.
    const float start = wheelPart()->_nextRotation;

    dragOnce(100.0f, 100.0f + quarter);
    EXPECT_EQ(ball()->state, ColorBall::BallState::Cruise) << "the first drag sends the ball up";
    EXPECT_EQ(bar()->updateTicks, 15) << "to the right: steps forward";
    EXPECT_EQ(wheel()->updateTicks, 0) << "a wheel is wound by the turn alone";
    EXPECT_NEAR(wheelPart()->_nextRotation - start, -90.0f, 1e-3f);

    // Starts at another x than where the first drag ended, because only the distance within a drag
    // counts. No frame has run since, so the 15 forward steps are still pending and -15 brings
    // them to 0.
    dragOnce(400.0f, 400.0f - quarter);
    EXPECT_EQ(bar()->updateTicks, 0) << "to the left: steps back, cancelling those not yet taken";
    EXPECT_NEAR(wheelPart()->_nextRotation - start, 0.0f, 1e-3f);

    dragOnce(200.0f, 200.0f, 400.0f, 700.0f);
    EXPECT_EQ(bar()->updateTicks, 0) << "an upward drag changes nothing";
    EXPECT_NEAR(wheelPart()->_nextRotation - start, 0.0f, 1e-3f);
}

TEST_F(FluxModeTest, TheDragLinesReachTheLogOnlyWithTheDebugConsoleOn) {
    loadGame();
    const float quarter = flux()->_quarterDragWidth;
    for (const bool console : {false, true}) {
        SCOPED_TRACE(console ? "console on" : "console off");
        SettingsModel::Instance().debugConsoleEnabled = console;
        // Made anew for each setting, so that lines logged under one are not counted for the
        // other.
        engine::LogCapture log;
        dragOnce(100.0f, 100.0f + quarter);
        dragOnce(300.0f, 300.0f - quarter);
        int lines = 0;
        for (const auto& e : log.entries())
            lines += e.message.find("total frames") != std::string::npos;
        EXPECT_EQ(lines > 0, console);
    }
    // The settings are one shared object, so the flag is switched off again instead of being left
    // on.
    SettingsModel::Instance().debugConsoleEnabled = false;
}

TEST_F(FluxModeTest, GrantedStepsRunTheAnimationsForwardOrBackOnePerPhysicsStep) {
    loadGame();
    auto* anim = bar()->gameObject()->getComponentInChildren<ObstacleAnimBase>();
    ASSERT_NE(anim, nullptr);
    const float t0 = anim->curLocalTime;
    frames(10);
    EXPECT_FLOAT_EQ(anim->curLocalTime, t0) << "no drag, no motion";
    bar()->setUpdateTicks(6);
    // More frames than the six steps need. The count has to run down to 0, and the animation time
    // read afterwards is that of exactly six steps.
    frames(20);
    EXPECT_EQ(bar()->updateTicks, 0);
    const float forward = anim->curLocalTime;
    EXPECT_GT(forward, t0);
    bar()->setUpdateTicks(-3);
    frames(20);
    EXPECT_EQ(bar()->updateTicks, 0);
    EXPECT_NEAR(anim->curLocalTime - t0, (forward - t0) / 2.0f, 1e-4f) << "three steps back of six forward";
    bar()->paused = true;
    bar()->setUpdateTicks(4);
    frames(10);
    EXPECT_EQ(bar()->updateTicks, 4) << "a paused item keeps its steps";
}

TEST_F(FluxModeTest, ASmoothRotationClosesAFiftiethOfTheGapEachStep) {
    loadGame();
    // The part stands outside the level and no frames run, so each call below is exactly one step.
    auto* go = engine::GameObject::create("part");
    auto* part = go->addComponent<LevelItemSmoothRotation>();
    part->_currentRotation = 0.0f;
    part->_nextRotation = 90.0f;
    // The first step covers 90 / 50 = 1.8. The second covers a fiftieth of what is left, 88.2 / 50
    // = 1.764, which makes 3.564. The steps shrink as the gap closes.
    part->UpdateInertiaRotation();
    EXPECT_NEAR(part->_currentRotation, 1.8f, 1e-4f);
    part->UpdateInertiaRotation();
    EXPECT_NEAR(part->_currentRotation, 3.564f, 1e-4f);
    EXPECT_NEAR(go->transform()->eulerAngles().z, 3.564f, 1e-3f);
    // Skips the easing and puts the transform at _nextRotation at once.
    part->UpdateRotation();
    EXPECT_NEAR(go->transform()->eulerAngles().z, 90.0f, 1e-3f);
}

// ---- scripted runs ----

class FluxScriptTest : public scriptedrun::ScriptedRunTest<FluxModeTest> {};

// As on a first visit, the kept run's first tap puts the tutorial away.
TEST_F(FluxScriptTest, TheKeptWindsTurnTheWayOpenThroughTheFirstLevel) {
    // Cleared before the load, so that the tutorial is up when the kept run begins.
    SettingsModel::unmarkCheckpoint(Mode::Flux);
    loadGame();
    scriptedrun::Retiming retiming;
    retiming.gaps = {40, 60, 90};
    retiming.action = kWind;
    finishWithKeptTapsAfterTutorial("modes/FLUX-finish.input", 1, 900, retiming);
}

} // namespace
} // namespace runtest
