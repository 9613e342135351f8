/*
 * Checks the casts, overlaps, point tests and distance measurements of Physics2D against scenes
 * simple enough to work out by hand. Most scenes are a row of unit boxes or a single shape, and
 * the expected numbers follow from the positions of their faces. Global query settings decide
 * whether triggers and colliders around the start count. Queries read the physics world, so a
 * moved transform is seen only after a step, a sync, or with automatic syncing on.
 */
#include <gtest/gtest.h>

#include <array>

#include "PhysicsFixture.h"

using namespace engine;
using physicstest::PhysicsTest;

namespace {

class QueriesTest : public PhysicsTest {
protected:
    // Unit boxes along +x at x = 2, 4, 6, 8 (their near faces at 1.5, 3.5, 5.5, 7.5).
    std::vector<GameObject*> row() {
        std::vector<GameObject*> out;
        for (int i = 1; i <= 4; ++i)
            out.push_back(makeBox("box" + std::to_string(i), {2.0f * i, 0}, {1, 1}));
        return out;
    }
};

TEST_F(QueriesTest, CircleCastReportsHitsInDistanceOrderWithCentroids) {
    auto boxes = row();
    std::array<RaycastHit2D, 8> hits;
    int n = Physics2D::circleCast({0, 0}, 0.25f, {1, 0}, hits, 10.0f);
    ASSERT_EQ(n, 4);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        const RaycastHit2D& h = hits[static_cast<size_t>(i)];
        EXPECT_EQ(h.collider->gameObject(), boxes[static_cast<size_t>(i)]);
        // The circle's centre stops one radius short of the face. For the first box the face is at
        // 1.5, so the distance is 1.25 and the fraction 0.125.
        float face = 2.0f * (i + 1) - 0.5f;
        EXPECT_NEAR(h.distance, face - 0.25f, 2e-3f);
        EXPECT_NEAR(h.fraction, h.distance / 10.0f, 1e-5f);
        // The centroid is the circle's centre at the moment of the hit, while the point lies on
        // the surface that was hit.
        EXPECT_NEAR(h.centroid.x, h.distance, 1e-5f);
        EXPECT_NEAR(h.centroid.y, 0.0f, 1e-5f);
        EXPECT_NEAR(h.point.x, face, 2e-3f);
        EXPECT_NEAR(h.normal.x, -1.0f, 1e-4f);
        EXPECT_NEAR(h.normal.y, 0.0f, 1e-4f);
    }
    // Casting off the side of the row misses; a short cast stops before the far boxes.
    EXPECT_EQ(Physics2D::circleCast({0, 2}, 0.25f, {1, 0}, hits, 10.0f), 0);
    // The hits lie at distances 1.25, 3.25, 5.25 and 7.25, so a cast of length 4 reaches two.
    EXPECT_EQ(Physics2D::circleCast({0, 0}, 0.25f, {1, 0}, hits, 4.0f), 2);
}

TEST_F(QueriesTest, CastsKeepTheNearestHitsThatFitTheBuffer) {
    row();
    std::array<RaycastHit2D, 2> two;
    // The return value counts the hits written, not the four boxes in the path, and the nearest
    // ones are kept.
    ASSERT_EQ(Physics2D::circleCast({0, 0}, 0.25f, {1, 0}, two, 10.0f), 2);
    EXPECT_EQ(two[0].collider->gameObject()->name(), "box1");
    EXPECT_EQ(two[1].collider->gameObject()->name(), "box2");
    ASSERT_EQ(Physics2D::raycast({0, 0}, {1, 0}, two, 10.0f), 2);
    EXPECT_EQ(two[1].collider->gameObject()->name(), "box2");
    // An empty buffer is valid input: the queries return 0 and write nothing.
    std::span<RaycastHit2D> none;
    EXPECT_EQ(Physics2D::circleCast({0, 0}, 0.25f, {1, 0}, none, 10.0f), 0);
    EXPECT_EQ(Physics2D::raycast({0, 0}, {1, 0}, none, 10.0f), 0);
    EXPECT_EQ(Physics2D::boxCast({0, 0}, {0.5f, 0.5f}, 0, {1, 0}, none, 10.0f), 0);
    std::span<Ref<Collider2D>> noColliders;
    EXPECT_EQ(Physics2D::overlapCircle({2, 0}, 1.0f, noColliders), 0);
    EXPECT_EQ(Physics2D::overlapPoint({2, 0}, noColliders), 0);
    EXPECT_EQ(Physics2D::overlapBox({2, 0}, {1, 1}, 0, noColliders), 0);
}

