#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/core/Assets.h"
#include "engine/render/SliceGeometry.h"

using namespace engine;

namespace {

void expectRect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.width, want.width, 1e-4f) << what;
    EXPECT_NEAR(got.height, want.height, 1e-4f) << what;
}

// Nine pieces: corners keep the border's size; below two borders the borders all shrink by one share.
TEST(SliceGeometryTest, NineSlicesAtSizesAboveAndBelowTheBorders) {
    struct Case {
        const char* name;
        Vec2 size;
        // Columns and rows of the pieces: x0, x1, x2, x3 and y0, y1, y2, y3.
        float xs[4];
        float ys[4];
        size_t pieces;
    };
    const SpriteBorder border{10, 20, 30, 40};
    const Case cases[] = {
        {"larger than the borders", {200, 100}, {0, 10, 170, 200}, {0, 20, 60, 100}, 9},
        {"exactly the borders", {40, 60}, {0, 10, 10, 40}, {0, 20, 20, 60}, 4},
        // Too narrow or too low, all four borders shrink by one share: a round corner stays round.
        {"narrower than two borders", {20, 100}, {0, 5, 5, 20}, {0, 10, 80, 100}, 6},
        {"lower than two borders", {200, 30}, {0, 5, 185, 200}, {0, 10, 10, 30}, 6},
    };
    const Rect uv{0, 0, 1, 1};
    const SpriteBorder uvBorder{0.25f, 0.25f, 0.25f, 0.25f};
    std::vector<SliceQuad> quads;
    for (const Case& c : cases) {
        SliceGeometry::sliced({0, 0, c.size.x, c.size.y}, border, uv, uvBorder, true, quads);
        ASSERT_EQ(quads.size(), c.pieces) << c.name << ": empty pieces are left out";
        float area = 0;
        for (const SliceQuad& q : quads)
            area += q.rect.width * q.rect.height;
        EXPECT_NEAR(area, c.size.x * c.size.y, 1e-2f) << c.name << ": the pieces tile the rectangle";
        // The bottom-left corner piece and the top-right one, with their texture corners.
        expectRect(quads.front().rect, Rect::minMax(c.xs[0], c.ys[0], c.xs[1], c.ys[1]), c.name);
        expectRect(quads.front().uv, {0, 0, 0.25f, 0.25f}, std::string(c.name) + " uv");
        expectRect(quads.back().rect, Rect::minMax(c.xs[2], c.ys[2], c.xs[3], c.ys[3]), c.name);
        expectRect(quads.back().uv, {0.75f, 0.75f, 0.25f, 0.25f}, std::string(c.name) + " uv");
    }
    SliceGeometry::sliced({0, 0, 200, 100}, border, uv, uvBorder, false, quads);
    EXPECT_EQ(quads.size(), 8u) << "no centre";
}

TEST(SliceGeometryTest, TilesRepeatTheInsideAndCutTheLastTile) {
    std::vector<SliceQuad> quads;
    // No borders: 2.5 tiles across, 1 up.
    SliceGeometry::tiled({0, 0, 25, 10}, {10, 10}, {}, {0, 0, 1, 1}, {}, true, quads);
    ASSERT_EQ(quads.size(), 3u);
    expectRect(quads[2].rect, {20, 0, 5, 10}, "the cut tile");
    expectRect(quads[2].uv, {0, 0, 0.5f, 1}, "half the picture");
    // With borders the corners stay and the edges and centre repeat between them.
    SliceGeometry::tiled({0, 0, 40, 30}, {10, 10}, {5, 5, 5, 5}, {0, 0, 1, 1}, {0.25f, 0.25f, 0.25f, 0.25f},
                         true, quads);
    // 4 corners, 3 + 3 along the bottom and top, 2 + 2 up the sides, 3 x 2 inside.
    EXPECT_EQ(quads.size(), 4u + 6u + 4u + 6u);
    // Tiles too small for the rectangle are enlarged to keep the count bounded.
    SliceGeometry::tiled({0, 0, 10000, 10000}, {0.01f, 0.01f}, {}, {0, 0, 1, 1}, {}, true, quads);
    EXPECT_LE(quads.size(), static_cast<size_t>(SliceGeometry::maxTiles));
    SliceGeometry::tiled({0, 0, 10, 10}, {std::nanf(""), 0}, {}, {0, 0, 1, 1}, {}, true, quads);
    EXPECT_EQ(quads.size(), 1u) << "a tile of no size draws the picture once";
}

