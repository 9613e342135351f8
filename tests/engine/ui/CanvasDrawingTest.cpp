/*
 * Draws interface elements into a headless 540 x 960 target and reads pixels back to check what
 * ended up on screen. A test builds elements in canvas units, runs at least one frame, then
 * samples single points through at() or counts lit pixels through inkIn(). Both depend on the
 * canvas scale of 0.5 that the fixture sets up, and pointer events take pixels instead of canvas
 * units. Tests on broken or absurd template data also check the log and that values stay finite.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UITest.h"
#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"

#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Compares red, green and blue and ignores alpha. The default tolerance of 0.03 is roughly 8 steps
// of an 8-bit channel.
bool near(Color a, Color b, float tolerance = 0.03f) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance;
}

// The headless 540 x 960 target with nothing but the interface on it: canvas units are two pixels.
class CanvasDrawingTest : public uitest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        GraphicsOptions g;
        g.headless = true;
        g.width = 540;
        g.height = 960;
        ASSERT_TRUE(Graphics::open(g));
        // The canvas has to measure itself against the 540 x 960 target, so a screen size set
        // earlier is dropped before the canvas is made. With another scale the arithmetic in at()
        // would read the wrong pixels.
        Canvas::clearScreenSize();
        canvas = makeCanvas();
    }
    // The colour at a point given in canvas units from the screen's centre, after drawing a frame.
    Color at(Vec2 units) {
        // One pixel spans two canvas units and y grows upward: {150, -100} reads pixel (345, 430).
        // It reads what was last drawn, so a frame has to run after each change.
        return Graphics::readPixel(static_cast<int>(270 + units.x / 2), static_cast<int>(480 + units.y / 2));
    }
    // Pixels that are not black in a rectangle of canvas units around the centre.
    int inkIn(Rect units) {
        int n = 0;
        // A step of 2 units visits each pixel once, and the upper edges are left out: an 8 x 80
        // rectangle gives 4 x 40 = 160 samples. The wide tolerance keeps very dark pixels from
        // counting as ink.
        for (float y = units.yMin(); y < units.yMax(); y += 2)
            for (float x = units.xMin(); x < units.xMax(); x += 2)
                n += !near(at({x, y}), Color::black(), 0.1f);
        return n;
    }
    Canvas* canvas = nullptr;
};

TEST_F(CanvasDrawingTest, ImagesDrawInHierarchyAndCanvasOrder) {
    Image* back = makeImage("Back", canvas->transform(), {}, {400, 400});
    back->color = Color::red();
    makeImage("Front", back->transform(), {}, {100, 100})->color = Color::blue();
    Canvas* top = makeCanvas("Top", 1);
    // The corner image spans 125 to 175 on both axes, inside the red one's reach of 200, so it
    // shows there because its canvas has the higher sorting order.
    makeImage("Corner", top->transform(), {150, 150}, {50, 50})->color = Color::green();
    frames(1);
    EXPECT_TRUE(near(at({0, 0}), Color::blue()));
    EXPECT_TRUE(near(at({-150, -150}), Color::red()));
    EXPECT_TRUE(near(at({150, 150}), Color::green()));
    EXPECT_TRUE(near(at({300, 0}), Color::black()));
}

TEST_F(CanvasDrawingTest, GroupsFadeAndTintsDarken) {
    Image* panel = makeImage("Panel", canvas->transform(), {-200, 0}, {200, 200});
    panel->gameObject()->addComponent<CanvasGroup>()->alpha = 0.5f;
    Image* face = makeImage("Button", canvas->transform(), {200, 0}, {200, 200});
    auto* button = face->gameObject()->addComponent<Button>();
    button->colors.pressedColor = Color(0.25f, 0.25f, 0.25f);
    // Without a fade the pressed tint is complete in the single frame drawn below.
    button->colors.fadeDuration = 0.0f;
    // Pointer positions are in pixels: 200 units right of the centre is 100 pixels.
    events().pointerDown(0, {270 + 100, 480});
    frames(1);
    EXPECT_TRUE(near(at({-200, 0}), Color(0.5f, 0.5f, 0.5f)));
    EXPECT_TRUE(near(at({200, 0}), Color(0.25f, 0.25f, 0.25f)));
}

TEST_F(CanvasDrawingTest, MasksClipWhatIsBeneathThem) {
    RectTransform* view = makeRect("View", canvas->transform(), {}, {200, 200});
    view->gameObject()->addComponent<RectMask2D>();
    makeImage("Long", view, {}, {600, 100})->color = Color::white();
    frames(1);
    // The view reaches 100 units to each side and the image 300, so x = 150 would be white without
    // the mask.
    EXPECT_TRUE(near(at({90, 0}), Color::white()));
    EXPECT_TRUE(near(at({150, 0}), Color::black()));
}

TEST_F(CanvasDrawingTest, FilledImagesShowTheirShare) {
    Image* bar = makeImage("Bar", canvas->transform(), {0, 300}, {400, 100});
    bar->type = Image::Type::Filled;
    // The bar runs from -200 to 200 and fills from the left, so a quarter ends at -100: -150 is
    // filled and -20 is not.
    bar->fillAmount = 0.25f;
    Image* pie = makeImage("Pie", canvas->transform(), {0, -200}, {400, 400});
    pie->type = Image::Type::Filled;
    pie->fillMethod = Image::FillMethod::Radial360;
    pie->fillOrigin = 2; // from the top, clockwise: a quarter is the upper right
    pie->fillAmount = 0.25f;
    frames(1);
    EXPECT_TRUE(near(at({-150, 300}), Color::white()));
    EXPECT_TRUE(near(at({-20, 300}), Color::black()));
    // The pie's centre is at (0, -200), so these three points lie in its upper right, upper left
    // and lower right quarters.
    EXPECT_TRUE(near(at({100, -100}), Color::white()));
    EXPECT_TRUE(near(at({-100, -100}), Color::black()));
    EXPECT_TRUE(near(at({100, -300}), Color::black()));
    pie->fillClockwise = false;
    frames(1);
    EXPECT_TRUE(near(at({-100, -100}), Color::white()));
    EXPECT_TRUE(near(at({100, -100}), Color::black()));
}

TEST_F(CanvasDrawingTest, OutlinesDrawBehindTheirGraphic) {
    Image* icon = makeImage("Icon", canvas->transform(), {}, {100, 100});
    auto* outline = icon->gameObject()->addComponent<Outline>();
    outline->effectColor = Color::red();
    // The icon ends 50 units from the centre and the outline adds 10, so 55 falls in the red rim
    // and 70 beyond it.
    outline->effectDistance = {10, -10};
    frames(1);
    EXPECT_TRUE(near(at({0, 0}), Color::white()));
    EXPECT_TRUE(near(at({55, 0}), Color::red()));
    EXPECT_TRUE(near(at({70, 0}), Color::black()));
}

TEST_F(CanvasDrawingTest, TextsDrawInsideTheirRectangleInTheirColour) {
    auto* label = makeRect("Title", canvas->transform(), {}, {400, 200})->gameObject()->addComponent<Text>();
    label->text = "PRISMHOP";
    label->fontSize = 60;
    label->alignment = TextAnchor::MiddleCenter;
    label->color = Color::green();
    frames(1);
    EXPECT_GT(inkIn({-200, -100, 400, 200}), 50);
    // The label's top edge is at 100, so this strip just above it must stay empty.
    EXPECT_EQ(inkIn({-400, 110, 800, 100}), 0);
    bool green = false;
    // Where the strokes fall depends on the font, so the scan takes the first fully green pixel
    // along the middle line.
    for (float x = -200; x < 200 && !green; x += 1)
        green = near(at({x, 0}), Color::green(), 0.05f);
    EXPECT_TRUE(green);
}

TEST_F(CanvasDrawingTest, BrokenAssetsAreReportedOnceAndDrawPlaceholders) {
    Json doc = Json::parse(R"({"name": "Broken", "transformType": "RectTransform",
        "children": [
          {"name": "Icon", "transformType": "RectTransform", "transform": {"sizeDelta": [100, 100], "anchoredPosition": [-200, 0]},
           "components": [{"type": "Image", "sprite": {"asset": "sprites/no-such-icon.png"}}]},
          {"name": "Label", "transformType": "RectTransform", "transform": {"sizeDelta": [300, 100], "anchoredPosition": [150, 0]},
           "components": [{"type": "Text", "text": "Hi", "font": {"asset": "fonts/no-such-face.ttf"}}]}]})");
    LogCapture log;
    Log::setEcho(false);
    GameObject* tmpl = Templates::fromJson(doc, "templates/broken.json");
    instantiate(tmpl, canvas->transform());
    // Three frames show that a missing file is not reported again with each frame drawn.
    frames(3);
    EXPECT_EQ(log.countContaining("no-such-icon"), 1);
    EXPECT_EQ(log.countContaining("no-such-face"), 1);
    EXPECT_TRUE(near(at({-200, 0}), Color::magenta()));
    // The label covers x from 0 to 300, and its text still leaves ink there although its font file
    // is missing.
    EXPECT_GT(inkIn({0, -50, 300, 100}), 0);
}

TEST_F(CanvasDrawingTest, NonsenseDesignerValuesFallBackQuietly) {
    Json doc = Json::parse(R"({"name": "Odd", "transformType": "RectTransform",
        "components": [{"type": "Canvas", "referenceResolution": [0, -5], "matchWidthOrHeight": 7}],
        "children": [
          {"name": "Huge", "transformType": "RectTransform", "transform": {"sizeDelta": [1e30, 1e30]},
           "components": [{"type": "Image", "imageType": 9, "fillMethod": 77, "fillOrigin": -4}]},
          {"name": "Shout", "transformType": "RectTransform", "transform": {"sizeDelta": [400, 400]},
           "components": [{"type": "Text", "text": "A", "fontSize": 100000, "alignment": 42, "lineSpacing": -2}]},
          {"name": "List", "transformType": "RectTransform", "transform": {"sizeDelta": [300, 300]},
           "components": [{"type": "Image"}, {"type": "ScrollRect", "content": {"ref": "content"},
                           "decelerationRate": -3, "elasticity": -1}],
           "children": [{"name": "Content", "id": "content", "transformType": "RectTransform",
                         "transform": {"sizeDelta": [300, 900]}}]}]})");
    Canvas::clearScreenSize();
    // The fixture's canvas goes away so that the odd one is alone on screen. The canvas member
    // must not be used after this.
    destroyImmediate(canvas->gameObject());
    GameObject* odd = instantiate(Templates::fromJson(doc, "templates/odd.json"));
    frames(2);
    auto* oddCanvas = odd->getComponent<Canvas>();
    // A reference resolution of 0 by -5 offers no usable ratio, and the scale settles at 1.
    EXPECT_EQ(oddCanvas->scaleFactor(), 1.0f);
    events().pointerDown(0, {270, 480});
    // The drag climbs 200 pixels in ten steps with a frame after each, so the scroll view sees
    // movement over time. The frames after the release let it run on with its negative
    // deceleration rate and elasticity.
    for (int i = 1; i <= 10; ++i) {
        events().pointerMove(0, {270, 480 + 20.0f * static_cast<float>(i)});
        frames(1);
    }
    events().pointerUp(0, {270, 680});
    frames(30);
    auto* scroll = odd->transform()->find("List")->gameObject()->getComponent<ScrollRect>();
    // isfinite fails on NaN as well as on infinity, either of which would spread to later
    // positions.
    EXPECT_TRUE(std::isfinite(scroll->velocity().y));
    EXPECT_TRUE(std::isfinite(scroll->content->anchoredPosition().y));
}

TEST_F(CanvasDrawingTest, TheFieldBeingEditedShowsItsCaret) {
    Image* box = makeImage("Field", canvas->transform(), {}, {400, 100});
    // A black box on a black background with an empty label leaves no ink, so what appears after
    // the tap comes from editing.
    box->color = Color::black();
    auto* label = makeRect("Text", box->transform(), {}, {380, 80})->gameObject()->addComponent<Text>();
    auto* field = box->gameObject()->addComponent<InputField>();
    field->textComponent = label;
    frames(1);
    EXPECT_EQ(inkIn({-200, -50, 400, 100}), 0);
    tap({270, 480});
    frames(1);
    // A thin bar at the label's left edge.
    EXPECT_GT(inkIn({-194, -40, 8, 80}), 0);
    EXPECT_EQ(inkIn({-150, -40, 300, 80}), 0);
}

// A burst of one still, round particle in red; sizes count in the units of wherever it draws.
ParticleSystem* still(GameObject* go, float size) {
    auto* ps = go->addComponent<ParticleSystem>();
    // With automatic play off, a rate of 0 and no shape, the single particle comes from emit(1)
    // and starts at the object's position. Zero speed and a lifetime of 5 s keep it there for the
    // frame being checked.
    ps->main.playOnAwake = false;
    ps->main.startLifetime = MinMaxCurve(5.0f);
    ps->main.startSpeed = MinMaxCurve(0.0f);
    ps->main.startSize = MinMaxCurve(size);
    ps->main.startColor = MinMaxGradient(Color::red());
    ps->emission.rateOverTime = MinMaxCurve(0.0f);
    ps->shape.enabled = false;
    ps->emit(1);
    return ps;
}

TEST_F(CanvasDrawingTest, ParticlesUnderACanvasDrawOnItInItsOrderAndWorldOnesThroughTheCamera) {
    // On the canvas, 60 units across (120 pixels) where its parent element stands.
    RectTransform* spot = makeRect("Spot", canvas->transform(), {150, 150}, {10, 10});
    ParticleSystem* onCanvas = still(GameObject::create("Burst", spot), 60);
    // A burst drawn before a later sibling image is covered by it.
    RectTransform* under = makeRect("Under", canvas->transform(), {-150, -150}, {10, 10});
    still(GameObject::create("Covered", under), 60);
    makeImage("Cover", canvas->transform(), {-150, -150}, {100, 100})->color = Color::blue();

    GameObject* cam = GameObject::create("Main Camera");
    cam->transform()->setPosition({0, 0, -10});
    auto* camera = cam->addComponent<Camera>();
    camera->backgroundColor = Color::black();
    ParticleSystem* world = still(GameObject::create("World Burst"), 1.5f);
    world->transform()->setPosition({-1.0f, 1.0f, 0.0f});
    frames(1);

    EXPECT_TRUE(RenderSystem::drawnByCanvas(*onCanvas));
    EXPECT_FALSE(RenderSystem::drawnByCanvas(*world));
    EXPECT_GT(at({150, 150}).r, 0.5f) << "drawn at its element, in canvas space";
    // The particle's radius is 30 units, so this point, 20 out from its centre, is inside, while
    // the one at y = 40 is 110 below and outside.
    EXPECT_GT(at({170, 150}).r, 0.2f) << "sized in canvas units";
    EXPECT_TRUE(near(at({150, 40}), Color::black(), 0.1f));
    EXPECT_TRUE(near(at({-150, -150}), Color::blue())) << "the image after it in the canvas draws on top";
    // Asking the camera for the pixel keeps the check independent of its projection settings.
    const Vec3 p = camera->worldToScreenPoint({-1.0f, 1.0f, 0.0f});
    EXPECT_GT(Graphics::readPixel(static_cast<int>(p.x), static_cast<int>(p.y)).r, 0.5f)
        << "a burst outside every canvas still draws through the camera";
}

} // namespace