TEST_F(QueriesTest, LayerMasksAndTriggersFilterCastsAndOverlaps) {
    auto boxes = row();
    boxes[0]->setLayer(9);
    boxes[1]->getComponent<BoxCollider2D>()->setIsTrigger(true);
    std::array<RaycastHit2D, 8> hits;
    // A set bit in the mask lets a layer be hit, so ~(1u << 9) leaves out only box1. The trigger
    // box2 still counts, as queries hit triggers by default.
    int n = Physics2D::circleCast({0, 0}, 0.25f, {1, 0}, hits, 10.0f, ~(1u << 9));
    ASSERT_EQ(n, 3);
    EXPECT_EQ(hits[0].collider->gameObject(), boxes[1]);
    EXPECT_EQ(Physics2D::circleCast({0, 0}, 0.25f, {1, 0}, hits, 10.0f, 1u << 9), 1);

    Physics2D::setQueriesHitTriggers(false);
    // Without triggers box2 goes as well, which leaves box3 and box4.
    n = Physics2D::circleCast({0, 0}, 0.25f, {1, 0}, hits, 10.0f, ~(1u << 9));
    ASSERT_EQ(n, 2);
    EXPECT_EQ(hits[0].collider->gameObject(), boxes[2]);
    std::array<Ref<Collider2D>, 4> found;
    // The small circle lies wholly inside box2, so only the trigger setting decides between 0 and
    // 1.
    EXPECT_EQ(Physics2D::overlapCircle({4, 0}, 0.2f, found), 0);
    Physics2D::setQueriesHitTriggers(true);
    EXPECT_EQ(Physics2D::overlapCircle({4, 0}, 0.2f, found), 1);
    // Given no buffer, overlapPoint returns the collider itself or null, and its second argument
    // is the layer mask.
    EXPECT_EQ(Physics2D::overlapPoint({2, 0}, 1u << 9), boxes[0]->getComponent<BoxCollider2D>());
    EXPECT_EQ(Physics2D::overlapPoint({2, 0}, ~(1u << 9)), nullptr);
}

TEST_F(QueriesTest, CastStartingInsideAColliderDependsOnTheSetting) {
    GameObject* box = makeBox("box", {0, 0}, {2, 2});
    std::array<RaycastHit2D, 4> hits;
    // Centre inside the box, moving right: reported at distance 0, with the way out as its normal.
    ASSERT_EQ(Physics2D::circleCast({0.6f, 0}, 0.25f, {1, 0}, hits, 5.0f), 1);
    EXPECT_EQ(hits[0].collider->gameObject(), box);
    EXPECT_FLOAT_EQ(hits[0].distance, 0.0f);
    EXPECT_EQ(hits[0].centroid, Vec2(0.6f, 0));
    // From x = 0.6 the right face at x = 1 is the nearest, so the normal points along +x, the same
    // way as the cast.
    EXPECT_NEAR(hits[0].normal.x, 1.0f, 1e-4f);
    ASSERT_EQ(Physics2D::raycast({0.6f, 0}, {1, 0}, hits, 5.0f), 1);
    EXPECT_FLOAT_EQ(hits[0].fraction, 0.0f);
    Physics2D::setQueriesStartInColliders(false);
    // With the setting off, a collider that holds the starting point is skipped by circle casts
    // and rays alike.
    EXPECT_EQ(Physics2D::circleCast({0.6f, 0}, 0.25f, {1, 0}, hits, 5.0f), 0);
    EXPECT_EQ(Physics2D::raycast({0.6f, 0}, {1, 0}, hits, 5.0f), 0);
}

