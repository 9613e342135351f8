/*
 * Checks how canvases scale to the screen, lay out their root rectangle, nest and sort. The first
 * fixture works on sizes and corners, setting a screen size and then either calling updateLayout()
 * or running a frame. The second looks at the outcome from outside, through the batches collected
 * for drawing and through raycasts, while canvases are disabled, re-enabled or placed under a
 * transformed parent. Screen points are pixels from the bottom left, so the centre of a 1080 x
 * 1920 screen is (540, 960).
 */
#include <gtest/gtest.h>

#include "UITest.h"
#include "engine/ui/CanvasBatch.h"
#include "engine/ui/Graphic.h"

using namespace engine;

namespace {

class CanvasTest : public uitest::UITest {};

TEST_F(CanvasTest, ScalesFromTheReferenceResolution) {
    struct Case {
        Vec2 screen;
        float match;
        float scale;
    };
    // The reference is 1080 x 1920. Match 0 takes the width ratio and 1 the height ratio: 1536 x
    // 2048 gives 1.422 or 1.067, and 0.5 gives the square root of their product, about 1.232.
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
        // Corners run from the bottom left through the top left to the top right, so 0 and 2 span
        // the rectangle.
        canvas->rectTransform()->getWorldCorners(corners);
        EXPECT_NEAR(corners[0].x, 0.0f, 1e-2f);
        EXPECT_NEAR(corners[0].y, 0.0f, 1e-2f);
        EXPECT_NEAR(corners[2].x, c.screen.x, 1e-2f);
        EXPECT_NEAR(corners[2].y, c.screen.y, 1e-2f);
        // The rectangle's own width is in canvas units: 1440 pixels at a scale of 4/3 make 1080.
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
    // The 800 pixels divided by the fixed factor of 2 leave 400 units.
    EXPECT_NEAR(canvas->rectTransform()->rect().width, 400.0f, 1e-4f);
}

TEST_F(CanvasTest, ANewScreenSizeReachesTheLayoutByTheNextFrame) {
    Canvas* canvas = makeCanvas();
    RectTransform* bar = makeRect("TopBar", canvas->transform(), {}, {0, 200});
    // Anchored along the whole top edge with its pivot at its own top, the bar is as wide as the
    // canvas and hangs 200 units down from the screen's top.
    bar->setAnchors({0, 1}, {1, 1});
    bar->setPivot({0.5f, 1});
    bar->setAnchoredPosition({0, 0});
    frames(1);
    // No updateLayout() follows, so the frame itself has to pick up the new size.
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
    // Width and height are both half the reference, so the scale is 0.5 whatever the match value.
    EXPECT_EQ(popup->scaleFactor(), 0.5f);
    // Until overrideSorting is set, the nested canvas takes the root's order of 5.
    EXPECT_EQ(popup->renderOrder(), 5);
    popup->overrideSorting = true;
    popup->sortingOrder = 30;
    EXPECT_EQ(popup->renderOrder(), 30);
}

} // namespace

