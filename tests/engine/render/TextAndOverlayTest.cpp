/*
 * Covers what is drawn besides sprites: world text, screen overlays, placeholder fonts,
 * screenshots and a resized target. Glyph shapes are not compared; the tests count pixels that
 * differ from a background, or look for one pixel of the expected colour. Screen coordinates start
 * at the bottom left. Overlays, screenshot requests and size changes are set up before a frame is
 * stepped, and the result is read afterwards.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>

#include "RenderFixture.h"
#include "engine/core/Log.h"
#include "engine/render/Draw.h"
#include "engine/render/Font.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextRenderer.h"

using namespace engine;
using rendertest::near;

namespace {

class TextAndOverlayTest : public rendertest::RenderTest {
protected:
    // Pixels in a screen rectangle that are not the background.
    int inkIn(const Rect& r, Color background = Color::black()) {
        int n = 0;
        // Steps by two on both axes, so the count is about a quarter of the real ink; thresholds
        // in the tests are in these samples.
        for (int y = static_cast<int>(r.yMin()); y < static_cast<int>(r.yMax()); y += 2)
            for (int x = static_cast<int>(r.xMin()); x < static_cast<int>(r.xMax()); x += 2)
                n += !near(Graphics::readPixel(x, y), background, 0.1f);
        return n;
    }
};

TEST_F(TextAndOverlayTest, WorldTextIsDrawnInItsColourAroundItsObject) {
    auto* text = GameObject::create("label")->addComponent<TextRenderer>();
    text->text = "HELLO";
    text->characterSize = 1.0f;
    text->color = Color::green();
    frames(1);
    Vec2 size = text->localSize();
    EXPECT_GT(size.x, 2.0f);
    EXPECT_NEAR(size.y, 1.2f, 0.3f);
    // The text is centred on its object at the origin, so its corners lie half its size away.
    Vec3 a = camera->worldToScreenPoint({-size.x / 2, -size.y / 2, 0});
    Vec3 b = camera->worldToScreenPoint({size.x / 2, size.y / 2, 0});
    EXPECT_GT(inkIn(Rect::minMax(a.x, a.y, b.x, b.y)), 50);
    EXPECT_EQ(inkIn(Rect::minMax(a.x, b.y + 5, b.x, b.y + 40)), 0) << "nothing above the text";
    // Some of the ink is the text's own colour.
    bool green = false;
    // Smooth glyph edges blend with the background, so the middle row (960 / 2 = 480) is searched
    // for one pixel of nearly pure green.
    for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x) && !green; ++x)
        green = near(Graphics::readPixel(x, 480), Color::green(), 0.05f);
    EXPECT_TRUE(green);
}

TEST_F(TextAndOverlayTest, ScreenTextAndImagesDrawInOverlaysAfterTheCameras) {
    auto font = Font::defaultFont();
    ASSERT_FALSE(font->isPlaceholder()) << "DejaVu Sans Bold comes with fonts-dejavu-core";
    // Large enough to fill the sampled area, so blue or white can show only if the overlay is
    // drawn after the camera's picture.
    addSprite("under", {0, 0, 0}, Color::red(), 20.0f);
    TextStyle style;
    style.pixelSize = 40;
    style.align = TextAlign::Center;
    // The lambda holds font and style by reference, so the overlay must be removed before these
    // locals go out of scope.
    int token = Draw::addOverlay(0, [&] {
        Draw::fillRect({10, 10, 100, 50}, Color::blue());
        Draw::text(*font, "Play", {270, 900}, style, Color::white());
    });
    frames(1);
    // The rectangle covers x 10 to 110 and y 10 to 60: (50, 30) is inside, (200, 30) is not.
    EXPECT_TRUE(near(Graphics::readPixel(50, 30), Color::blue())) << "screen origin is the bottom left";
    EXPECT_TRUE(near(Graphics::readPixel(200, 30), Color::red()));
    Vec2 size = Draw::measureText(*font, "Play", style);
    EXPECT_GT(size.x, 40.0f);
    // Ink is counted against red, the sprite behind the text. The box is centred on x = 270 to
    // match the alignment and reaches down from y = 900.
    EXPECT_GT(inkIn({270 - size.x / 2, 900 - size.y, size.x, size.y}, Color::red()), 30);
    Draw::removeOverlay(token);
    frames(1);
    EXPECT_TRUE(near(Graphics::readPixel(50, 30), Color::red()));
}

TEST_F(TextAndOverlayTest, UnreadableFontsAreLoggedOnceAndShowMagentaBoxes) {
    LogCapture log;
    Log::setEcho(false);
    writeAsset("fonts/broken.ttf", "not a font");
    auto broken = Assets::load<Font>("fonts/broken.ttf");
    auto missing = Assets::load<Font>("fonts/missing.ttf");
    Assets::load<Font>("fonts/missing.ttf");
    ASSERT_TRUE(broken && missing);
    EXPECT_TRUE(broken->isPlaceholder());
    EXPECT_TRUE(missing->isPlaceholder());
    EXPECT_EQ(log.countContaining("fonts/broken.ttf"), 1);
    // Two loads of the missing font, one message.
    EXPECT_EQ(log.countContaining("fonts/missing.ttf"), 1);
    auto* text = GameObject::create("label")->addComponent<TextRenderer>();
    text->font = missing;
    text->text = "oops";
    frames(1);
    EXPECT_TRUE(near(pixelAt({0, 0, 0}), Color::magenta()));
    // System DejaVu faces are found by name.
    auto mono = Assets::load<Font>("fonts/DejaVuSansMono.ttf");
    EXPECT_FALSE(mono->isPlaceholder());
}

TEST_F(TextAndOverlayTest, ScreenshotsWriteTheDrawnFrame) {
    addSprite("s", {0, 0, 0}, Color::green(), 2.0f);
    std::string path = (dataDir() / "shot.png").string();
    // The request stays pending until a frame is drawn, so the file can be loaded only after
    // frames(1).
    Graphics::requestScreenshot(path);
    EXPECT_TRUE(Graphics::screenshotPending());
    frames(1);
    EXPECT_FALSE(Graphics::screenshotPending());
    SDL_Surface* png = IMG_Load(path.c_str());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->w, 540);
    EXPECT_EQ(png->h, 960);
    // IMG_Load may return another pixel format; converting fixes the byte order that px reads.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
    auto px = [&](int x, int y) {
        auto* p = static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
        return Color::from32(p[0], p[1], p[2], p[3]);
    };
    EXPECT_TRUE(near(px(270, 480), Color::green()));
    EXPECT_TRUE(near(px(5, 5), Color::black()));
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(png);
}

TEST_F(TextAndOverlayTest, HeadlessTargetsCanBeResized) {
    Graphics::setSize(300, 400);
    EXPECT_EQ(Graphics::width(), 300);
    EXPECT_EQ(Graphics::height(), 400);
    addSprite("s", {0, 0, 0}, Color::green(), 1.0f);
    frames(1);
    // (150, 200) is the centre of the new target, and 300 / 400 gives the aspect of 0.75: the
    // camera follows the size without being told.
    EXPECT_TRUE(near(Graphics::readPixel(150, 200), Color::green()));
    EXPECT_NEAR(camera->aspect(), 0.75f, 1e-5f);
}

} // namespace