TEST_F(QueriesTest, CircleTouchingASurfaceHitsItOnlyWhenMovingIn) {
    makeBox("wall", {0, 0}, {2, 2});
    std::array<RaycastHit2D, 4> hits;
    Physics2D::setQueriesStartInColliders(false);
    // The centre at 1.25 less the radius 0.25 puts the circle exactly on the face at x = 1. Moving
    // away from it is no hit.
    EXPECT_EQ(Physics2D::circleCast({1.25f, 0}, 0.25f, {1, 0}, hits, 5.0f), 0);
    // Touching does not count as starting inside, so the hit is reported at distance 0 even with
    // the setting off.
    ASSERT_EQ(Physics2D::circleCast({1.25f, 0}, 0.25f, {-1, 0}, hits, 5.0f), 1);
    EXPECT_FLOAT_EQ(hits[0].distance, 0.0f);
    EXPECT_NEAR(hits[0].normal.x, 1.0f, 1e-4f);
    // Sliding along the surface: no hit.
    EXPECT_EQ(Physics2D::circleCast({1.25f, 0}, 0.25f, {0, 1}, hits, 5.0f), 0);
}

TEST_F(QueriesTest, RaycastAndBoxCastFindTheNearestSurface) {
    makeBox("box", {4, 0}, {1, 1});
    GameObject* ring = GameObject::create("disc");
    ring->transform()->setPosition({0, 4, 0});
    ring->addComponent<CircleCollider2D>()->setRadius(1.0f);
    RaycastHit2D h = Physics2D::raycast({0, 0}, {1, 0});
    ASSERT_TRUE(h);
    EXPECT_NEAR(h.distance, 3.5f, 1e-4f);
    EXPECT_NEAR(h.point.x, 3.5f, 1e-4f);
    EXPECT_NEAR(h.normal.x, -1.0f, 1e-4f);
    // The disc has radius 1 and its centre at y = 4, so the ray meets its lowest point at y = 3.
    h = Physics2D::raycast({0, 0}, {0, 1}, 10.0f);
    ASSERT_TRUE(h);
    EXPECT_NEAR(h.distance, 3.0f, 1e-4f);
    EXPECT_NEAR(h.normal.y, -1.0f, 1e-4f);
    EXPECT_FALSE(Physics2D::raycast({0, 0}, {0, 1}, 2.0f));
    // A zero direction gives no hit.
    EXPECT_FALSE(Physics2D::raycast({0, 0}, {0, 0}));

    h = Physics2D::boxCast({0, 0}, {1, 1}, 0, {1, 0}, 10.0f);
    ASSERT_TRUE(h);
    // The cast box's leading face starts at 0.5 and meets the face at 3.5, so it travels 3.
    EXPECT_NEAR(h.distance, 3.0f, 0.02f);
    EXPECT_NEAR(h.point.x, 3.5f, 0.02f);
    EXPECT_NEAR(h.normal.x, -1.0f, 1e-4f);
    // A box turned 45 degrees reaches the box with its corner.
    h = Physics2D::boxCast({0, 0}, {1, 1}, 45, {1, 0}, 10.0f);
    ASSERT_TRUE(h);
    // Half the diagonal of a unit box is 0.70711, which is how far the leading corner is ahead of
    // the centre.
    EXPECT_NEAR(h.distance, 3.5f - 0.70711f, 0.02f);
}

