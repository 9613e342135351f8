/*
 * Checks that a PolygonCollider2D takes its path from the sprite on the same object. The tests
 * build an arc-shaped sprite through outlined(), then probe points inside and outside the ring
 * piece, after turning the object and with the sprite flipped. Frames are stepped before points
 * are probed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "RenderFixture.h"
#include "engine/physics/PolygonCollider2D.h"

using namespace engine;

namespace {

class SpriteColliderOutlineTest : public rendertest::RenderTest {
protected:
    GameObject* outlined(const char* shapeJson, bool flipX = false) {
        writeAsset("sprites/piece.shape.json", shapeJson);
        auto* go = GameObject::create("piece");
        auto* sr = go->addComponent<SpriteRenderer>();
        sr->sprite = Assets::load<Sprite>("sprites/piece.shape.json");
        // Sprite and flip are in place before the collider is added, as a test reads the path
        // without stepping a frame first.
        sr->flipX = flipX;
        go->addComponent<PolygonCollider2D>();
        return go;
    }
};

TEST_F(SpriteColliderOutlineTest, PolygonCollidersTakeTheArcSegmentsRingPiece) {
    GameObject* go =
        outlined(R"({"kind": "arc", "radius": 2, "innerRadius": 1.5, "startAngle": 0, "endAngle": 90})");
    auto* poly = go->getComponent<PolygonCollider2D>();
    ASSERT_EQ(poly->pathCount(), 1);
    EXPECT_EQ(poly->getPath(0), go->getComponent<SpriteRenderer>()->sprite->outline()[0]);
    frames(1);
    // A point at 45 degrees and radius 1.75, midway between 1.5 and 2: 1.75 x 0.7071 is about 1.24
    // on both axes.
    float mid = 1.75f * std::sqrt(0.5f);
    EXPECT_TRUE(poly->overlapPoint({mid, mid})) << "on the ring piece";
    EXPECT_FALSE(poly->overlapPoint({0.5f, 0.5f})) << "in the ring's hole";
    EXPECT_FALSE(poly->overlapPoint({-mid, mid})) << "beyond the arc's end";
    // The outline follows the object's turn like the picture does.
    go->transform()->setEulerAngles({0, 0, 90});
    // The turn moves the arc from 0..90 to 90..180 degrees, so the point at 135 degrees, outside
    // before, is now on it.
    frames(1);
    EXPECT_TRUE(poly->overlapPoint({-mid, mid}));
}

TEST_F(SpriteColliderOutlineTest, AFlippedSpriteGivesTheMirroredOutline) {
    GameObject* go = outlined(
        R"({"kind": "arc", "radius": 2, "innerRadius": 1.5, "startAngle": 0, "endAngle": 90})", true);
    auto* poly = go->getComponent<PolygonCollider2D>();
    frames(1);
    float mid = 1.75f * std::sqrt(0.5f);
    EXPECT_TRUE(poly->overlapPoint({-mid, mid}));
    EXPECT_FALSE(poly->overlapPoint({mid, mid}));
}

TEST_F(SpriteColliderOutlineTest, WithoutASpriteThereIsNothingToOutline) {
    auto* poly = GameObject::create("bare")->addComponent<PolygonCollider2D>();
    EXPECT_EQ(poly->pathCount(), 0);
}

} // namespace
