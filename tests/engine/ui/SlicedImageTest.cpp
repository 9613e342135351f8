#include <gtest/gtest.h>

#include <vector>

#include "UITest.h"
#include "engine/core/Assets.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderSystem.h"

using namespace engine;

namespace {

class SlicedImageTest : public uitest::UITest {
protected:
    // A headless 540 x 960 screen, with a canvas over it.
    Canvas* openPhoneScreen() {
        GraphicsOptions g;
        g.headless = true;
        g.width = 540;
        g.height = 960;
        EXPECT_TRUE(Graphics::open(g));
        Canvas::clearScreenSize();
        return makeCanvas();
    }
};

// Rounded panels from the shipped vector sprite: corners of 32 canvas units at multiplier 1, half that
// at 2, shrunk to fit a panel smaller than two corners.
TEST_F(SlicedImageTest, SlicedPanelsKeepTheirCornersAtAnySize) {
    Canvas* canvas = makeCanvas();
    Image* panel = makeImage("Panel", canvas->transform(), {}, {600, 300});
    panel->sprite = Assets::load<Sprite>("sprites/ui-rounded.shape.json");
    ASSERT_FALSE(panel->sprite->isPlaceholder());
    panel->type = Image::Type::Sliced;
    struct Case {
        Vec2 size;
        float multiplier;
        Vec2 corner;
    };
    const Case cases[] = {
        {{600, 300}, 1.0f, {32, 32}},
        {{600, 300}, 2.0f, {16, 16}},
        // Too narrow for two corners: they shrink both ways and stay round.
        {{40, 300}, 1.0f, {20, 20}},
    };
    std::vector<SliceQuad> quads;
    for (const Case& c : cases) {
        panel->rectTransform()->setSizeDelta(c.size);
        panel->pixelsPerUnitMultiplier = c.multiplier;
        panel->slices(quads);
        ASSERT_FALSE(quads.empty());
        EXPECT_NEAR(quads.front().rect.width, c.corner.x, 1e-3f) << c.size.x << " x" << c.multiplier;
        EXPECT_NEAR(quads.front().rect.height, c.corner.y, 1e-3f) << c.size.x << " x" << c.multiplier;
        EXPECT_NEAR(quads.front().rect.x, -c.size.x / 2, 1e-3f);
    }
}

// The pill that buttons are drawn with keeps round ends however wide the button: its ends are
// half its height across until the button is narrower than it is high.
TEST_F(SlicedImageTest, PillButtonsKeepRoundEndsAtAnySize) {
    Canvas* canvas = makeCanvas();
    Image* button = makeImage("Button", canvas->transform(), {}, {380, 150});
    button->sprite = Assets::load<Sprite>("sprites/ui/button-pill.shape.json");
    ASSERT_FALSE(button->sprite->isPlaceholder());
    button->type = Image::Type::Sliced;
    struct Case {
        Vec2 size;
        float end;
    };
    const Case cases[] = {{{380, 150}, 75}, {{900, 150}, 75}, {{260, 90}, 45}, {{120, 150}, 60}};
    std::vector<SliceQuad> quads;
    for (const Case& c : cases) {
        button->rectTransform()->setSizeDelta(c.size);
        button->slices(quads);
        ASSERT_GT(quads.size(), 1u) << "drawn sliced";
        EXPECT_NEAR(quads.front().rect.width, c.end, 1e-3f) << c.size.x << "x" << c.size.y;
        EXPECT_NEAR(quads.front().rect.height, c.end, 1e-3f) << c.size.x << "x" << c.size.y;
    }
}

// Drawn at 1080 x 1920 the corner is rasterised at twice the texels of 540 x 960: one texel a pixel.
TEST_F(SlicedImageTest, VectorSpritesAreRasterisedForTheScaleTheyAreDrawnAt) {
    Canvas* canvas = openPhoneScreen();
    Image* button = makeImage("Button", canvas->transform(), {}, {400, 160});
    button->sprite = Assets::load<Sprite>("sprites/ui-rounded.shape.json");
    button->type = Image::Type::Sliced;
    button->color = Color::white();
    frames(1);
    RenderSystem::drawFrame();
    const Sprite& drawn = button->sprite->atResolution(Image::kReferencePixelsPerUnit * 0.5f);
    EXPECT_EQ(drawn.pixelsPerUnit(), 50.0f);
    // The middle of the button is solid, the very corner of its rectangle clear.
    Color mid = Graphics::readPixel(270, 480);
    Color corner = Graphics::readPixel(270 - 99, 480 - 39);
    EXPECT_GT(mid.r, 0.95f);
    EXPECT_LT(corner.r, 0.2f);
}

// A vector icon drawn far larger than its raster (a 64-texel dot over 450 screen pixels) is drawn
// from a raster of its drawn size: its edge goes from clear to solid within a pixel or two, not over
// the width of one stretched texel, and it stands where the stretched one stood.
TEST_F(SlicedImageTest, AScaledUpVectorIconStaysCrisp) {
    Canvas* canvas = openPhoneScreen();
    Image* icon = makeImage("Icon", canvas->transform(), {}, {900, 900});
    icon->sprite = Assets::load<Sprite>("sprites/ui/dot.shape.json");
    ASSERT_FALSE(icon->sprite->isPlaceholder());
    icon->color = Color::white();
    frames(1);
    RenderSystem::drawFrame();
    int soft = 0;
    int firstSolid = -1;
    for (int x = 0; x < 270; ++x) {
        const float v = Graphics::readPixel(x, 480).r;
        if (v > 0.1f && v < 0.9f)
            ++soft;
        if (v >= 0.9f && firstSolid < 0)
            firstSolid = x;
    }
    EXPECT_LE(soft, 2) << "pixels between clear and solid across the left edge";
    // The dot's own extent inside the raster's margin fills its share of the 450 pixels.
    const Rect u = icon->sprite->uvRect();
    const float edge = 270.0f - 225.0f + u.x * 450.0f;
    EXPECT_NEAR(static_cast<float>(firstSolid), edge, 3.0f);
}

} // namespace