class SlicedSpriteTest : public rendertest::RenderTest {};

TEST_F(SlicedSpriteTest, BordersComeFromSpriteDocumentsOfImagesAndShapes) {
    writeAsset("sprites/bar.shape.json",
               R"({"kind": "rounded-rectangle", "width": 2, "height": 1, "cornerRadius": 0.25,
                   "border": [0.25, 0.25, 0.25, 0.25], "pixelsPerUnit": 64})");
    auto shape = Assets::load<Sprite>("sprites/bar.shape.json");
    ASSERT_FALSE(shape->isPlaceholder());
    EXPECT_EQ(shape->border(), (SpriteBorder{0.25f, 0.25f, 0.25f, 0.25f}));
    // The shape's extent inside its raster's margin, and the border's share of it.
    Rect uv = shape->uvRect();
    EXPECT_NEAR(uv.width * static_cast<float>(shape->texture().width()), 128.0f, 1e-3f);
    EXPECT_NEAR(shape->uvBorder().left, 0.25f / 2 * uv.width, 1e-5f);
    // Drawn larger, a shape is rasterised again at the size it is drawn.
    const Sprite& big = shape->atResolution(256);
    EXPECT_EQ(big.pixelsPerUnit(), 256.0f);
    EXPECT_EQ(big.border(), shape->border());
    EXPECT_EQ(&shape->atResolution(256), &big) << "kept for reuse";
    EXPECT_EQ(&shape->atResolution(64), shape.get());

    writeAsset("sprites/bad.shape.json", R"({"kind": "circle", "radius": 1, "border": [1, -2]})");
    auto bad = Assets::load<Sprite>("sprites/bad.shape.json");
    EXPECT_FALSE(bad->isPlaceholder()) << "a bad border leaves the sprite without borders";
    EXPECT_FALSE(bad->border().any());
}

// A paddle: a sliced sprite of any length keeps its rounded ends.
TEST_F(SlicedSpriteTest, SlicedSpriteRenderersCoverTheirSize) {
    writeAsset("sprites/paddle.shape.json",
               R"({"kind": "rounded-rectangle", "width": 1, "height": 1, "cornerRadius": 0.5,
                   "border": [0.5, 0.5, 0.5, 0.5]})");
    auto* go = GameObject::create("Paddle");
    auto* sr = go->addComponent<SpriteRenderer>();
    sr->sprite = Assets::load<Sprite>("sprites/paddle.shape.json");
    sr->drawMode = SpriteRenderer::DrawMode::Sliced;
    sr->size = {6, 1};
    sr->color = Color::red();
    EXPECT_EQ(sr->drawnSize(), Vec2(6, 1));
    EXPECT_NEAR(sr->bounds().size().x, 6.0f, 1e-4f);
    frames(1);
    EXPECT_TRUE(rendertest::near(pixelAt({2.7f, 0, 0}), Color::red())) << "the stretched middle";
    EXPECT_TRUE(rendertest::near(pixelAt({-2.7f, 0, 0}), Color::red()));
    EXPECT_TRUE(rendertest::near(pixelAt({-2.95f, 0.45f, 0}), Color::black()))
        << "a rounded end, not a corner";
    sr->drawMode = SpriteRenderer::DrawMode::Simple;
    EXPECT_EQ(sr->drawnSize(), sr->sprite->size());
}

} // namespace
