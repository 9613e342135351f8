#include <gtest/gtest.h>

#include "UITest.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"

using namespace engine;

namespace {

// A 600 x 800 vertical list at the screen's centre with 2000 units of content hanging from its top.
class ScrollRectTest : public uitest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        Canvas* canvas = makeCanvas();
        Image* view = makeImage("List", canvas->transform(), {}, {600, 800});
        view->gameObject()->addComponent<RectMask2D>();
        scroll = view->gameObject()->addComponent<ScrollRect>();
        scroll->horizontal = false;
        content = makeRect("Content", view->transform(), {}, {});
        content->setAnchors({0, 1}, {1, 1});
        content->setPivot({0.5f, 1});
        content->setSizeDelta({0, 2000});
        content->setAnchoredPosition({0, 0});
        scroll->content = content;
        scroll->onValueChanged.addListener([this](Vec2) { ++changes; });
    }
    float offset() const { return content->anchoredPosition().y; }
    // Drags one finger from `from` by `by`, one step of `step` pixels a frame; optionally keeps it down.
    void drag(Vec2 from, float by, float step, bool release = true) {
        events().pointerDown(0, from);
        Vec2 p = from;
        float moved = 0;
        while (std::fabs(moved) < std::fabs(by)) {
            float s = std::min(std::fabs(step), std::fabs(by) - std::fabs(moved)) * (by < 0 ? -1.0f : 1.0f);
            moved += s;
            p.y += s;
            events().pointerMove(0, p);
            frames(1);
        }
        if (release)
            events().pointerUp(0, p);
    }
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    int changes = 0;
    static constexpr Vec2 kCentre{540, 960};
};

TEST_F(ScrollRectTest, NormalisedPositionRunsFromTopToBottom) {
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
    struct Case {
        float position;
        float offset;
    };
    // 1200 units of the content are hidden below the view.
    const Case cases[] = {{0.0f, 1200}, {0.25f, 900}, {0.5f, 600}, {1.0f, 0}};
    for (const Case& c : cases) {
        scroll->setVerticalNormalizedPosition(c.position);
        EXPECT_NEAR(offset(), c.offset, 0.02f) << c.position;
        EXPECT_NEAR(scroll->verticalNormalizedPosition(), c.position, 1e-4f) << c.position;
    }
}

TEST_F(ScrollRectTest, TheContentFollowsTheFingerFromWhereTheDragBegan) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    drag(kCentre, 300, 20);
    // The drag begins once past the 10-pixel threshold, at the first step of 20.
    EXPECT_NEAR(offset(), 280.0f, 1e-3f);
    frames(120);
    EXPECT_GT(offset(), 280.0f); // it glided on after the release
    EXPECT_LE(offset(), 1200.0f);
    EXPECT_GT(changes, 0);
}

TEST_F(ScrollRectTest, ClampedContentStopsAtItsEnds) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    drag(kCentre, -300, 20);
    EXPECT_FLOAT_EQ(offset(), 0.0f);
    scroll->setVerticalNormalizedPosition(0.0f);
    drag(kCentre, 400, 20);
    frames(120);
    EXPECT_NEAR(offset(), 1200.0f, 0.01f);
}

TEST_F(ScrollRectTest, ElasticContentGivesAndSpringsBack) {
    drag(kCentre, -300, 20, false);
    // Pulled 280 past the top, it moves only part of that.
    EXPECT_LT(offset(), 0.0f);
    EXPECT_GT(offset(), -280.0f);
    events().pointerUp(0, kCentre + Vec2{0, -300});
    frames(90);
    EXPECT_NEAR(offset(), 0.0f, 0.5f);
    EXPECT_EQ(scroll->velocity(), Vec2());
}

TEST_F(ScrollRectTest, AFlingSlowsDownAndStops) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    drag(kCentre, 200, 40);
    float speed = scroll->velocity().y;
    EXPECT_GT(speed, 1000.0f);
    float before = offset();
    frames(1);
    EXPECT_GT(offset(), before);
    EXPECT_LT(scroll->velocity().y, speed);
    frames(600);
    EXPECT_EQ(scroll->velocity().y, 0.0f);
    float rest = offset();
    frames(10);
    EXPECT_EQ(offset(), rest);

    // Without inertia the content stops with the finger.
    scroll->inertia = false;
    scroll->setVerticalNormalizedPosition(1.0f);
    drag(kCentre, 200, 40);
    float stopped = offset();
    frames(30);
    EXPECT_EQ(offset(), stopped);
}

TEST_F(ScrollRectTest, TheWheelScrollsByItsSensitivity) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    scroll->scrollSensitivity = 50.0f;
    events().scroll(kCentre, {0, -1}); // towards the player: further down the list
    EXPECT_FLOAT_EQ(offset(), 50.0f);
    events().scroll(kCentre, {0, 3});
    EXPECT_FLOAT_EQ(offset(), 0.0f);
}

TEST_F(ScrollRectTest, ButtonsInTheListClickOnATapButNotOnADrag) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    Image* face = makeImage("Row", content, {0, -100}, {500, 100});
    face->rectTransform()->setAnchors({0.5f, 1}, {0.5f, 1}); // 100 below the content's top
    auto* row = face->gameObject()->addComponent<Button>();
    int clicks = 0;
    row->onClick.addListener([&] { ++clicks; });
    Vec2 onRow = kCentre + Vec2{0, 400 - 100};
    tap(onRow);
    EXPECT_EQ(clicks, 1);
    drag(onRow, 200, 20);
    EXPECT_EQ(clicks, 1);
    EXPECT_GT(offset(), 0.0f);
    // Scrolled out of the view, the row is masked: a tap where it now is does nothing.
    scroll->setVerticalNormalizedPosition(0.0f);
    tap(kCentre + Vec2{0, 400 - 100 + 1200});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollRectTest, ContentShorterThanTheViewDoesNotMove) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    content->setSizeDelta({0, 300});
    drag(kCentre, 200, 20);
    frames(30);
    EXPECT_FLOAT_EQ(offset(), 0.0f);
}

} // namespace
