/*
 * Checks how the ball answers the Fireworks mode's three controls, tap, thrust and drag, then the
 * mode's continue point, its self-playing finish and its endless course. The start item of a level
 * picks the control, and the tests rely on levels 0, 1 and 2 being tap, thrust and drag in that
 * order. Loading fills the controller pointer; touches then go in as real pointer events, with
 * frames run after them so that a physics step reads them. Several tests set positions, speeds or
 * the course by hand to reach a case directly.
 */
#include "game/modes/GravityOceanModeFixture.h"

#include "game/modes/ScriptedRun.h"

#include <set>
#include <string>

#include "engine/core/Templates.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Screen.h"
#include "engine/ui/Text.h"
#include "framework/AlertDialog.h"
#include "levels/Collectible.h"
#include "levels/LevelLayoutDelegateOcean.h"
#include "levels/LevelLayoutLoader.h"
#include "levels/LevelLayoutModel.h"
#include "levels/ModeLevelCatalog.h"
#include "levels/ObstacleCatalog.h"
#include "modes/fireworks/GameModeControllerFireworks.h"
#include "play/ColorBall.h"
#include "play/GameSessionPrismhop.h"
#include "playerdata/SettingsModel.h"
#include "stage/PrismhopCamera.h"
#include "support/EngineTest.h"

namespace runtest {
namespace {

using Tier = GameModeModelTypes::LevelDifficulty;
using Fireworks = GameModeControllerFireworks;
using Control = FireworksControlMode;
using State = ColorBall::BallState;

class FireworksTest : public GravityOceanModeTest {
protected:
    void loadFireworks(int level = 0, Mode which = Mode::Fireworks, Tier tier = Tier::Easy) {
        // The endless flag comes from the mode alone: FireworksEndless sets it and any other value
        // leaves it off.
        load(fireworks, kFireworksMode, level, which == Mode::FireworksEndless, tier);
    }
    // The screen point of the ball, moved across by dx pixels.
    Vec2 besideBall(float dx) const {
        // Worked out afresh on each call, because the ball and the camera both move. A point kept
        // from an earlier call no longer tells where the ball is.
        const Vec3 s = PrismhopCamera::instance->WorldToScreen(ball()->getPosition());
        return {s.x + dx, s.y};
    }
    // The touch is read on the next physics step.
    void press(Vec2 at) {
        engine::Input::pointerDown(1, at);
        frames(2);
    }
    void release(Vec2 at) {
        // The same pointer number as in press, so the two make up one touch.
        engine::Input::pointerUp(1, at);
        frames(2);
    }
    float vy() const { return ball()->mRB->velocity().y; }
    // Only the start left, so a long climb meets nothing.
    void clearCourse() {
        // The items are switched off but not destroyed, so the pointers in the layout's list stay
        // valid.
        for (LevelItem* item : LevelLayoutModel::Instance->activeItems)
            if (!item->isStart())
                item->gameObject()->setActive(false);
    }
    Fireworks* fireworks = nullptr;
};

TEST_F(FireworksTest, EachLevelTakesItsControlFromItsStartAndTunesTheBallForIt) {
    struct Case {
        int level;
        Control control;
    };
    // Each pass loads over the one before it, so the ball also goes from one control's tuning to
    // the next within a single fixture.
    for (const Case c : {Case{0, Control::Tap}, Case{1, Control::Thrust}, Case{2, Control::Drag}}) {
        SCOPED_TRACE(c.level);
        loadFireworks(c.level);
        ASSERT_TRUE(fireworks->startItemFireworks);
        EXPECT_EQ(fireworks->controlMode, c.control);
        EXPECT_TRUE(LevelLayoutModel::Instance->layout.get() ==
                    dynamic_cast<LevelLayoutDelegateOcean*>(LevelLayoutModel::Instance->layout.get()));
        EXPECT_EQ(ball()->state, State::Resting) << "the ball waits for the first touch";
        if (c.control == Control::Tap) {
            EXPECT_FLOAT_EQ(ball()->tapForce, 9.7f);
            EXPECT_FLOAT_EQ(ball()->sideVelBoost, 4.0f);
            EXPECT_FLOAT_EQ(ball()->sideVelDecayTime, 2.0f);
            EXPECT_FLOAT_EQ(ball()->gravityUp, 3.667f);
            EXPECT_FLOAT_EQ(ball()->gravityDown, 3.44f);
        } else if (c.control == Control::Thrust) {
            EXPECT_FLOAT_EQ(ball()->thrustUpPerFrame, 4.0f);
            EXPECT_FLOAT_EQ(ball()->thrustSpeedMax, 10.0f);
            EXPECT_FLOAT_EQ(ball()->thrustSpeedMin, -5.0f);
        } else {
            EXPECT_FLOAT_EQ(ball()->maxSidewaysSpeed, 2.0f);
            // The rising speed depends on the start item's difficulty; the drag test checks the
            // speed for each value.
            EXPECT_FLOAT_EQ(ball()->slideSpeed, 2.0f) << "an easy start rises at 2";
        }
    }
}

TEST_F(FireworksTest, TapKicksTowardTheTouchedSideOfTheBallAndATouchOnItKicksRight) {
    // The checkpoint records that the mode's tutorial has been seen. It is cleared before loading
    // so that the level opens with the tutorial showing.
    SettingsModel::unmarkCheckpoint(Mode::Fireworks);
    loadFireworks();
    ASSERT_TRUE(fireworks->modeTutorial);
    EXPECT_TRUE(fireworks->modeTutorial->isShown());
    engine::Transform* header = fireworks->tutorialParent->transform()->find("Panel/Header");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->gameObject()->getComponent<engine::Text>()->text, "TAP LEFT OR RIGHT");
    struct Case {
        float dx;
        bool right;
    };
    // The split lies at the ball's centre with no dead band: a touch one pixel to the left already
    // kicks left, while a touch exactly on the ball counts as right.
    for (const Case c : {Case{0.0f, true}, Case{-1.0f, false}, Case{40.0f, true}, Case{-40.0f, false}}) {
        SCOPED_TRACE(c.dx);
        EXPECT_EQ(fireworks->kicksRight(besideBall(c.dx)), c.right);
    }
    // A real touch left of the ball: a floating kick up and to the left, with its sound and sparks.
    const Vec3 was = ball()->getPosition();
    // The point is taken once, before the press, because the ball is already moving by the time of
    // the release.
    const Vec2 at = besideBall(-60.0f);
    press(at);
    release(at);
    EXPECT_EQ(ball()->state, State::Floating);
    // The side speed is signed, and negative means left.
    EXPECT_LT(ball()->sideVel, 0.0f);
    frames(10);
    EXPECT_GT(ballY(), was.y + 0.5f);
    EXPECT_LT(ball()->getPosition().x, was.x - 0.3f);
    EXPECT_FALSE(fireworks->modeTutorial->isShown()) << "the first kick puts the tutorial away";

