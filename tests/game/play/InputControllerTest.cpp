/*
 * Sends finger events to the tap and drag controllers and checks which calls reach a scripted
 * game. A test presses, moves or lifts fingers, runs frames so that the controller can act on
 * them, then reads the calls the game recorded. The game's flags decide whether input is on,
 * whether a call is accepted and whether a held finger may resume. Many tests turn on one rule: a
 * touch that is refused or lands in the wrong place locks the controller until the fingers are
 * lifted.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "play/DragDropInputController.h"
#include "play/TapInputController.h"
#include "playerdata/AchieveStats.h"
#include "support/EngineTest.h"

namespace {

using engine::GameObject;
using engine::Input;
using engine::Vec2;
using engine::Vec3;

// Stands in for the game controller: says whether play takes input now and records what reaches it.
class ScriptedGame : public engine::Behaviour, public ITapGameController, public IDragDropGameController {
public:
    // Answers for taps and drags alike, so switching it off stops both kinds of input.
    bool inputOn = true;
    // Returned by allowInputResume: whether play may go on with a finger that was down while input
    // was off.
    bool paddle = false;
    // The answer to both tapStart and startDrag. The call is recorded before the answer is given,
    // so refused calls show up in the lists too.
    bool accept = true;
    bool acceptUpdates = true;
    std::vector<Vec2> taps;
    std::vector<std::string> drags;
    // Written by start and stop but not by updates, so after a full drag it holds the object that
    // stop was given.
    engine::GameObject* lastObject = nullptr;

    bool canTap() override { return true; }
    bool canDrag() override { return true; }
    bool isTapInputActive() override { return inputOn; }
    bool isDragInputActive() override { return inputOn; }
    bool allowInputResume() override { return paddle; }
    // Passes on to the screen-only form, so both kinds of tap land in one list and the tests need
    // not care which one the controller calls.
    bool tapStart(engine::GameObject*, Vec3, Vec2 screen) override { return tapStart(screen); }
    bool tapStart(Vec2 screen) override {
        taps.push_back(screen);
        return accept;
    }
    bool startDrag(engine::GameObject* object, Vec3, Vec2) override {
        drags.push_back("start");
        lastObject = object;
        return accept;
    }
    bool updateDrag(engine::GameObject*, Vec3, Vec2) override {
        drags.push_back("update");
        return acceptUpdates;
    }
    void stopDrag(engine::GameObject* object, Vec3, Vec2) override {
        drags.push_back("stop");
        lastObject = object;
    }
};

class InputControllerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The screen, the canvas and the camera's aspect (540 / 960 = 0.5625) must agree. Then the
        // screen centre (270, 480) looks at the world origin, where the collider tests leave their
        // targets.
        engine::Graphics::setSize(540, 960);
        engine::Canvas::setScreenSize({540, 960});
        auto* camObject = GameObject::create("camera");
        camObject->transform()->setPosition(Vec3(0, 0, -10));
        camObject->addComponent<engine::Camera>()->setAspect(0.5625f);
        camObject->setTag("MainCamera");
        game = GameObject::create("game")->addComponent<ScriptedGame>();
        modeObject = GameObject::create("mode");
    }
    TapInputController* makeTap() {
        auto* tap = modeObject->addComponent<TapInputController>();
        // The delegate is set before the first frame runs, so the controller has a game to ask
        // from its first update.
        tap->setDelegate(game);
        frames(1);
        return tap;
    }
    DragDropInputController* makeDrag() {
        auto* drag = modeObject->addComponent<DragDropInputController>();
        drag->setDelegate(game);
        frames(1);
        return drag;
    }
    // Start, then moves, then stop, each once at its end of the sequence.
    static bool isOneDrag(const std::vector<std::string>& d) {
        // A start followed directly by a stop also passes, so a test that needs movement must
        // check the length as well.
        if (d.size() < 2 || d.front() != "start" || d.back() != "stop")
            return false;
        // Looks only at the entries between the first and the last: for start, update, stop that
        // is index 1 alone.
        for (size_t i = 1; i + 1 < d.size(); ++i)
            if (d[i] != "update")
                return false;
        return true;
    }
    // A button covering the bottom of the screen.
    void makeButtonArea() {
        auto* canvas = GameObject::create("Canvas");
        canvas->addComponent<engine::Canvas>();
        auto* button = GameObject::create("button", canvas->transform());
        auto* rect = engine::RectTransform::require(button->transform());
        // The anchors stretch the button across the full width, and the bottom pivot with a height
        // of 200 makes it cover y from 0 to 200. kOnButton at y 50 falls inside it, while kA at
        // 600 and kB at 700 stay clear.
        rect->setAnchors({0, 0}, {1, 0});
        rect->setPivot({0.5f, 0});
        rect->setSizeDelta({0, 200});
        rect->setAnchoredPosition({0, 0});
        button->addComponent<engine::Image>();
        frames(1);
    }
    void down(int finger, Vec2 p) { Input::pointerDown(static_cast<uint64_t>(finger), p); }
    void up(int finger, Vec2 p) { Input::pointerUp(static_cast<uint64_t>(finger), p); }
    void move(int finger, Vec2 p) { Input::pointerMove(static_cast<uint64_t>(finger), p); }
    float tapStat() { return AchieveStats::Instance().getStat(AchieveStatsKey::Tap); }

    ScriptedGame* game = nullptr;
    GameObject* modeObject = nullptr;
    static constexpr Vec2 kA{100, 600};
    static constexpr Vec2 kB{400, 700};
    static constexpr Vec2 kOnButton{270, 50};
};

TEST_F(InputControllerTest, FingersLandingTogetherTapOnceAtTheNewestTouch) {
    makeTap();
    down(1, kA);
    down(2, kB);
    // Both presses come before this frame, so the controller meets them together and has to choose
    // one.
    frames(1);
    ASSERT_EQ(game->taps.size(), 1u);
    EXPECT_EQ(game->taps[0], kB);
}

TEST_F(InputControllerTest, ASecondFingerTapsAndLiftingOneOfTwoDoesNot) {
    makeTap();
    down(1, kA);
    // Lets the first press become a tap of its own before the second finger lands.
    frames(2);
    down(2, kB);
    frames(1);
    up(1, kA);
    // One finger is still down here. The extra frames give a mistaken third tap time to appear.
    frames(3);
    ASSERT_EQ(game->taps.size(), 2u);
    EXPECT_EQ(game->taps[1], kB);
}

TEST_F(InputControllerTest, AFingerHeldWhileInputWasOffNeverTaps) {
    for (bool paddle : {false, true}) {
        SCOPED_TRACE(paddle ? "paddle mode" : "no paddle");
        game->taps.clear();
        game->paddle = paddle;
        auto* tap = makeTap();
        game->inputOn = false;
        // The finger lands while input is off and stays down after it comes back on, so its press
        // was never a valid tap.
        down(1, kA);
        frames(2);
        game->inputOn = true;
        frames(2);
        EXPECT_TRUE(game->taps.empty()) << "the held finger never taps";
        down(2, kB);
        frames(1);
        // The expected totals in order are 0, 1, 2 with a paddle and 0, 0, 1 without, because
        // without one the held finger also blocks the second.
        EXPECT_EQ(game->taps.size(), paddle ? 1u : 0u) << "a further finger taps only in a paddle mode";
        up(1, kA);
        up(2, kB);
        frames(2);
        down(3, kA);
        frames(1);
        EXPECT_EQ(game->taps.size(), paddle ? 2u : 1u) << "after lifting every finger a tap counts again";
        up(3, kA);
        frames(2);
        // The next round adds a new controller to the same object. If this one stayed, both would
        // report to the game and the counts would be too high.
        engine::destroyImmediate(tap);
    }
}

TEST_F(InputControllerTest, ARefusedTapIsNotCountedAndLocksUntilRelease) {
    makeTap();
    // Later values are compared with this one, so the test does not depend on the statistic
    // starting at zero.
    const float before = tapStat();
    game->accept = false;
    down(1, kA);
    frames(1);
    // The refused tap did reach the game, so it is in the list although the statistic has not
    // moved.
    EXPECT_EQ(game->taps.size(), 1u);
    EXPECT_EQ(tapStat(), before);
    // The game would accept a tap again from here, so only the lock can hold back the second
    // finger.
    game->accept = true;
    down(2, kB);
    frames(1);
    EXPECT_EQ(game->taps.size(), 1u) << "locked while a finger is down";
    up(1, kA);
    up(2, kB);
    frames(2);
    down(1, kA);
    frames(1);
    EXPECT_EQ(game->taps.size(), 2u);
    // Two taps reached the game, but only the accepted one was counted.
    EXPECT_EQ(tapStat(), before + 1);
}

TEST_F(InputControllerTest, ATapOnTheInterfaceNeverReachesPlay) {
    makeButtonArea();
    auto* tap = makeTap();
    down(1, kOnButton);
    frames(1);
    EXPECT_TRUE(game->taps.empty());
    EXPECT_TRUE(tap->tapDisabled);
    // This finger lands clear of the button, so on its own it would tap; the first finger's lock
    // stops it.
    down(2, kA);
    frames(1);
    EXPECT_TRUE(game->taps.empty()) << "locked until every finger is up";
    up(1, kOnButton);
    up(2, kA);
    frames(2);
    down(1, kA);
    frames(1);
    EXPECT_EQ(game->taps.size(), 1u);
}

TEST_F(InputControllerTest, ATapThatNeedsAColliderFindsOneOrLocks) {
    auto* target = GameObject::create("target");
    target->addComponent<engine::CircleCollider2D>()->setRadius(1.0f);
    auto* tap = makeTap();
    // From here a tap must hit a collider, and a miss locks the controller just as a touch on the
    // interface does.
    tap->tapAnywhere = false;
    down(1, kA); // empty space
    frames(1);
    EXPECT_TRUE(game->taps.empty());
    EXPECT_TRUE(tap->tapDisabled);
    up(1, kA);
    frames(2);
    down(1, Vec2(270, 480)); // the screen centre, over the target at the origin
    frames(1);
    ASSERT_EQ(game->taps.size(), 1u);
    EXPECT_EQ(tap->focusObject.get(), target);
    // The position is kept in screen pixels with a z of 0, not as a point in the world.
    EXPECT_EQ(tap->tapStartPos2D, Vec3(270, 480, 0));
}

TEST_F(InputControllerTest, ADragStartsMovesAndStops) {
    makeDrag();
    down(1, kA);
    frames(1);
    move(1, kB);
    frames(2);
    up(1, kB);
    frames(4);
    EXPECT_TRUE(isOneDrag(game->drags));
    // The number of updates is left open; three entries are enough to show that at least one came
    // between start and stop.
    EXPECT_GE(game->drags.size(), 3u);
}

TEST_F(InputControllerTest, ARefusedDragUpdateEndsTheDragWithoutStop) {
    auto* drag = makeDrag();
    game->acceptUpdates = false;
    down(1, kA);
    frames(1);
    // This move brings the refused update. The next move must add nothing, which shows that the
    // drag ended at the first refusal.
    move(1, kB);
    frames(1);
    move(1, kA);
    frames(1);
    EXPECT_EQ(game->drags, (std::vector<std::string>{"start", "update"}));
    EXPECT_TRUE(drag->dragDisabled);
    up(1, kA);
    frames(2);
    EXPECT_FALSE(drag->dragDisabled) << "released";
    // Letting go clears the lock but sends no late stop for the drag that was already ended.
    EXPECT_EQ(game->drags.size(), 2u);
}

TEST_F(InputControllerTest, ADragHeldThroughAPauseResumesOnlyWithAPaddle) {
    for (bool paddle : {false, true}) {
        SCOPED_TRACE(paddle ? "paddle mode" : "no paddle");
        game->drags.clear();
        game->paddle = paddle;
        auto* drag = makeDrag();
        down(1, kA);
        frames(1);
        game->inputOn = false;
        frames(2);
        // The finger is still down, so this stop comes from input going off and not from a
        // release.
        EXPECT_EQ(game->drags, (std::vector<std::string>{"start", "stop"})) << "input off ends the drag";
        game->inputOn = true;
        frames(2);
        // With a paddle the third entry is a second start from the same finger; without one the
        // list stays at start, stop.
        EXPECT_EQ(game->drags.size(), paddle ? 3u : 2u) << "a held finger starts again only with a paddle";
        up(1, kA);
        frames(2);
        engine::destroyImmediate(drag);
    }
}

TEST_F(InputControllerTest, ADragOnTheInterfaceIsRefusedUntilRelease) {
    makeButtonArea();
    auto* drag = makeDrag();
    down(1, kOnButton);
    frames(1);
    EXPECT_TRUE(game->drags.empty());
    EXPECT_TRUE(drag->dragDisabled);
    // The finger moves onto open screen without being lifted. The refusal belongs to the touch, so
    // its new position makes no difference.
    move(1, kA);
    frames(2);
    EXPECT_TRUE(game->drags.empty()) << "moving off the interface does not start a drag";
}

TEST_F(InputControllerTest, ADragThatNeedsAnObjectGrabsItOrIsRefused) {
    auto* target = GameObject::create("paddle");
    target->addComponent<engine::CircleCollider2D>()->setRadius(1.0f);
    auto* drag = makeDrag();
    // From here a drag must begin on an object. The first press lands on none and has to be lifted
    // before the second can count.
    drag->focusObjectRequired = true;
    down(1, kA);
    frames(1);
    EXPECT_TRUE(game->drags.empty());
    up(1, kA);
    frames(2);
    down(1, Vec2(270, 480));
    frames(1);
    // Exactly one entry, the start, since the finger has not moved or lifted yet.
    ASSERT_EQ(game->drags.size(), 1u);
    EXPECT_EQ(game->lastObject, target);
    up(1, Vec2(270, 480));
    frames(4);
    EXPECT_TRUE(isOneDrag(game->drags));
    EXPECT_EQ(game->lastObject, target) << "stop names the object that was held";
}

} // namespace
