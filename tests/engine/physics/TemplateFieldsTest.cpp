/*
 * Checks that collider and body fields travel from JSON to live components and, for materials,
 * back to JSON. The fixture builds a small asset folder holding one material and points the global
 * asset root at it, so relative asset names in the documents resolve there. The tests parse a
 * document, turn it into a template, instantiate that and read the copy's fields. One document is
 * well formed, one has bad values that must fall back to defaults and be logged, and the last test
 * covers writing alone.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "PhysicsFixture.h"
#include "engine/core/Assets.h"
#include "engine/core/Templates.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"

using namespace engine;
using physicstest::PhysicsTest;

namespace {

class TemplateFieldsTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        // The asset root is shared by the whole process, so the old value is kept for TearDown;
        // otherwise later tests would look for assets in this test's folder.
        mOldRoot = Assets::root();
        // An ofstream creates a file but not its parent folders, so these must exist first.
        std::filesystem::create_directories(dataDir() / "assets/physics");
        // The temporary stream closes at the end of this statement, so the material is completely
        // on disk before anything loads it.
        std::ofstream(dataDir() / "assets/physics/bouncy.json") << R"({"friction": 0.1, "bounciness": 0.9})";
        Assets::setRoot((dataDir() / "assets").string());
    }
    void TearDown() override {
        Assets::setRoot(mOldRoot);
        PhysicsTest::TearDown();
    }
    std::string mOldRoot;
};

TEST_F(TemplateFieldsTest, BallAndObstacleTemplatesArePureData) {
    Json doc = Json::parse(R"({
      "name": "ball",
      "layer": 14,
      "components": [
        {"type": "Rigidbody2D", "bodyType": 0, "simulated": false, "mass": 2, "drag": 0.3, "angularDrag": 0,
         "gravityScale": 3.6667, "freezeRotation": false, "collisionDetection": 1, "useAutoMass": false},
        {"type": "CircleCollider2D", "radius": 0.25, "offset": [0, 0.1], "material": {"asset": "physics/bouncy.json"}}
      ],
      "children": [
        {"name": "part", "transform": {"position": [1, 0, 0]},
         "components": [
           {"type": "BoxCollider2D", "size": [2, 0.5], "isTrigger": true, "material": {"friction": 0, "bounciness": 1}},
           {"type": "CapsuleCollider2D", "size": [3, 0.5], "direction": 1, "density": 2},
           {"type": "PolygonCollider2D", "paths": [[[0, 0], [1, 0], [0, 1]]]},
           {"type": "EdgeCollider2D", "points": [[-1, 0], [1, 0], [2, 1]], "enabled": false}
         ]}
      ]
    })");
    GameObject* t = Templates::fromJson(doc, "templates/ball.json");
    ASSERT_NE(t, nullptr);
    GameObject* ball = instantiate(t);
    auto* rb = ball->getComponent<Rigidbody2D>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->bodyType(), RigidbodyType2D::Dynamic);
    EXPECT_FALSE(rb->simulated());
    EXPECT_FLOAT_EQ(rb->mass(), 2.0f);
    EXPECT_FLOAT_EQ(rb->drag(), 0.3f);
    EXPECT_FLOAT_EQ(rb->gravityScale(), 3.6667f);
    EXPECT_EQ(rb->collisionDetectionMode(), CollisionDetectionMode2D::Continuous);
    auto* circle = ball->getComponent<CircleCollider2D>();
    EXPECT_FLOAT_EQ(circle->radius(), 0.25f);
    EXPECT_EQ(circle->offset(), Vec2(0, 0.1f));
    EXPECT_FLOAT_EQ(circle->bounciness(), 0.9f);
    EXPECT_FLOAT_EQ(circle->friction(), 0.1f);
    // The circle sits on the body's own object; the box below sits on a child without a body and
    // must find the same one through its parent.
    EXPECT_EQ(circle->attachedRigidbody(), rb);

    GameObject* part = ball->transform()->find("part")->gameObject();
    auto* box = part->getComponent<BoxCollider2D>();
    EXPECT_EQ(box->size(), Vec2(2, 0.5f));
    EXPECT_TRUE(box->isTrigger());
    EXPECT_FLOAT_EQ(box->bounciness(), 1.0f);
    EXPECT_EQ(box->attachedRigidbody(), rb);
    auto* cap = part->getComponent<CapsuleCollider2D>();
    EXPECT_EQ(cap->direction(), CapsuleDirection2D::Horizontal);
    EXPECT_FLOAT_EQ(cap->density(), 2.0f);
    EXPECT_EQ(part->getComponent<PolygonCollider2D>()->points().size(), 3u);
    auto* edge = part->getComponent<EdgeCollider2D>();
    // Three points joined in sequence give two edges, as the chain is not closed.
    EXPECT_EQ(edge->edgeCount(), 2);
    EXPECT_FALSE(edge->enabled());
    // The document has five colliders, but the edge is disabled, which leaves circle, box, capsule
    // and polygon.
    EXPECT_EQ(rb->attachedColliderCount(), 4);

    // A copy of the copy carries the same values.
    GameObject* again = instantiate(ball);
    // This copy comes from the live ball and not from the template, so values must survive being
    // copied from an instance too.
    EXPECT_FLOAT_EQ(again->getComponent<Rigidbody2D>()->mass(), 2.0f);
    EXPECT_FLOAT_EQ(again->getComponent<CircleCollider2D>()->bounciness(), 0.9f);
}

TEST_F(TemplateFieldsTest, BadFieldValuesAreReportedWithTheDocumentAndKeepDefaults) {
    Json doc = Json::parse(R"({
      "name": "broken",
      "components": [
        {"type": "CircleCollider2D", "radius": "big", "material": {"friction": -1, "bounciness": 0.5}},
        {"type": "BoxCollider2D", "material": {"asset": "physics/missing.json"}}
      ]
    })");
    LogCapture capture;
    Log::setEcho(false);
    // The second argument names the document in log messages, which the count below searches for.
    GameObject* t = Templates::fromJson(doc, "templates/broken.json");
    GameObject* go = instantiate(t);
    Log::setEcho(true);
    auto* circle = go->getComponent<CircleCollider2D>();
    EXPECT_FLOAT_EQ(circle->radius(), 0.5f);
    // Fields of an inline material are judged one by one: friction -1 is refused and stays at 0.4,
    // while bounciness 0.5 beside it is accepted.
    EXPECT_FLOAT_EQ(circle->friction(), 0.4f);
    EXPECT_FLOAT_EQ(circle->bounciness(), 0.5f);
    EXPECT_EQ(go->getComponent<BoxCollider2D>()->sharedMaterial(), nullptr);
    // One report each for the radius, the friction and the missing asset makes three; extra lines
    // are allowed.
    EXPECT_GE(capture.countContaining("templates/broken.json"), 3);
    // The object has no Rigidbody2D, and its collider must still take part in the simulation.
    EXPECT_TRUE(circle->isSimulated());
}

TEST_F(TemplateFieldsTest, MaterialsWriteBackAsTheyWereGiven) {
    auto inline_ = std::make_shared<PhysicsMaterial2D>(0.0f, 1.0f);
    Json j = FieldTraits<std::shared_ptr<PhysicsMaterial2D>>::write(inline_);
    EXPECT_EQ(j, Json::parse(R"({"friction": 0.0, "bounciness": 1.0})"));
    auto asset = Assets::load<PhysicsMaterial2D>("physics/bouncy.json");
    ASSERT_NE(asset, nullptr);
    // A material loaded from a file is written as a reference to that file, not as its numbers, so
    // its link to the asset survives saving.
    EXPECT_EQ(FieldTraits<std::shared_ptr<PhysicsMaterial2D>>::write(asset),
              Json::parse(R"({"asset": "physics/bouncy.json"})"));
}

} // namespace