namespace {

class CanvasFaultTest : public uitest::UITest {
protected:
    // Flattens the batches in the order they were collected, so a graphic's index tells when it is
    // drawn: later ones cover earlier ones.
    std::vector<Graphic*> drawn() {
        std::vector<CanvasBatch> batches;
        CanvasBatch::collect(batches);
        std::vector<Graphic*> out;
        for (const CanvasBatch& b : batches)
            for (const CanvasElement& el : b.elements)
                out.push_back(el.graphic);
        return out;
    }
    static bool contains(const std::vector<Graphic*>& v, const Graphic* g) {
        return std::find(v.begin(), v.end(), g) != v.end();
    }
};

// A disabled canvas hides everything under it, a popup canvas that sorts itself included, and neither
// hiding nor showing again touches the popup's rectangle.
TEST_F(CanvasFaultTest, ADisabledCanvasHidesItsNestedCanvasesAndKeepsTheirRectangles) {
    Canvas* root = makeCanvas("Root");
    RectTransform* popupRt = makeRect("Popup", root->transform(), {100, 200}, {300, 400});
    auto* popup = popupRt->gameObject()->addComponent<Canvas>();
    popup->overrideSorting = true;
    popup->sortingOrder = 10;
    Image* inPopup = makeImage("Button", popupRt, {}, {100, 100});
    frames(1);
    ASSERT_TRUE(contains(drawn(), inPopup));
    // The popup sits 100 right of and 200 above the centre, which puts its button at (640, 1160).
    ASSERT_EQ(events().raycastAll({640, 1160}).size(), 1u);

    root->setEnabled(false);
    EXPECT_FALSE(popup->isRootCanvas()) << "a disabled canvas above still makes it nested";
    frames(1);
    EXPECT_FALSE(contains(drawn(), inPopup));
    EXPECT_TRUE(events().raycastAll({640, 1160}).empty());
    // Had the popup taken over as a root, it would have been stretched to the screen and its
    // button would sit at the centre.
    EXPECT_EQ(events().raycastAll({540, 960}).size(), 0u) << "not drawn over the screen's centre either";
    EXPECT_EQ(popupRt->sizeDelta(), Vec2(300, 400));

    root->setEnabled(true);
    frames(1);
    EXPECT_EQ(popupRt->sizeDelta(), Vec2(300, 400)) << "not reset to the full screen";
    EXPECT_EQ(popupRt->anchoredPosition(), Vec2(100, 200));
    EXPECT_TRUE(contains(drawn(), inPopup));
    EXPECT_EQ(events().raycastAll({640, 1160}).size(), 1u);
}

// A screen canvas covers the screen whatever a plain parent above it does.
TEST_F(CanvasFaultTest, AScreenCanvasUnderAMovedOrScaledParentStillCoversTheScreen) {
    struct Case {
        Vec3 position;
        Vec3 scale;
        float turn;
    };
    const Case cases[] = {
        {{300, -50, 4}, {1, 1, 1}, 0.0f},
        {{300, -50, 4}, {2, 0.5f, 1}, 0.0f},
        {{-20, 70, 0}, {1.5f, 1.5f, 1}, 30.0f},
    };
    Canvas::setScreenSize({540, 960});
    for (const Case& k : cases) {
        GameObject* holder = GameObject::create("Holder");
        // The holder is placed, scaled and turned before the canvas exists, so the canvas must
        // cancel a transform that is already there.
        holder->transform()->setLocalPosition(k.position);
        holder->transform()->setLocalScale(k.scale);
        holder->transform()->setLocalEulerAngles({0, 0, k.turn});
        auto* canvas = GameObject::create("Canvas", holder->transform())->addComponent<Canvas>();
        frames(1);
        Vec3 c[4];
        canvas->rectTransform()->getWorldCorners(c);
        EXPECT_NEAR(c[0].x, 0.0f, 1e-2f) << k.turn;
        EXPECT_NEAR(c[0].y, 0.0f, 1e-2f) << k.turn;
        EXPECT_NEAR(c[2].x, 540.0f, 1e-2f) << k.turn;
        EXPECT_NEAR(c[2].y, 960.0f, 1e-2f) << k.turn;
        // Two opposite corners alone would also fit a turned rectangle of other proportions, so a
        // third one is needed.
        EXPECT_NEAR(c[1].x, 0.0f, 1e-2f) << "upright";
        destroyImmediate(holder);
    }
}

// Root canvases of one sorting order keep the scene's order, however often one is switched off and on.
TEST_F(CanvasFaultTest, EqualSortingOrdersKeepTheSceneOrderAcrossAReEnable) {
    Canvas* first = makeCanvas("First");
    Canvas* second = makeCanvas("Second");
    Image* a = makeImage("A", first->transform(), {}, {100, 100});
    Image* b = makeImage("B", second->transform(), {}, {100, 100});
    auto order = [&] {
        auto v = drawn();
        auto ia = std::find(v.begin(), v.end(), a), ib = std::find(v.begin(), v.end(), b);
        return ia < ib;
    };
    frames(1);
    EXPECT_TRUE(order());
    EXPECT_EQ(events().raycastAll({540, 960}).front().graphic.get(), static_cast<Graphic*>(b))
        << "the later one is on top";
    // With no frame in between, a list that simply appended a canvas on enabling would now hold
    // First after Second.
    first->setEnabled(false);
    first->setEnabled(true);
    frames(1);
    EXPECT_TRUE(order()) << "the re-enabled canvas does not jump on top";
    EXPECT_EQ(events().raycastAll({540, 960}).front().graphic.get(), static_cast<Graphic*>(b));
}

} // namespace