    // Split at the screen's middle: a touch right of it kicks right even with the ball further right.
    fireworks->sideJumpUseScreenSpace = true;
    ball()->teleport({2.0f, ball()->getPosition().y, 0.0f});
    const float middle = static_cast<float>(engine::Screen::width()) * 0.5f;
    // The ball must be more than 20 pixels right of the middle for the two rules to disagree. A
    // touch 10 pixels right of the middle is then still left of the ball, and would kick left if
    // measured from it.
    ASSERT_GT(besideBall(0.0f).x, middle + 20.0f);
    EXPECT_TRUE(fireworks->kicksRight({middle + 10.0f, 400.0f}));
    EXPECT_FALSE(fireworks->kicksRight({middle - 10.0f, 400.0f}));
}

TEST_F(FireworksTest, ThrustRisesByFourASecondToTenWhileHeldAndSinksAtTwiceGravityToMinusFive) {
    loadFireworks(1);
    ASSERT_EQ(fireworks->controlMode, Control::Thrust);
    clearCourse();
    const Vec2 at{270.0f, 500.0f};
    press(at);
    ASSERT_EQ(ball()->state, State::Thrusting);
    // Read after the press has run its two frames, so only the gain of the following second is
    // measured. The ball's thrustUpPerFrame of 4 thus acts as a gain per second, not per frame.
    const float start = vy();
    seconds(1.0f);
    EXPECT_NEAR(vy() - start, 4.0f, 0.15f) << "4 a second while held";
    // Near the cap (the view's top edge would stop a long climb first).
    ball()->mRB->setVelocity({0.0f, 9.9f});
    // Ten frames are a sixth of a second, which would add about 0.67 and carry 9.9 past 10 if
    // there were no cap.
    frames(10);
    EXPECT_FLOAT_EQ(vy(), 10.0f) << "at most 10";
    release(at);
    // Six frames make the 0.1 s in the expected drop. With gravity near 9.81 that is about 1.96,
    // so a ball let go at 10 is still rising here: the doubled pull sets in at the release, not at
    // the top of the climb.
    const float before = vy();
    frames(6);
    const float g = std::fabs(engine::Physics2D::gravity().y);
    EXPECT_NEAR(before - vy(), 2.0f * g * 0.1f, 0.3f) << "twice gravity while falling";
    ball()->mRB->setVelocity({0.0f, -4.9f});
    // The ball starts only 0.1 short of the limit, so the doubled gravity would take it past -5
    // within these frames and the clamp decides the result.
    frames(10);
    EXPECT_FLOAT_EQ(vy(), -5.0f) << "no faster than 5 down";
    EXPECT_EQ(deaths, 0);
}

TEST_F(FireworksTest, DragRisesAtTheStartsPaceAndSteersTowardTheFinger) {
    // Difficulties 0, 1 and 2 give speeds 2, 3 and 4; a value outside them, such as 3 or -1, falls
    // back to 2. A default-built controller is enough, with no level loaded.
    for (const auto& [difficulty, speed] : {std::pair{0, 2.0f}, {1, 3.0f}, {2, 4.0f}, {3, 2.0f}, {-1, 2.0f}})
        EXPECT_FLOAT_EQ(Fireworks{}.dragSlideSpeedFor(difficulty), speed) << difficulty;
    loadFireworks(2);
    ASSERT_EQ(fireworks->controlMode, Control::Drag);
    const Vec3 was = ball()->getPosition();
    // The finger stays at one screen point, far enough away that the ball is still heading for it
    // after half a second, and so still moving at its sideways limit.
    const Vec2 right = besideBall(200.0f);
    press(right);
    EXPECT_EQ(ball()->state, State::DragSlide);
    for (int i = 0; i < 30; ++i) {
        engine::Input::pointerMove(1, right);
        frames(1);
    }
    EXPECT_NEAR(vy(), 2.0f, 1e-3f) << "a steady rise";
    EXPECT_NEAR(ball()->mRB->velocity().x, 2.0f, 1e-3f) << "sideways no faster than 2";
    // Half a second at 2 a second covers about one unit, so asking for 0.5 leaves room for getting
    // up to speed.
    EXPECT_GT(ball()->getPosition().x, was.x + 0.5f);
    release(right);
    frames(10);
    EXPECT_NEAR(vy(), 2.0f, 1e-3f) << "it keeps rising once let go";
}

TEST_F(FireworksTest, AContinueComesBackAtTheLastSafePointWithoutTheSwitchersAroundIt) {
    loadFireworks();
    const Vec3 safe{0.3f, ballY() + 6.0f, 0.0f};
    // The continue point and colour are written by hand, six units above the ball, which spares
    // the test a real pick-up on the way there.
    fireworks->lastSafePos = safe;
    fireworks->lastSafeColor = ColorModel::Preset::Pink;
    auto switcherAt = [this](Vec3 p) {
        engine::GameObject* go = engine::Templates::instantiate("classic/switch-4");
        // The parent is set first and the world position after it, so the switcher ends up at the
        // given point whatever the parent's own place is.
        go->transform()->setParent(game->obstacleParent->transform(), false);
        go->transform()->setPosition(p);
        return go->getComponent<Collectible>();
    };
    // The first switcher is about 0.67 from the respawn point (0.6 across, 0.3 up), inside the
    // one-unit radius. The second is 2.5 away and has to be left alone.
    Collectible* near = switcherAt(safe + Vec3{0.6f, 0.3f, 0.0f});
    Collectible* far = switcherAt(safe + Vec3{0.0f, 2.5f, 0.0f});
    frames(2);
    ASSERT_TRUE(near->isAvailable());
    fireworks->continueGame(nullptr);
    frames(1);
    EXPECT_NEAR(Vec3::distance(ball()->getPosition(), safe), 0.0f, 1e-3f);
    EXPECT_EQ(ball()->state, State::Resting);
    EXPECT_EQ(ball()->colorType, ColorModel::Preset::Pink);
    EXPECT_FALSE(near->isAvailable()) << "within a unit of the respawn point";
    EXPECT_FALSE(near->autoSpawn);
    EXPECT_TRUE(far->isAvailable());
    // A level continue needs no pick-up, only the score.
    fireworks->lastCollectedItem = nullptr;
    GameSessionPrismhop& session = GameSessionPrismhop::ensureActive();
    // The limit is inclusive: a score equal to the minimum allows a continue, and one point less
    // does not.
    session.score = fireworks->levelContinueMinScore;
    EXPECT_TRUE(fireworks->shouldContinue(&session, nullptr));
    session.score = fireworks->levelContinueMinScore - 1.0f;
    EXPECT_FALSE(fireworks->shouldContinue(&session, nullptr));
    // A star marked safe moves the continue point to itself.
    Collectible* s = star();
    s->isSafe = true;
    // Marked safe and moved before it is collected, because collecting is what records the point.
    // The new place is also well away from the continue point set earlier, so the two cannot be
    // confused.
    s->transform()->setPosition({0.0f, 40.0f, 0.0f});
    game->collectItem(s, ball(), nullptr);
    EXPECT_EQ(fireworks->getSafeLocation(nullptr), Vec3(0.0f, 40.0f, 0.0f));
    EXPECT_EQ(fireworks->lastCollectedItem.get(), s);
}

TEST_F(FireworksTest, AfterTheFinishTheBallKicksRightLeftRightEveryQuarterSecondAndIgnoresKillZones) {
    loadFireworks();
    // Called directly in place of reaching the finish; from here on the ball kicks without a
    // touch.
    fireworks->autoTapBall();
    EXPECT_FALSE(fireworks->shouldKillTriggerDeath(ball(), nullptr));
    std::vector<bool> sides;
    // Starting from 0 makes the first kick count as a jump too. A later one may go from a faded
    // 3.5 to -4, a change of 7.5, while the slow fading between kicks stays far below the 0.5
    // threshold.
    float last = 0.0f;
    // Fifty frames last about 0.83 s: kicks at 0.25, 0.5 and 0.75 s make three, and one at the
    // very start would make four.
    for (int i = 0; i < 50; ++i) {
        const float side = ball()->sideVel;
        // A new kick sets the side speed back to its full boost.
        if (std::fabs(side) > 3.9f && std::fabs(side - last) > 0.5f)
            sides.push_back(side > 0.0f);
        last = side;
        frames(1);
    }
    // The test stops here when there are fewer than three kicks, since the copy below would
    // otherwise read past the end of the list.
    ASSERT_GE(sides.size(), 3u);
    EXPECT_EQ(std::vector<bool>(sides.begin(), sides.begin() + 3), (std::vector<bool>{true, false, true}));
    EXPECT_LE(sides.size(), 4u) << "every 0.25 s";
    // The next run plays by the rules again.
    game->restartGame();
    frames(2);
    EXPECT_TRUE(fireworks->shouldKillTriggerDeath(ball(), nullptr));
    EXPECT_FALSE(fireworks->autoTapActive);
}

TEST_F(FireworksTest, EndlessPlaysTheTapControlOnACourseThatGrowsAsTheBallClimbs) {
    loadFireworks(0, Mode::FireworksEndless);
    EXPECT_EQ(fireworks->controlMode, Control::Tap);
    const size_t before = LevelLayoutModel::Instance->activeItems.size();
    PrismhopCamera* cam = PrismhopCamera::instance.get();
    const Vec3 was = cam->transform()->position();
    // Only the camera is lifted, by 40 units, while the ball stays where it is; this takes the
    // place of a long climb.
    cam->transform()->setPosition({was.x, was.y + 40.0f, was.z});
    // No frames run between these calls, so any change in the number of items comes from the calls
    // alone.
    for (int i = 0; i < 10; ++i)
        LevelLayoutModel::Instance->spawnNewEndlessObstacles();
    EXPECT_GT(LevelLayoutModel::Instance->activeItems.size(), before);
}

class FireworksScriptTest : public scriptedrun::ScriptedRunTest<FireworksTest> {};

TEST_F(FireworksScriptTest, TheKeptKicksFinishTheFirstLevel) {
    loadFireworks();
    // The height goes in as a function, so it can be read anew as the run goes on. A change to the
    // first level or to the tap tuning can make the recorded kicks miss.
    finishWithKeptSteps("modes/FIREWORKS-finish.input", {15, 30}, [this] { return ballY(); });
}

TEST_F(FireworksScriptTest, KickingBlindlyDiesOnTheCourse) {
    loadFireworks();
    dieTappingBlindly();
}

} // namespace
} // namespace runtest
