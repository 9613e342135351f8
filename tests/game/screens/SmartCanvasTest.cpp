/*
 * Checks how SmartCanvas classifies screen shapes, measures the safe area, places its rectangle
 * and keeps track of the current canvas. The shape questions and sizes are static and answer from
 * the global screen size and safe area with no canvas present; placement needs a component and a
 * frame.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Graphics.h"
#include "engine/render/Screen.h"
#include "framework/SmartCanvas.h"
#include "support/EngineTest.h"

namespace {

class SmartCanvasTest : public testsupport::EngineTest {
protected:
    void TearDown() override {
        // The safe area outlives the test's objects, so it is cleared for the tests that follow.
        engine::Screen::setSafeArea({});
        EngineTest::TearDown();
    }
};

TEST_F(SmartCanvasTest, ScreenShapes) {
    struct Case {
        int width, height;
        bool quiteTall, tablet, landscape;
    };
    // The shape is width over height. 900 x 1950 (about 0.46) is quite tall and 1000 x 2000 (0.5)
    // is not; 0.72 is still a phone and 0.725 a tablet. A landscape screen, at 1280 / 720, counts
    // as a tablet as well.
    const std::vector<Case> cases = {{900, 1950, true, false, false},   {900, 1600, false, false, false},
                                     {1000, 2000, false, false, false}, {1536, 2048, false, true, false},
                                     {720, 1000, false, false, false},  {725, 1000, false, true, false},
                                     {1280, 720, false, true, true}};
    for (const auto& c : cases) {
        engine::Graphics::setSize(c.width, c.height);
        EXPECT_EQ(SmartCanvas::isQuiteTall(), c.quiteTall) << c.width << "x" << c.height;
        EXPECT_EQ(SmartCanvas::isTablet(), c.tablet) << c.width << "x" << c.height;
        EXPECT_EQ(SmartCanvas::isLandscape(), c.landscape) << c.width << "x" << c.height;
    }
}

TEST_F(SmartCanvasTest, SizesAreTheSafeArea) {
    engine::Graphics::setSize(1080, 2340);
    // The area starts 90 above the bottom and is 2160 high, which leaves 2340 - 90 - 2160 = 90 at
    // the top.
    engine::Screen::setSafeArea({0, 90, 1080, 2160});
    EXPECT_EQ(SmartCanvas::width(), 1080.0f);
    EXPECT_EQ(SmartCanvas::height(), 2160.0f);
    EXPECT_TRUE(SmartCanvas::isQuiteTall()) << "the shape is the whole screen's";
    EXPECT_EQ(SmartCanvas::resolution(), (engine::Vec2{1080.0f, 2160.0f}));
    // 1080 / 2160 from the safe area. The whole screen gives about 0.46, which is why it still
    // counts as quite tall.
    EXPECT_FLOAT_EQ(SmartCanvas::aspect(), 0.5f);
}

TEST_F(SmartCanvasTest, APhoneCanvasKeepsOutOfTheNotchAndATabletTakesItsAnchors) {
    engine::Graphics::setSize(1080, 2340);
    engine::Screen::setSafeArea({0, 90, 1080, 2160});
    auto* go = engine::GameObject::create("canvas");
    auto* rect = go->addComponent<engine::RectTransform>();
    rect->setAnchors({0, 0}, {1, 1});
    auto* canvas = go->addComponent<SmartCanvas>();
    // Set before the first frame, which applies it. The top edge then moves down by the 90 pixels
    // of the notch and the sides stay.
    canvas->_safeOffset = SmartCanvas::SafeOffset::FromTop;
    frames(1);
    EXPECT_FLOAT_EQ(rect->offsetMax().y, -90.0f);
    EXPECT_FLOAT_EQ(rect->offsetMax().x, 0.0f);

    engine::Graphics::setSize(1536, 2048);
    auto* tabletObject = engine::GameObject::create("tablet canvas");
    auto* tabletRect = tabletObject->addComponent<engine::RectTransform>();
    auto* tablet = tabletObject->addComponent<SmartCanvas>();
    tablet->tabletAnchorsMin = {0.1f, 0.0f};
    tablet->tabletAnchorsMax = {0.9f, 1.0f};
    frames(1);
    EXPECT_EQ(tabletRect->anchorMin(), (engine::Vec2{0.1f, 0.0f}));
    EXPECT_EQ(tabletRect->anchorMax(), (engine::Vec2{0.9f, 1.0f}));
}

TEST_F(SmartCanvasTest, TheInstanceIsTheLatestCanvasUntilItGoes) {
    auto* first = engine::GameObject::create("first")->addComponent<SmartCanvas>();
    auto* second = engine::GameObject::create("second")->addComponent<SmartCanvas>();
    // No frame has run yet: adding the component is enough to take over the instance.
    EXPECT_EQ(SmartCanvas::Instance.get(), second);
    engine::destroyImmediate(first->gameObject());
    EXPECT_EQ(SmartCanvas::Instance.get(), second) << "an older canvas going away leaves the newer one";
    engine::destroyImmediate(second->gameObject());
    EXPECT_EQ(SmartCanvas::Instance.get(), nullptr);
}

} // namespace
