/*
 * Follows vector shapes from JSON text to rendered pixels. Documents are parsed into shapes, and
 * the outlines are measured with signed-area helpers or checked vertex by vertex against known
 * radii and angles. Shape files written as assets are then loaded as sprites, whose textures and
 * drawn frames are sampled. A refused document gives a false result and a message in the error
 * string, while an accepted one may still add to the warning list.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "RenderFixture.h"
#include "engine/math/Mathf.h"
#include "engine/render/VectorShape.h"

using namespace engine;
using rendertest::near;

namespace {

class VectorShapeTest : public rendertest::RenderTest {};

// Half the sum of the cross products of neighbouring vertices, with the modulo joining the last
// vertex to the first. The sign gives the winding: the unit square (0,0), (1,0), (1,1), (0,1) sums
// to 0 + 1 + 1 + 0 = 2 and gives +1, and the reverse order gives -1. An empty path gives 0.
float area(const std::vector<Vec2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i)
        a += Vec2::cross(p[i], p[(i + 1) % p.size()]);
    return a * 0.5f;
}

// Areas are added with their signs, so two paths of opposite winding would cancel out. Callers
// that compare the total with a real area need every path to wind the same way.
float totalArea(const std::vector<std::vector<Vec2>>& paths) {
    float a = 0;
    for (const auto& p : paths)
        a += area(p);
    return a;
}

TEST_F(VectorShapeTest, BrokenShapeDocumentsSayWhatIsWrong) {
    struct Case {
        const char* doc;
        // A fragment that the message has to contain, not the whole message.
        const char* error;
    };
    // In the second out-of-range polygon each coordinate fits a float, whose largest value is
    // about 3.4e38, yet the document must still be refused. Checking single coordinates for
    // infinity is therefore not enough.
    const Case cases[] = {
        {R"([1, 2])", "JSON object"},
        {R"({"radius": 1})", "\"kind\""},
        {R"({"kind": "blob"})", "unknown shape kind \"blob\""},
        {R"({"kind": "circle", "radius": -1})", "\"radius\""},
        {R"({"kind": "circle", "radius": "big"})", "\"radius\" must be a number"},
        {R"({"kind": "arc", "radius": 1, "innerRadius": 1})", "\"innerRadius\""},
        {R"({"kind": "polygon", "sides": 2})", "\"sides\""},
        {R"({"kind": "polygon", "vertices": [[0, 0], [1, 1]]})", "at least three vertices"},
        {R"({"kind": "polygon", "vertices": [[0, 0], [1, 1], [2, 2]]})", "no area"},
        {R"({"kind": "triangle", "vertices": [[0, 0], [1, 0], [0, 1], [1, 1]]})", "exactly three"},
        // 1e39 is beyond float: the bounds were infinite and the raster size a NaN cast to int.
        {R"({"kind": "polygon", "vertices": [[0, 0], [1e39, 0], [0, 1]]})", "vertices\" are out of range"},
        {R"({"kind": "polygon", "vertices": [[0, 0], [-1e38, 0], [1e38, 1]]})",
         "vertices\" are out of range"},
        {R"({"kind": "star", "tips": 1})", "\"tips\""},
        {R"({"kind": "circle", "color": "purple"})", "\"color\""},
        {R"({"kind": "circle", "pixelsPerUnit": 0})", "\"pixelsPerUnit\""},
    };
    for (const Case& c : cases) {
        std::string error;
        auto shape = VectorShape::parse(Json::parse(c.doc), error);
        EXPECT_FALSE(shape) << c.doc;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.doc << " gave: " << error;
    }
    // A misspelled key is no error: the shape still parses, and the one warning names the key.
    std::string error;
    std::vector<std::string> warnings;
    EXPECT_TRUE(VectorShape::parse(Json::parse(R"({"kind": "circle", "radiuss": 2})"), error, &warnings));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("radiuss"), std::string::npos);
}

TEST_F(VectorShapeTest, OutlinesEncloseTheShapesArea) {
    const float pi = Mathf::PI;
    struct Case {
        const char* doc;
        float area;
        float tolerance;
    };
    // The ring has pi * (4 - 1) = 3 pi, and its 90 degree arc a quarter of that. The arc from 300
    // to 60 passes through 0, so it spans 120 degrees and has a third, pi. Four corners of radius
    // 0.5 take (4 - pi) * 0.25 off the rounded square. The star is eight triangles with sides 1
    // and 0.5 around a 45 degree angle. The listed polygon vertices run clockwise, so its outline
    // has to be turned round.
    const Case cases[] = {
        {R"({"kind": "circle", "radius": 1, "segments": 256})", pi, 0.002f},
        {R"({"kind": "ring", "radius": 2, "innerRadius": 1, "segments": 256})", pi * 3, 0.01f},
        {R"({"kind": "arc", "radius": 2, "innerRadius": 1, "startAngle": 0, "endAngle": 90, "segments": 256})",
         pi * 3 / 4, 0.005f},
        {R"({"kind": "arc", "radius": 2, "innerRadius": 1, "startAngle": 300, "endAngle": 60, "segments": 256})",
         pi, 0.005f},
        {R"({"kind": "rectangle", "width": 2, "height": 3})", 6, 1e-4f},
        {R"({"kind": "rounded-rectangle", "width": 2, "height": 2, "cornerRadius": 0.5, "segments": 256})",
         4 - (4 - pi) * 0.25f, 0.002f},
        {R"({"kind": "polygon", "sides": 4, "radius": 1})", 2, 1e-4f},
        {R"({"kind": "polygon", "vertices": [[0, 0], [0, 1], [1, 1], [1, 0]]})", 1, 1e-5f},
        {R"({"kind": "triangle", "width": 2, "height": 1})", 1, 1e-5f},
        {R"({"kind": "star", "tips": 4, "radius": 1, "innerRadius": 0.5, "rotation": 45})",
         8 * 0.5f * 0.5f * std::sin(pi / 4), 1e-4f},
    };
    for (const Case& c : cases) {
        std::string error;
        auto shape = VectorShape::parse(Json::parse(c.doc), error);
        ASSERT_TRUE(shape) << c.doc << ": " << error;
        // Each path is checked for a positive area before the sum is compared, because a wrongly
        // wound path would be subtracted from the total.
        auto paths = shape->outline();
        for (const auto& p : paths)
            EXPECT_GT(area(p), 0.0f) << c.doc << " paths run counter-clockwise";
        EXPECT_NEAR(totalArea(paths), c.area, c.tolerance) << c.doc;
    }
}

// An equal area could hide a wrong form, so here each vertex must lie on one of the two radii and
// inside the angle span. The span of 30 to 120 degrees stays clear of the jump at 180 degrees in
// what atan2 returns.
TEST_F(VectorShapeTest, ArcSegmentOutlineIsExactlyTheRingPiece) {
    std::string error;
    auto shape = VectorShape::parse(
        Json::parse(
            R"({"kind": "arc", "radius": 1.5, "innerRadius": 1.2, "startAngle": 30, "endAngle": 120})"),
        error);
    ASSERT_TRUE(shape);
    auto paths = shape->outline();
    ASSERT_EQ(paths.size(), 1u);
    for (Vec2 p : paths[0]) {
        float r = p.magnitude();
        float a = std::atan2(p.y, p.x) * Mathf::Rad2Deg;
        EXPECT_TRUE(std::fabs(r - 1.5f) < 1e-4f || std::fabs(r - 1.2f) < 1e-4f) << r;
        EXPECT_GE(a, 30.0f - 1e-3f);
        EXPECT_LE(a, 120.0f + 1e-3f);
    }
    // A full ring comes as two simple halves.
    auto ring =
        VectorShape::parse(Json::parse(R"({"kind": "ring", "radius": 1, "innerRadius": 0.5})"), error);
    EXPECT_EQ(ring->outline().size(), 2u);
}

TEST_F(VectorShapeTest, RasterisedShapesAreSmoothAndPivotOnTheShapesOrigin) {
    writeAsset(
        "sprites/arc.shape.json",
        R"({"kind": "arc", "radius": 2, "innerRadius": 1, "startAngle": 0, "endAngle": 90, "color": "#FF0000"})");
    auto sprite = Assets::load<Sprite>("sprites/arc.shape.json");
    // A placeholder is a sprite too and would pass the null check alone.
    ASSERT_TRUE(sprite && !sprite->isPlaceholder());
    ASSERT_TRUE(sprite->shape());
    EXPECT_EQ(sprite->outline().size(), 1u) << "the physics outline is the shape's";
    // The texture covers the quarter ring only; the origin (the ring's centre) is its bottom left corner.
    Rect r = sprite->localRect();
    EXPECT_NEAR(r.xMin(), 0.0f, 0.05f);
    EXPECT_NEAR(r.yMin(), 0.0f, 0.05f);
    EXPECT_NEAR(r.xMax(), 2.0f, 0.05f);
    // Edges are anti-aliased: some texels are neither clear nor opaque.
    int partial = 0;
    // Pixels are four bytes each with alpha last, so starting at 3 and stepping by 4 visits just
    // the alpha values.
    for (size_t i = 3; i < sprite->texture().pixels().size(); i += 4) {
        uint8_t a = sprite->texture().pixels()[i];
        partial += a > 0 && a < 255;
    }
    EXPECT_GT(partial, 20);

    auto* go = GameObject::create("arc");
    go->transform()->setPosition({-1, -1, 0});
    go->addComponent<SpriteRenderer>()->sprite = sprite;
    frames(1);
    // At 45 degrees and radius 1.5, halfway between the radii 1 and 2, both coordinates are 1.5 *
    // sqrt(0.5), about 1.06. The point (0.3, 0.3) has radius 0.42 and falls in the hole. Mirroring
    // x moves the sample to 135 degrees, past the end at 90.
    float mid = 1.5f * std::sqrt(0.5f);
    EXPECT_TRUE(near(pixelAt({-1 + mid, -1 + mid, 0}), Color::red())) << "inside the ring piece";
    EXPECT_TRUE(near(pixelAt({-1 + 0.3f, -1 + 0.3f, 0}), Color::black())) << "inside the hole";
    EXPECT_TRUE(near(pixelAt({-1 - mid, -1 + mid, 0}), Color::black())) << "beyond the arc's end";
    // Turned a quarter, the piece covers the next quadrant.
    go->transform()->setEulerAngles({0, 0, 90});
    // The new rotation shows only after another frame. The piece now spans 90 to 180 degrees, so
    // the 135 degree sample that was black turns red.
    frames(1);
    EXPECT_TRUE(near(pixelAt({-1 - mid, -1 + mid, 0}), Color::red()));
}

// Documents that draw the same shape at the same resolution share one raster; anything that changes
// the texels (colour, size, resolution) gets its own.
TEST_F(VectorShapeTest, SameShapeAtSameResolutionSharesOneRaster) {
    writeAsset("sprites/dot-a.shape.json", R"({"kind": "circle", "radius": 0.5, "color": "#FF000080"})");
    writeAsset("sprites/dot-b.shape.json", R"({"kind": "circle", "radius": 0.5, "color": "#FF000080"})");
    writeAsset("sprites/dot-blue.shape.json", R"({"kind": "circle", "radius": 0.5, "color": "#0000FF80"})");
    writeAsset("sprites/dot-big.shape.json", R"({"kind": "circle", "radius": 0.6, "color": "#FF000080"})");
    auto a = Assets::load<Sprite>("sprites/dot-a.shape.json");
    auto b = Assets::load<Sprite>("sprites/dot-b.shape.json");
    auto blue = Assets::load<Sprite>("sprites/dot-blue.shape.json");
    auto big = Assets::load<Sprite>("sprites/dot-big.shape.json");
    ASSERT_TRUE(a && b && blue && big);
    // Pointers are compared, so equal texels in two separate textures would not pass. The same UV
    // rectangle and pivot show that both sprites use the same part of it.
    EXPECT_EQ(a->sharedTexture(), b->sharedTexture());
    EXPECT_EQ(a->uvRect(), b->uvRect());
    EXPECT_EQ(a->pivot(), b->pivot());
    EXPECT_NE(a->sharedTexture(), blue->sharedTexture());
    EXPECT_NE(a->sharedTexture(), big->sharedTexture());
    // Sharing holds for each resolution: doubling the pixels per unit leaves the first raster, and
    // both sprites then meet again in one sharper texture.
    const Sprite& sharp = a->atResolution(a->pixelsPerUnit() * 2.0f);
    EXPECT_NE(&sharp.texture(), &a->texture());
    EXPECT_EQ(&sharp.texture(), &b->atResolution(a->pixelsPerUnit() * 2.0f).texture());

    // Coverage scales the colour's own alpha: the fully covered middle is half opaque.
    const Texture& t = a->texture();
    // Byte offset of the centre texel: row times width plus column, times four bytes.
    const uint8_t* middle =
        &t.pixels()[(static_cast<size_t>(t.height() / 2) * t.width() + t.width() / 2) * 4];
    EXPECT_EQ(middle[0], 255);
    EXPECT_EQ(middle[2], 0);
    // The colour ends in 80, which is 128 in hexadecimal, and full coverage leaves it unchanged.
    EXPECT_EQ(middle[3], 128);
}

TEST_F(VectorShapeTest, ImageSpritesOutlineTheirOpaqueTexels) {
    // An opaque 4 x 2 block in the middle of a clear 8 x 8 image at 8 pixels per unit.
    std::vector<uint8_t> px(8 * 8 * 4, 0);
    // Just the alpha byte is set. The block stays black, so the outline has to come from opacity
    // and not from colour.
    for (int y = 3; y < 5; ++y)
        for (int x = 2; x < 6; ++x)
            px[(y * 8 + x) * 4 + 3] = 255;
    // At 8 pixels per unit the block measures 0.5 by 0.25 units. It sits in the middle of the
    // image, so measured from the centre it reaches 0.25 sideways and 0.125 up and down.
    auto sprite = Sprite::create(std::make_shared<Texture>(8, 8, std::move(px)), 8.0f);
    auto paths = sprite->outline();
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_NEAR(totalArea(paths), 0.5f * 0.25f, 1e-5f);
    for (Vec2 p : paths[0]) {
        EXPECT_LE(std::fabs(p.x), 0.25f + 1e-5f);
        EXPECT_LE(std::fabs(p.y), 0.125f + 1e-5f);
    }
}

} // namespace
