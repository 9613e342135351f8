#include <gtest/gtest.h>

#include "UITest.h"

using namespace engine;

namespace {

class CanvasTest : public uitest::UITest {};

TEST_F(CanvasTest, ScalesFromTheReferenceResolution) {
    struct Case {
        Vec2 screen;
        float match;
        float scale;
    };
    const Case cases[] = {
        {{1080, 1920}, 0.0f, 1.0f},
        {{540, 960}, 0.0f, 0.5f},
        {{1440, 3120}, 0.0f, 4.0f / 3}, // a tall phone scales by its width
        {{1536, 2048}, 0.0f, 1536.0f / 1080},
        {{1536, 2048}, 1.0f, 2048.0f / 1920},
        // Halfway between width and height is their geometric mean.
        {{1536, 2048}, 0.5f, std::sqrt(1536.0f / 1080 * 2048.0f / 1920)},
    };
    for (const Case& c : cases) {
        Canvas::setScreenSize(c.screen);
        Canvas* canvas = makeCanvas();
        canvas->matchWidthOrHeight = c.match;
        canvas->updateLayout();
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
        // The root rectangle covers the screen exactly.
        Vec3 corners[4];
        canvas->rectTransform()->getWorldCorners(corners);
        EXPECT_NEAR(corners[0].x, 0.0f, 1e-2f);
        EXPECT_NEAR(corners[0].y, 0.0f, 1e-2f);
        EXPECT_NEAR(corners[2].x, c.screen.x, 1e-2f);
        EXPECT_NEAR(corners[2].y, c.screen.y, 1e-2f);
        EXPECT_NEAR(canvas->rectTransform()->rect().width, c.screen.x / c.scale, 1e-2f);
        destroyImmediate(canvas->gameObject());
    }
}

TEST_F(CanvasTest, ConstantPixelSizeIgnoresTheScreen) {
    Canvas::setScreenSize({800, 600});
    Canvas* canvas = makeCanvas();
    canvas->uiScaleMode = Canvas::ScaleMode::ConstantPixelSize;
    canvas->constantScaleFactor = 2.0f;
    canvas->updateLayout();
    EXPECT_EQ(canvas->scaleFactor(), 2.0f);
    EXPECT_NEAR(canvas->rectTransform()->rect().width, 400.0f, 1e-4f);
}

TEST_F(CanvasTest, ANewScreenSizeReachesTheLayoutByTheNextFrame) {
    Canvas* canvas = makeCanvas();
    RectTransform* bar = makeRect("TopBar", canvas->transform(), {}, {0, 200});
    bar->setAnchors({0, 1}, {1, 1});
    bar->setPivot({0.5f, 1});
    bar->setAnchoredPosition({0, 0});
    frames(1);
    Canvas::setScreenSize({540, 1170}); // a taller phone at half the width
    frames(1);
    Vec3 c[4];
    bar->getWorldCorners(c);
    // Scaled by a half from the width, the bar is 100 pixels high against the new top.
    EXPECT_NEAR(c[1].y, 1170.0f, 1e-2f);
    EXPECT_NEAR(c[0].y, 1070.0f, 1e-2f);
    EXPECT_NEAR(c[2].x, 540.0f, 1e-2f);
}

TEST_F(CanvasTest, NestedCanvasesShareTheRootScaleAndSortWithIt) {
    Canvas::setScreenSize({540, 960});
    Canvas* root = makeCanvas("Root", 5);
    GameObject* popupGo = GameObject::create("Popup", root->transform());
    auto* popup = popupGo->addComponent<Canvas>();
    EXPECT_FALSE(popup->isRootCanvas());
    EXPECT_EQ(popup->rootCanvas(), root);
    EXPECT_EQ(popup->scaleFactor(), 0.5f);
    EXPECT_EQ(popup->renderOrder(), 5);
    popup->overrideSorting = true;
    popup->sortingOrder = 30;
    EXPECT_EQ(popup->renderOrder(), 30);
}

} // namespace
