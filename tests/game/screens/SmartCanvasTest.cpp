#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Graphics.h"
#include "engine/render/Screen.h"
#include "screens/SmartCanvas.h"
#include "support/EngineTest.h"

namespace {

class SmartCanvasTest : public testsupport::EngineTest {
protected:
    void TearDown() override {
        engine::Screen::setSafeArea({});
        EngineTest::TearDown();
    }
};

TEST_F(SmartCanvasTest, ScreenShapes) {
    struct Case {
        int width, height;
        bool quiteTall;
    };
    const std::vector<Case> cases = {
        {900, 1950, true}, {900, 1600, false}, {1000, 2000, false}, {1536, 2048, false}};
    for (const auto& c : cases) {
        engine::Graphics::setSize(c.width, c.height);
        EXPECT_EQ(SmartCanvas::isQuiteTall(), c.quiteTall) << c.width << "x" << c.height;
    }
}

TEST_F(SmartCanvasTest, SizesAreTheSafeArea) {
    engine::Graphics::setSize(1080, 2340);
    engine::Screen::setSafeArea({0, 90, 1080, 2160});
    EXPECT_EQ(SmartCanvas::width(), 1080.0f);
    EXPECT_EQ(SmartCanvas::height(), 2160.0f);
    EXPECT_TRUE(SmartCanvas::isQuiteTall()) << "the shape is the whole screen's";
}

TEST_F(SmartCanvasTest, TheInstanceIsTheLatestCanvasUntilItGoes) {
    auto* first = engine::GameObject::create("first")->addComponent<SmartCanvas>();
    auto* second = engine::GameObject::create("second")->addComponent<SmartCanvas>();
    EXPECT_EQ(SmartCanvas::Instance.get(), second);
    engine::destroyImmediate(first->gameObject());
    EXPECT_EQ(SmartCanvas::Instance.get(), second) << "an older canvas going away leaves the newer one";
    engine::destroyImmediate(second->gameObject());
    EXPECT_EQ(SmartCanvas::Instance.get(), nullptr);
}

} // namespace
