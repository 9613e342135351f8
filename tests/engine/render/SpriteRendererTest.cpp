/*
 * Draws SpriteRenderers and reads pixels back to check projection, draw order, blending, flipping,
 * placeholders, template data and visibility messages. A typical test places sprites over a known
 * world point, steps a frame so that changes reach the target, and compares the colour there.
 * Tests that loop over cases destroy their objects after each one, because a leftover sprite could
 * cover the sampled point. Log captures are used where a problem must be reported exactly once.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "RenderFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/render/SortingLayer.h"

using namespace engine;
using rendertest::near;

namespace {

class SpriteRendererTest : public rendertest::RenderTest {
protected:
    // Writes a PNG whose left half is one colour and right half another.
    void writeTwoColourPng(const std::string& path, Color left, Color right, int w = 8, int h = 4) {
        // RGBA32 fixes the byte order in memory as red, green, blue, alpha on any platform, which
        // the four byte writes below depend on.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // With the default width of 8, columns 0 to 3 get the left colour and 4 to 7 the
                // right.
                Color c = x < w / 2 ? left : right;
                // Rows are stepped by pitch, not by w * 4, since SDL may pad them.
                auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
                p[0] = c.r8(), p[1] = c.g8(), p[2] = c.b8(), p[3] = c.a8();
            }
        // IMG_SavePNG does not create folders, so the parent has to exist first.
        std::filesystem::create_directories(std::filesystem::path(assetFile(path)).parent_path());
        ASSERT_EQ(IMG_SavePNG(s, assetFile(path).c_str()), 0);
        SDL_FreeSurface(s);
        Assets::clearCache();
    }
};

// Counts the visibility messages its object receives.
class VisibilityProbe : public Behaviour {
public:
    // Running totals rather than a flag, so a test can tell one message from a repeated one.
    int visible = 0, invisible = 0;
    void onBecameVisible() override { ++visible; }
    void onBecameInvisible() override { ++invisible; }
};

TEST_F(SpriteRendererTest, SpriteShowsItsTintWhereThePerspectiveCameraProjectsIt) {
    addSprite("s", {1.5f, 2.0f, 0}, Color::red(), 0.5f);
    frames(1);
    EXPECT_TRUE(near(pixelAt({1.5f, 2.0f, 0}), Color::red()));
    // The square reaches 0.25 units from its centre: 0.2 off on both axes is still inside, while
    // 0.3 is outside.
    EXPECT_TRUE(near(pixelAt({1.5f + 0.2f, 2.0f - 0.2f, 0}), Color::red()));
    // Just outside its half-unit square the background shows.
    EXPECT_TRUE(near(pixelAt({1.5f + 0.3f, 2.0f, 0}), Color::black()));
    EXPECT_TRUE(near(pixelAt({0, 0, 0}), Color::black()));
    // Twice as far away, a sprite covers half the pixels.
    auto* far = addSprite("far", {-2.0f, 0, 10}, Color::green(), 1.0f);
    // The camera stands at z = -10, so z = 10 is 20 units away and z = 0 is 10. The same one-unit
    // span therefore projects to half the width.
    frames(1);
    Vec3 a = camera->worldToScreenPoint({-2.5f, 0, 10}), b = camera->worldToScreenPoint({-1.5f, 0, 10});
    Vec3 c = camera->worldToScreenPoint({-2.5f, 0, 0}), d = camera->worldToScreenPoint({-1.5f, 0, 0});
    EXPECT_NEAR(b.x - a.x, (d.x - c.x) / 2.0f, 0.01f);
    EXPECT_TRUE(near(pixelAt({-2.0f, 0, 10}), Color::green()));
    // z = -20 is 10 units behind the camera.
    far->transform()->setPosition({-2.0f, 0, -20});
    frames(1);
    EXPECT_TRUE(near(pixelAt({-2.0f, 0, 0}), Color::black())) << "behind the camera nothing is drawn";
}

// A turned sprite hundreds of times the view's size is cut to the view before it is drawn (the
// software renderer misreads textures for triangles far beyond its target): it still covers the view,
// and one beside the view covers none of it.
TEST_F(SpriteRendererTest, ATurnedSpriteFarLargerThanTheViewIsCutToTheViewAndStillCoversIt) {
    SpriteRenderer* huge = addSprite("huge", {0, 0, 0}, Color::red(), 400.0f);
    huge->transform()->setLocalEulerAngles({0.0f, 0.0f, 30.0f});
    SpriteRenderer* beside = addSprite("beside", {0, 0, 0}, Color::green(), 400.0f);
    beside->transform()->setLocalEulerAngles({0.0f, 0.0f, 30.0f});
    // The offset is about 300 units long and points along the sprite's own turned x axis (atan(150
    // / 260) is about 30 degrees). With a half width of 200 its near edge stays about 100 units
    // from the origin, well beside the view. It was switched on after the red one at equal depth,
    // so if it did reach the view it would show green on top.
    beside->transform()->setPosition({260.0f, 150.0f, 0.0f});
    frames(1);
    for (Vec3 at : {Vec3{0, 0, 0}, Vec3{-2.0f, -3.0f, 0}, Vec3{2.0f, 3.0f, 0}, Vec3{-2.0f, 3.0f, 0}})
        EXPECT_TRUE(near(pixelAt(at), Color::red())) << at.x << ", " << at.y;
}

TEST_F(SpriteRendererTest, SortingLayerThenOrderThenDepthDecideWhatIsOnTop) {
    // The list runs from back to front: a later name draws over an earlier one.
    SortingLayer::setLayers({"Background", "Default", "fx"});
    // What one sprite is given to sort by. With the camera at z = -10, a smaller z is nearer.
    struct Side {
        const char* layer;
        int order;
        float z;
    };
    struct Case {
        const char* name;
        Side red, blue;
        Color top;
    };
    // The first three cases set a weaker rule against the winner: order 10 in Default still loses
    // to order -5 in fx. The last two swap the depths, so that creation order, red always first,
    // cannot explain both results.
    const Case cases[] = {
        {"later layer wins over order", {"fx", -5, 0}, {"Default", 10, 0}, Color::red()},
        {"earlier layer loses over depth", {"Background", 0, -5}, {"Default", 0, 5}, Color::blue()},
        {"higher order wins in a layer", {"Default", 2, 5}, {"Default", 1, -5}, Color::red()},
        {"nearer wins at the same order", {"Default", 0, 1}, {"Default", 0, -1}, Color::blue()},
        {"nearer wins, the other way round", {"Default", 0, -1}, {"Default", 0, 1}, Color::red()},
    };
    for (const Case& c : cases) {
        auto* red = addSprite("red", {0, 0, c.red.z}, Color::red(), 3.0f);
        auto* blue = addSprite("blue", {0, 0, c.blue.z}, Color::blue(), 3.0f);
        red->sortingLayerName = c.red.layer;
        red->sortingOrder = c.red.order;
        blue->sortingLayerName = c.blue.layer;
        blue->sortingOrder = c.blue.order;
        frames(1);
        EXPECT_TRUE(near(pixelAt({0, 0, 0}), c.top)) << c.name;
        // Both go at once, so the next case samples its own pair alone.
        destroyImmediate(red->gameObject());
        destroyImmediate(blue->gameObject());
    }
}

// Layer, order and depth are equal here, so the switch-on order alone decides. From back to front
// it goes red, blue, green; then blue, green, red after red's switch; then green, red, blue after
// blue's. Once green is off and blue destroyed, red is left; green returns on top, and red's
// object, switched off and on, ends up last again.
TEST_F(SpriteRendererTest, EqualSpritesDrawInTheOrderTheyWereSwitchedOnHoweverOftenTheySwitch) {
    auto* red = addSprite("red", {0, 0, 0}, Color::red(), 3.0f);
    auto* blue = addSprite("blue", {0, 0, 0}, Color::blue(), 3.0f);
    auto* green = addSprite("green", {0, 0, 0}, Color::green(), 3.0f);
    frames(1);
    EXPECT_TRUE(near(pixelAt({0, 0, 0}), Color::green())) << "the last one switched on";

    red->setEnabled(false);
    red->setEnabled(true);
    frames(1);
    EXPECT_TRUE(near(pixelAt({0, 0, 0}), Color::red())) << "switched off and on again: now the last";

    // Many switches within one frame leave one place in the order, the last.
    for (int i = 0; i < 1000; ++i) {
        blue->setEnabled(false);
        blue->setEnabled(true);
    }
    // No frame was drawn between the switches, so the thousand pairs must come down to a single
    // move to the end.
    frames(1);
    EXPECT_TRUE(near(pixelAt({0, 0, 0}), Color::blue()));

    green->setEnabled(false);
    frames(1);
    EXPECT_TRUE(near(pixelAt({0, 0, 0}), Color::blue()));
    destroyImmediate(blue->gameObject());
    frames(1);
    EXPECT_TRUE(near(pixelAt({0, 0, 0}), Color::red())) << "a destroyed renderer leaves the order";
    green->setEnabled(true);
    frames(1);
    EXPECT_TRUE(near(pixelAt({0, 0, 0}), Color::green()));
    // Switching the whole object counts like switching the renderer: it goes to the end of the
    // order.
    red->gameObject()->setActive(false);
    red->gameObject()->setActive(true);
    frames(1);
    EXPECT_TRUE(near(pixelAt({0, 0, 0}), Color::red())) << "an object switched back on";
}

TEST_F(SpriteRendererTest, UnknownSortingLayerIsReportedOnceAndDrawsOnDefault) {
    LogCapture log;
    Log::setEcho(false);
    auto* a = addSprite("a", {0, 0, 0}, Color::red(), 2.0f);
    // b is switched on later and would win a tie, so red can show only if a ranks no lower than
    // Default and its order of 1 counts.
    auto* b = addSprite("b", {0, 0, 0}, Color::blue(), 2.0f);
    a->sortingLayerName = "no-such-layer";
    a->sortingOrder = 1;
    // Three frames meet the unknown name, yet one message is expected.
    frames(3);
    EXPECT_EQ(log.countContaining("no-such-layer"), 1);
    EXPECT_TRUE(near(pixelAt({0, 0, 0}), Color::red())) << "ranked as Default, its order puts it on top";
    (void)b;
}

TEST_F(SpriteRendererTest, AlphaAndAdditiveBlendingMixWithWhatIsBelow) {
    struct Case {
        const char* name;
        Color below, above;
        BlendMode blend;
        Color expected;
    };
    // Alpha mixes by the upper colour's alpha: red at 0.25 over blue gives 0.25 red and 1 - 0.25 =
    // 0.75 blue. Additive sums the channels, so green over red is yellow. Opaque replaces what is
    // below even at alpha 0.2.
    const Case cases[] = {
        {"half-transparent white over black",
         Color::black(),
         {1, 1, 1, 0.5f},
         BlendMode::Alpha,
         {0.5f, 0.5f, 0.5f}},
        {"quarter-opaque red over blue",
         Color::blue(),
         {1, 0, 0, 0.25f},
         BlendMode::Alpha,
         {0.25f, 0, 0.75f}},
        {"additive green over red", Color::red(), {0, 1, 0, 1}, BlendMode::Additive, {1, 1, 0}},
        {"opaque ignores alpha", Color::blue(), {1, 0, 0, 0.2f}, BlendMode::Opaque, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        // The lower sprite is farther away, at z = 1, so it is drawn first; blending depends on
        // what is already on the target.
        auto* below = addSprite("below", {0, 0, 1}, c.below, 2.0f);
        auto* above = addSprite("above", {0, 0, 0}, c.above, 1.0f);
        above->blendMode = c.blend;
        frames(1);
        EXPECT_TRUE(near(pixelAt({0, 0, 0}), c.expected)) << c.name;
        destroyImmediate(below->gameObject());
        destroyImmediate(above->gameObject());
    }
}

TEST_F(SpriteRendererTest, PngSpritesLoadWithTheirTexelsAndFlipBothWays) {
    writeTwoColourPng("sprites/halves.png", Color::red(), Color::blue());
    auto sprite = Assets::load<Sprite>("sprites/halves.png");
    ASSERT_TRUE(sprite);
    EXPECT_FALSE(sprite->isPlaceholder());
    EXPECT_EQ(sprite->texture().width(), 8);
    EXPECT_NEAR(sprite->size().x, 0.08f, 1e-6f) << "100 pixels per unit";
    EXPECT_TRUE(near(sprite->texture().getPixel(0, 0), Color::red()));
    EXPECT_TRUE(near(sprite->texture().getPixel(7, 3), Color::blue()));

    // At 100 pixels per unit the picture is 0.08 units wide. At 4 it is 8 / 4 = 2 units, which
    // puts the middle of the halves at x = -0.5 and 0.5.
    writeAsset("sprites/halves.sprite.json", R"({"image": "sprites/halves.png", "pixelsPerUnit": 4})");
    auto* sr = GameObject::create("s")->addComponent<SpriteRenderer>();
    sr->sprite = Assets::load<Sprite>("sprites/halves.sprite.json");
    ASSERT_FALSE(sr->sprite->isPlaceholder());
    EXPECT_NEAR(sr->sprite->size().x, 2.0f, 1e-6f);
    frames(1);
    EXPECT_TRUE(near(pixelAt({-0.5f, 0, 0}), Color::red()));
    EXPECT_TRUE(near(pixelAt({0.5f, 0, 0}), Color::blue()));
    sr->flipX = true;
    frames(1);
    EXPECT_TRUE(near(pixelAt({-0.5f, 0, 0}), Color::blue()));
    EXPECT_TRUE(near(pixelAt({0.5f, 0, 0}), Color::red()));
}

TEST_F(SpriteRendererTest, MissingOrBrokenSpritesAreLoggedOnceAndDrawMagenta) {
    LogCapture log;
    Log::setEcho(false);
    // The files fail at different stages: image bytes that cannot be decoded, a ring whose hole is
    // larger than itself, text that is not JSON, and a valid document naming an image that does
    // not exist.
    writeAsset("sprites/corrupt.png", "this is not a png at all");
    writeAsset("sprites/bad.shape.json", R"({"kind": "ring", "radius": 1, "innerRadius": 2})");
    writeAsset("sprites/junk.shape.json", "{ not json");
    writeAsset("sprites/noimage.sprite.json", R"({"image": "sprites/none.png"})");
    struct Case {
        const char* path;
        const char* reason;
    };
    const Case cases[] = {
        {"sprites/missing.png", "no such file"},
        {"sprites/corrupt.png", "not a readable image"},
        {"sprites/bad.shape.json", "innerRadius"},
        {"sprites/junk.shape.json", "not valid JSON"},
        {"sprites/noimage.sprite.json", "sprites/none.png"},
    };
    for (const Case& c : cases) {
        // Cleared so that the counts below cover this case alone.
        log.clear();
        auto* sr = GameObject::create(c.path)->addComponent<SpriteRenderer>();
        sr->sprite = Assets::load<Sprite>(c.path);
        ASSERT_TRUE(sr->sprite) << c.path;
        EXPECT_TRUE(sr->sprite->isPlaceholder()) << c.path;
        // A repeated load of the same path must not add a second message.
        Assets::load<Sprite>(c.path);
        EXPECT_EQ(log.countContaining(c.path), 1) << c.path;
        EXPECT_EQ(log.countContaining(c.reason), 1) << c.path;
        frames(1);
        EXPECT_TRUE(near(pixelAt({0, 0, 0}), Color::magenta())) << c.path;
        // Left in place, this magenta square would let the next case's pixel check pass without
        // its own sprite drawing anything.
        destroyImmediate(sr->gameObject());
    }
}

TEST_F(SpriteRendererTest, TemplatesReadSpriteRenderersAsPureData) {
    writeAsset("sprites/dot.shape.json", R"({"kind": "circle", "radius": 0.5})");
    Json doc = Json::parse(R"({"name": "dot", "transform": {"position": [1, 1, 0]},
        "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/dot.shape.json"},
                        "color": "#00FF00", "sortingLayer": "fx", "sortingOrder": 3, "flipY": true}]})");
    GameObject* t = Templates::fromJson(doc, "dot");
    GameObject* dot = instantiate(t);
    auto* sr = dot->getComponent<SpriteRenderer>();
    // Stops the test here if the component or its sprite was not built, as the lines below
    // dereference both.
    ASSERT_TRUE(sr && sr->sprite);
    EXPECT_EQ(sr->sortingLayerName, "fx");
    EXPECT_EQ(sr->sortingOrder, 3);
    EXPECT_TRUE(sr->flipY);
    frames(1);
    EXPECT_TRUE(near(pixelAt({1, 1, 0}), Color::green()));
}

TEST_F(SpriteRendererTest, ObjectsHearWhenTheirRendererComesIntoAndLeavesTheView) {
    auto* sr = addSprite("s", {0, 0, 0}, Color::red());
    auto* probe = sr->gameObject()->addComponent<VisibilityProbe>();
    // Two frames but one message: staying in view does not repeat it.
    frames(2);
    EXPECT_EQ(probe->visible, 1);
    EXPECT_TRUE(sr->isVisible());
    sr->transform()->setPosition({50, 0, 0});
    frames(2);
    EXPECT_EQ(probe->invisible, 1);
    EXPECT_FALSE(sr->isVisible());
    sr->transform()->setPosition({0, 0, 0});
    frames(1);
    EXPECT_EQ(probe->visible, 2);
    sr->setEnabled(false);
    // No frame runs between setEnabled and this check, so the message has to come from the call
    // itself. The frame after it must not report the object visible again.
    EXPECT_EQ(probe->invisible, 2) << "a disabled renderer is invisible at once";
    frames(1);
    EXPECT_EQ(probe->visible, 2);
}

} // namespace