TEST_F(QueriesTest, OverlapsFindWhatTheShapeTouches) {
    auto boxes = row();
    std::array<Ref<Collider2D>, 8> found;
    EXPECT_EQ(Physics2D::overlapCircle({3, 0}, 0.5f, found), 2); // reaches the faces at 2.5 and 3.5
    EXPECT_EQ(Physics2D::overlapCircle({3, 0}, 0.4f, found), 0);
    // The box spans x from 3.4 to 6.6 and so reaches into box2, which ends at 4.5, and box3, which
    // starts at 5.5.
    EXPECT_EQ(Physics2D::overlapBox({5, 0}, {3.2f, 0.2f}, 0, found), 2);
    // Turned by 90 degrees it is only 0.2 wide and fits in the gap between 4.5 and 5.5.
    EXPECT_EQ(Physics2D::overlapBox({5, 0}, {3.2f, 0.2f}, 90, found), 0);
    EXPECT_EQ(Physics2D::overlapPoint({6.4f, 0.4f}), boxes[2]->getComponent<BoxCollider2D>());
    EXPECT_EQ(Physics2D::overlapPoint({6.6f, 0.4f}), nullptr);
    std::array<Ref<Collider2D>, 1> one;
    // The circle touches all four boxes, but the count is limited by the buffer of one.
    EXPECT_EQ(Physics2D::overlapCircle({5, 0}, 3.0f, one), 1);

    // The probe spans x from 2.4 to 3.6 and overlaps box1 and box2. A count of 2 also shows that
    // it does not find itself.
    GameObject* probe = makeBox("probe", {3, 0}, {1.2f, 0.5f});
    EXPECT_EQ(Physics2D::overlapCollider(*probe->getComponent<BoxCollider2D>(), found), 2);
}

TEST_F(QueriesTest, DistanceAndBoundsOfColliders) {
    GameObject* a = makeBox("a", {0, 0}, {2, 2});
    GameObject* b = makeBall("b", {3, 0}, 0.5f);
    auto* boxA = a->getComponent<BoxCollider2D>();
    auto* ballB = b->getComponent<CircleCollider2D>();
    ColliderDistance2D d = boxA->distance(*ballB);
    ASSERT_TRUE(d.isValid);
    // The box's right face is at 1 and the ball's left edge at 3 - 0.5 = 2.5, which leaves a gap
    // of 1.5.
    EXPECT_NEAR(d.distance, 1.5f, 1e-4f);
    EXPECT_NEAR(d.pointA.x, 1.0f, 1e-4f);
    EXPECT_NEAR(d.pointB.x, 2.5f, 1e-4f);
    EXPECT_NEAR(d.normal.x, 1.0f, 1e-4f);
    b->transform()->setPosition({1.2f, 0, 0});
    // Passes the moved transform to the physics world without a step, so that the distance is
    // measured at the new place.
    Physics2D::syncTransforms();
    d = Physics2D::distance(*boxA, *ballB);
    // The ball's left edge is now at 0.7, which is 0.3 inside the face at 1, and overlap is given
    // as a negative distance.
    EXPECT_NEAR(d.distance, -0.3f, 1e-4f);
    EXPECT_TRUE(d.isOverlapped());

    Bounds bounds = boxA->bounds();
    EXPECT_NEAR(bounds.min().x, -1.0f, 1e-5f);
    EXPECT_NEAR(bounds.max().y, 1.0f, 1e-5f);
    EXPECT_NEAR(ballB->bounds().center.x, 1.2f, 1e-5f);
}

TEST_F(QueriesTest, QueriesSeeMovedStaticCollidersAfterTheNextSync) {
    GameObject* box = makeBox("box", {0, 0}, {1, 1});
    box->transform()->setPosition({5, 0, 0});
    EXPECT_NE(Physics2D::overlapPoint({0, 0}), nullptr); // the physics world still has it where it was
    step();
    EXPECT_EQ(Physics2D::overlapPoint({0, 0}), nullptr);
    EXPECT_NE(Physics2D::overlapPoint({5, 0}), nullptr);
    Physics2D::setAutoSyncTransforms(true);
    box->transform()->setPosition({-5, 0, 0});
    // With automatic syncing the query picks up the moved transform itself, with no step in
    // between.
    EXPECT_NE(Physics2D::overlapPoint({-5, 0}), nullptr);
}

// Nothing has been created here, and the queries must still answer with zero hits or a false
// result.
TEST_F(QueriesTest, NoWorldMeansNoHits) {
    std::array<RaycastHit2D, 4> hits;
    std::array<Ref<Collider2D>, 4> found;
    EXPECT_EQ(Physics2D::circleCast({0, 0}, 1, {1, 0}, hits), 0);
    EXPECT_EQ(Physics2D::overlapCircle({0, 0}, 1, found), 0);
    EXPECT_FALSE(Physics2D::raycast({0, 0}, {1, 0}));
}

} // namespace