namespace {

class GraphicFadeTest : public uitest::UITest {};

// A one-second tint fade over sixty frames of 1/60 s ends on the sixtieth, not a frame late.
TEST_F(GraphicFadeTest, ARoundFadeEndsOnItsLastFrame) {
    Canvas* canvas = makeCanvas();
    Image* image = makeImage("Button", canvas->transform(), {}, {100, 100});
    image->crossFadeColor(Color::red(), 1.0f, true);
    for (int i = 0; i < 60; ++i)
        frames(1);
    EXPECT_FALSE(image->isFading());
    EXPECT_EQ(image->tint(), Color::red());
}

} // namespace

namespace {

class RoundButtonTest : public uitest::UITest {};

// Round buttons drawn from a vector circle keep their soft edge on every side at both screen sizes; at
// half size the right edge was once blitted one texel short and came out cut flat.
TEST_F(RoundButtonTest, RoundButtonsAreRoundOnEverySide) {
    const float places[] = {-360.0f, -180.0f, 0.0f, 180.0f, 360.0f};
    for (Vec2 screen : {Vec2{540, 960}, Vec2{1080, 1920}}) {
        GraphicsOptions g;
        g.headless = true;
        g.width = static_cast<int>(screen.x);
        g.height = static_cast<int>(screen.y);
        ASSERT_TRUE(Graphics::open(g));
        Canvas::clearScreenSize();
        Canvas* canvas = makeCanvas();
        for (float x : places) {
            Image* button = makeImage("Round", canvas->transform(), {x, 0}, {150, 150});
            button->sprite = Assets::load<Sprite>("sprites/circle.shape.json");
            button->type = Image::Type::Sliced;
            button->color = Color::white();
        }
        frames(1);
        RenderSystem::drawFrame();
        float scale = screen.x / 1080.0f;
        int reach = static_cast<int>(85.0f * scale);
        int cy = static_cast<int>(screen.y / 2);
        int off = static_cast<int>(10.0f * scale);
        for (float x : places) {
            int cx = static_cast<int>(screen.x / 2 + x * scale);
            // Along a row and a column just off the middle, the last lit pixel at each end is a soft part of
            // the edge; a cut side ends on a solid pixel.
            struct Line {
                int dx, dy;
                const char* side;
            };
            for (Line line :
                 {Line{1, 0, "right"}, Line{-1, 0, "left"}, Line{0, 1, "top"}, Line{0, -1, "bottom"}}) {
                float last = 0.0f;
                for (int d = 0; d <= reach; ++d) {
                    float v = Graphics::readPixel(cx + line.dx * d + line.dy * off,
                                                  cy + line.dy * d + line.dx * off)
                                  .r;
                    if (v > 0.02f)
                        last = v;
                }
                EXPECT_LT(last, 0.95f) << screen.x << " at " << x << ": " << line.side << " edge is cut";
            }
        }
    }
}

} // namespace
