/*
 * Drives a Scroll over a list taller than its viewport and checks how far the content moves, how a
 * fling dies down and where the clamps hold. Most tests call the component's own methods with
 * pointer positions; the button test goes through the event system, so that presses are routed to
 * whatever lies under the finger. The content's local y serves as the scroll position throughout:
 * 0 at the top of the list, growing as the list moves up. With 3000 units of content in a viewport
 * of 1000, it can reach 2000.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "screens/Scroll.h"
#include "screens/ScrollHider.h"
#include "support/EngineTest.h"

namespace {

using engine::RectTransform;
using engine::Vec2;

// A viewport of 800 x 1000 canvas units holding content of the given height, the canvas at the
// screen's own size so that screen pixels and canvas units agree.
class ScrollTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Canvas::setScreenSize({1080.0f, 1920.0f});
        auto* canvas = engine::GameObject::create("Canvas");
        canvas->addComponent<engine::Canvas>();
        viewport = makeRect("Viewport", canvas->transform(), {800, 1000});
        // Viewport and content both hang from their top edge, so the content's local y is 0 when
        // the two tops meet. With other pivots or anchors the numbers in the tests would not hold.
        viewport->setPivot({0.5f, 1.0f});
        viewport->gameObject()->addComponent<engine::Image>()->color = engine::Color::clear();
        content = makeRect("Content", viewport, {800, 3000});
        content->setAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        content->setPivot({0.5f, 1.0f});
        content->setAnchoredPosition({0, 0});
        scroll = viewport->gameObject()->addComponent<Scroll>();
        scroll->viewport = viewport;
        scroll->content = content;
        // Counts reports since the fixture was made, including any from the set-up, so a test that
        // checks the count resets it first.
        scroll->onValueChanged.addListener([this] { ++changes; });
        frames(1);
    }
    RectTransform* makeRect(const char* name, engine::Transform* parent, Vec2 size) {
        auto* rt = RectTransform::require(engine::GameObject::create(name, parent)->transform());
        rt->setSizeDelta(size);
        return rt;
    }
    float position() const { return content->localPosition().y; }
    // Writes the transform directly, past the offset and clamp code of the scroll. A position
    // beyond the range therefore stays until the scroll next clamps.
    void setPosition(float y) { content->setLocalPosition({0, y, 0}); }

    RectTransform* viewport = nullptr;
    RectTransform* content = nullptr;
    Scroll* scroll = nullptr;
    int changes = 0;
};

// The speed is reduced first and the content then moves by what is left: 17 + 14 + 12 + 10 + 8 + 6
// + 5 + 4 + 3 + 2 + 1 = 82. The starting 20 itself is never travelled.
TEST_F(ScrollTest, AFlingLosesItsShareEveryFrameInWholeUnitsUntilItStops) {
    setPosition(100);
    scroll->velocity = 20;
    std::vector<float> seen;
    // The limit of 20 steps ends the loop even if the speed never reached zero.
    for (int i = 0; i < 20 && scroll->velocity != 0.0f; ++i) {
        // Called directly, so one pass is exactly one step of the fling.
        scroll->ManagedLateUpdate();
        seen.push_back(scroll->velocity);
    }
    const std::vector<float> expected = {17, 14, 12, 10, 8, 6, 5, 4, 3, 2, 1, 0};
    EXPECT_EQ(seen, expected);
    EXPECT_FLOAT_EQ(position(), 100 + 82);
}

TEST_F(ScrollTest, ReleaseAveragesTheLastFourStepsOverFour) {
    struct Case {
        const char* what;
        std::vector<float> ys; // pointer positions: press, drags..., release
        float velocity;
    };
    // The release counts as a step too. In the third case the steps are 10, 20, 30, 40, 50, 60 and
    // 0, and the last four give 150 / 4 = 37.5. The divisor stays four when there are fewer steps:
    // 8 and 0 give 2, and -20 and -20 give -10.
    const std::vector<Case> cases = {
        {"a tap without movement", {500, 500}, 0.0f},
        {"one step of 8 and a release on the spot", {500, 508, 508}, 2.0f},
        {"only the last four steps count",
         {500, 510, 530, 560, 600, 650, 710, 710},
         (40 + 50 + 60 + 0) / 4.0f},
        {"a downward drag flings the other way", {900, 880, 860}, -10.0f},
    };
    for (const auto& c : cases) {
        // From the middle of the range even the longest drag, 210 units, meets no clamp, so the
        // content follows the finger one to one.
        setPosition(1000);
        scroll->pointerDown({540, c.ys.front()});
        // The first position is the press and the last the release; those in between are drags.
        for (size_t i = 1; i + 1 < c.ys.size(); ++i)
            scroll->drag({540, c.ys[i]});
        scroll->pointerUp({540, c.ys.back()});
        EXPECT_FLOAT_EQ(scroll->velocity, c.velocity) << c.what;
        EXPECT_FLOAT_EQ(position(), 1000 + c.ys.back() - c.ys.front()) << c.what;
        // A release empties both lists, so the next press cannot average in steps of an earlier
        // drag.
        EXPECT_TRUE(scroll->offsets.empty() && scroll->dragCoordinates.empty()) << c.what;
    }
}

TEST_F(ScrollTest, ADragWithoutAPressRecordsItsPointAndMovesNothing) {
    setPosition(300);
    // With no earlier point there is no distance to move, so 700 is just remembered. The next drag
    // moves by 720 - 700 = 20.
    scroll->drag({540, 700});
    EXPECT_FLOAT_EQ(position(), 300);
    scroll->drag({540, 720});
    EXPECT_FLOAT_EQ(position(), 320);
}

TEST_F(ScrollTest, TheContentStaysBetweenTheTopAndItsOverhang) {
    EXPECT_FLOAT_EQ(scroll->CaculateDeltaSize(), 2000);
    setPosition(1990);
    // From here the count covers the two wheel calls alone.
    changes = 0;
    // 1990 + 50 would be 2040; the overhang of 3000 - 1000 stops it at 2000.
    scroll->wheel({0, 50});
    EXPECT_FLOAT_EQ(position(), 2000);
    scroll->wheel({0, 50});
    EXPECT_FLOAT_EQ(position(), 2000);
    EXPECT_EQ(changes, 2) << "every offset is reported, also one that moved nothing";
    scroll->OffsetContent(-5000);
    EXPECT_FLOAT_EQ(position(), 0);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    // The normalized position runs from 1 at the top to 0 at the bottom, so 0.25 means 0.75 * 2000
    // = 1500. The 7 below is cut to 1, the top.
    scroll->verticalNormalizedPosition(0.25f);
    EXPECT_FLOAT_EQ(position(), 1500);
    scroll->verticalNormalizedPosition(7.0f);
    EXPECT_FLOAT_EQ(position(), 0);
}

// A mouse wheel reports notches, not pixels: each moves the list a good step, away from the player
// toward the top.
TEST_F(ScrollTest, AWheelNotchMovesTheListAStepTheWayTheWheelTurns) {
    setPosition(1000);
    engine::PointerEventData e;
    e.scrollDelta = {0, -1};
    scroll->onScroll(e);
    EXPECT_FLOAT_EQ(position(), 1000 + Scroll::wheelNotch) << "toward the player: further down the list";
    // Two notches back from one notch down end one notch above the start.
    e.scrollDelta = {0, 2};
    scroll->onScroll(e);
    EXPECT_FLOAT_EQ(position(), 1000 - Scroll::wheelNotch) << "away from the player: back up";
}

TEST_F(ScrollTest, ContentShorterThanTheViewportNeverMoves) {
    // 600 units in a viewport of 1000 would make an overhang of -400. It is held at 0, so neither
    // wheel nor fling has room to move.
    content->setSizeDelta({800, 600});
    frames(1);
    EXPECT_FLOAT_EQ(scroll->CaculateDeltaSize(), 0);
    scroll->wheel({0, 300});
    scroll->velocity = 40;
    frames(5);
    EXPECT_FLOAT_EQ(position(), 0);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
}

TEST_F(ScrollTest, AGrowingLayoutReclampsTheContentInTheSameFrame) {
    setPosition(1800);
    // The overhang falls to 1500 - 1000 = 500, below the current 1800, and one frame has to bring
    // the content back with no input.
    content->setSizeDelta({800, 1500});
    frames(1);
    EXPECT_FLOAT_EQ(position(), 500);
}

// Lists are full of buttons: a tap must still reach the button, and a drag started on one must still
// scroll and fling.
TEST_F(ScrollTest, ButtonsInTheListClickOnATapAndScrollOnADrag) {
    auto* buttonRect = makeRect("Button", content, {400, 200});
    buttonRect->setAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    buttonRect->setPivot({0.5f, 1.0f});
    buttonRect->setAnchoredPosition({0, -100});
    buttonRect->gameObject()->addComponent<engine::Image>();
    auto* button = buttonRect->gameObject()->addComponent<engine::Button>();
    int clicks = 0;
    button->onClick.addListener([&] { ++clicks; });
    frames(1);
    engine::Vec3 corners[4];
    buttonRect->getWorldCorners(corners);
    const Vec2 onButton{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    auto& events = engine::EventSystem::current();
    events.pointerDown(0, onButton);
    events.pointerUp(0, onButton);
    EXPECT_EQ(clicks, 1);

    setPosition(500);
    events.pointerDown(0, onButton);
    // Six moves of 15 end 90 above the press and take the content from 500 to 590, so nothing of
    // the path is lost to a drag threshold.
    for (int i = 1; i <= 6; ++i)
        events.pointerMove(0, onButton + Vec2{0, 15.0f * i});
    events.pointerUp(0, onButton + Vec2{0, 90});
    EXPECT_EQ(clicks, 1) << "a drag is no click";
    EXPECT_FLOAT_EQ(position(), 590);
    EXPECT_GT(scroll->velocity, 0.0f);
}

TEST_F(ScrollTest, TheHiderShowsOnlyItemsInTheVisibleBand) {
    setPosition(1000);
    auto* hider = viewport->gameObject()->addComponent<ScrollHider>();
    // Setup takes the visible band from the current position, 1000 to 2000 here, and keeps it in
    // static fields that HideObject compares against, so it must run first.
    hider->Setup();
    EXPECT_FLOAT_EQ(ScrollHider::contentTop, 1000);
    EXPECT_FLOAT_EQ(ScrollHider::contentBottom, 2000);
    auto* item = engine::GameObject::create("item");
    auto* group = item->addComponent<engine::CanvasGroup>();
    // Items are given by a negative y, as they hang below the content's top: -1500 lies inside the
    // band and -200 above it. The result is true when the item is shown, and the group's alpha
    // follows it.
    EXPECT_TRUE(ScrollHider::HideObject(item, group, -1500, 100));
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_FALSE(ScrollHider::HideObject(item, group, -200, 100));
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_TRUE(ScrollHider::HideObject(item, group, -950, 100)) << "its lower edge reaches into the band";
}

} // namespace
