/*
 * Checks the Tools and Extensions helpers that work on live objects: interface rectangles, touch
 * positions, transparency and sprites. Each test builds its few objects in the fixture's engine,
 * calls the helper and reads the result or the components back. Input and the safe area belong to
 * the engine and not to a test's objects, so the fixture resets both when a test ends.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/Extensions.h"
#include "framework/Tools.h"
#include "support/EngineTest.h"

namespace {

class ToolsSceneTest : public testsupport::EngineTest {
protected:
    void TearDown() override {
        engine::Input::reset();
        engine::Screen::setSafeArea({});
        EngineTest::TearDown();
    }
    static engine::RectTransform* element(const char* name, engine::Vec2 size, engine::Vec3 position,
                                          engine::Transform* parent = nullptr) {
        auto* go = engine::GameObject::create(name, parent);
        // The object's first transform is swapped for a RectTransform, which is handed over to the
        // object. Size and position are set after the swap, on the transform that stays.
        auto* rt = static_cast<engine::RectTransform*>(
            go->replaceTransform(std::make_unique<engine::RectTransform>()));
        rt->setSizeDelta(size);
        rt->setLocalPosition(position);
        return rt;
    }
};

TEST_F(ToolsSceneTest, InterfaceRectanglesAndTheirOverlap) {
    auto* a = element("a", {100, 100}, {0, 0, 0});
    auto* b = element("b", {100, 100}, {100, 0, 0});
    EXPECT_EQ(Extensions::worldRect(a), engine::Rect(-50, -50, 100, 100));
    // The result is the diagonal of the shared area, here 0 wide and 100 high, so 100. Moving b to
    // 101 opens a gap of 1, and -1 stands for no overlap.
    EXPECT_FLOAT_EQ(Tools::RectOverlap(a, b), 100.0f) << "touching edges overlap";
    b->setLocalPosition({101, 0, 0});
    EXPECT_EQ(Tools::RectOverlap(a, b), -1.0f);
    EXPECT_EQ(Tools::RectOverlap(a, nullptr), -1.0f);
}

TEST_F(ToolsSceneTest, LocalInputPositionScalesByTheHoldersShareOfTheSafeArea) {
    engine::Screen::setSafeArea({0, 0, 1080, 1920});
    auto* holder = element("holder", {540, 960}, {0, 0, 0});
    auto* stick = element("stick", {10, 10}, {0, 0, 0}, holder);
    // Half the safe area each way; the anchors span nothing, so no further division.
    const engine::Vec2 p = Tools::getLocalInputPos(stick, {300, 500}, 2.0f, 2.0f);
    // The holder is 540 of 1080 wide and 960 of 1920 high, hence 0.5 both ways. Taking off half
    // the holder's size, 270 and 480, leaves 30 and 20.
    EXPECT_NEAR(p.x, 0.5f * 2 * (300 - 270), 1e-3f);
    EXPECT_NEAR(p.y, 0.5f * 2 * (500 - 480), 1e-3f);
}

TEST_F(ToolsSceneTest, DragPositionFollowsTheFingerOrFallsBack) {
    engine::Input::pointerDown(10, {100, 200});
    engine::Input::pointerDown(11, {300, 400});
    frames(1);
    ASSERT_EQ(engine::Input::touchCount(), 2);
    // The finger ids are read back, not assumed to equal the pointer numbers 10 and 11.
    const int first = engine::Input::getTouch(0).fingerId, second = engine::Input::getTouch(1).fingerId;
    EXPECT_EQ(Tools::getDragInputPos(second), engine::Vec2(300, 400));
    EXPECT_EQ(Tools::getDragInputPos(-1), engine::Vec2(100, 200))
        << "a negative finger takes the first touch";
    EXPECT_EQ(Tools::getDragInputPos(first + second + 7), engine::Vec2(300, 400))
        << "an unknown finger: the last";
}

TEST_F(ToolsSceneTest, HidingAndAlphaPreferTheGroup) {
    auto* panel = engine::GameObject::create("panel");
    auto* group = panel->addComponent<engine::CanvasGroup>();
    auto* image = panel->addComponent<engine::Image>();
    image->color = engine::Color(0.2f, 0.4f, 0.6f, 1);
    Tools::setAlpha(panel->transform(), 0.5f);
    EXPECT_EQ(group->alpha, 0.5f);
    EXPECT_EQ(image->color.a, 1.0f);
    Tools::Hide(panel);
    EXPECT_EQ(group->alpha, 0.0f);

    // Without a group on the object the alpha goes to the image's colour, whose red, green and
    // blue stay as they were.
    auto* label = engine::GameObject::create("label");
    auto* text = label->addComponent<engine::Image>();
    text->color = engine::Color(0.2f, 0.4f, 0.6f, 1);
    Tools::setAlpha(label, 0.25f);
    EXPECT_EQ(text->color, engine::Color(0.2f, 0.4f, 0.6f, 0.25f));
    Tools::Hide(label);
    EXPECT_EQ(text->color.a, 0.0f);
    Tools::Hide(static_cast<engine::GameObject*>(nullptr));
}

TEST_F(ToolsSceneTest, SetSpriteWarnsForAnObjectWithoutASpriteRenderer) {
    auto* ball = engine::GameObject::create("ball");
    auto* renderer = ball->addComponent<engine::SpriteRenderer>();
    auto* other = engine::GameObject::create("bare")->addComponent<engine::CanvasGroup>();
    Tools::setSprite(renderer, nullptr);
    EXPECT_EQ(renderer->sprite, nullptr);
    // Capturing starts after the valid call, so the one message counted comes from the object
    // without a renderer, and it has to contain that object's name.
    engine::LogCapture capture;
    engine::Log::setEcho(false);
    Tools::setSprite(other, nullptr);
    engine::Log::setEcho(true);
    EXPECT_EQ(capture.countContaining("bare"), 1);
}

} // namespace
