/*
 * Checks world and local poses, reparenting, angle conversion and sibling order on small trees of
 * game objects. The tests work through the transforms that the objects hand out, set local or
 * world values on one, then read the result from another, so a wrong composition or a stale cache
 * shows up as a wrong position.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class TransformTest : public testsupport::EngineTest {};

void expectNear(Vec3 a, Vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST_F(TransformTest, WorldPoseComposesThroughTheHierarchy) {
    auto* root = GameObject::create("root")->transform();
    auto* child = GameObject::create("child", root)->transform();
    root->setPosition({10, 0, 0});
    root->setLocalEulerAngles({0, 0, 90});
    root->setLocalScale({2, 2, 1});
    child->setLocalPosition({1, 0, 0});
    // Scale applies first, then rotation, then translation: (1,0,0) doubles to (2,0,0), turns by
    // 90 degrees to (0,2,0), and the parent's position makes it (10,2,0).
    expectNear(child->position(), {10, 2, 0}, "rotated and scaled parent");
    expectNear(child->up(), {-1, 0, 0}, "up follows the parent's turn");
    expectNear(child->inverseTransformPoint(child->position()), {0, 0, 0}, "round trip");
    // Here (0,1,0) scales to (0,2,0), turns to (-2,0,0) and shifts to (8,0,0).
    expectNear(root->transformPoint({0, 1, 0}), {8, 0, 0}, "transformPoint");
    expectNear(root->transformDirection({0, 1, 0}), {-1, 0, 0}, "directions ignore scale");
    // Moving the parent later moves the child: caches are invalidated below a change.
    root->setPosition({0, 0, 0});
    expectNear(child->position(), {0, 2, 0}, "after the parent moved");
    // A mirrored parent flips x of its children.
    root->setLocalEulerAngles({0, 0, 0});
    root->setLocalScale({-1, 1, 1});
    expectNear(child->position(), {-1, 0, 0}, "negative scale");
}

TEST_F(TransformTest, SetParentKeepsOrDropsTheWorldPose) {
    auto* a = GameObject::create("a")->transform();
    auto* b = GameObject::create("b")->transform();
    a->setPosition({5, 5, 0});
    a->setLocalEulerAngles({0, 0, 45});
    b->setPosition({1, 2, 0});
    b->setParent(a, true);
    expectNear(b->position(), {1, 2, 0}, "kept");
    // Keeping the world pose covers rotation too, so b still reads 0 in world space under a parent
    // turned by 45 degrees.
    EXPECT_NEAR(b->eulerAngles().z, 0.0f, 1e-3f);
    auto* c = GameObject::create("c")->transform();
    c->setLocalPosition({1, 0, 0});
    c->setParent(a, false);
    expectNear(c->localPosition(), {1, 0, 0}, "dropped");
    // Refuses a cycle.
    LogCapture log;
    // b is already a child of a, so this would close a loop; the call must leave a at the root and
    // log one error.
    a->setParent(b);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(log.count(LogLevel::Error), 1);
}

TEST_F(TransformTest, EulerAnglesRoundTrip) {
    struct Case {
        Vec3 euler;
    };
    const Case cases[] = {{{0, 0, 30}}, {{0, 0, 270}},  {{30, 0, 0}},
                          {{0, 45, 0}}, {{10, 20, 30}}, {{80, 100, 250}}};
    for (auto& c : cases) {
        Vec3 back = Quat::euler(c.euler).eulerAngles();
        Quat again = Quat::euler(back);
        // Compares rotations instead of angles, because different angle triples can describe the
        // same rotation.
        EXPECT_TRUE(again == Quat::euler(c.euler)) << c.euler.x << "," << c.euler.y << "," << c.euler.z;
    }
    EXPECT_NEAR(Quat::euler(0, 0, -90).eulerAngles().z, 270.0f, 1e-3f);
}

TEST_F(TransformTest, SiblingOrderAndFind) {
    auto* root = GameObject::create("root")->transform();
    auto* a = GameObject::create("a", root)->transform();
    auto* b = GameObject::create("b", root)->transform();
    b->setAsFirstSibling();
    EXPECT_EQ(root->getChild(0), b);
    // a was created first and held index 0 until b moved in front of it.
    EXPECT_EQ(a->siblingIndex(), 1);
    EXPECT_EQ(root->find("a"), a);
    EXPECT_EQ(root->find("missing"), nullptr);
}

} // namespace
