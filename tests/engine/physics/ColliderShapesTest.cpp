/*
 * Checks how 2D outlines become physics shapes, from raw paths up to colliders in a running world.
 * The first tests call the geometry helpers directly: paths are split into convex pieces, and
 * hulls are compared byte for byte with what Box2D makes of the same points. The collider tests
 * then build objects, change a transform, parent or measure, and usually run a step before asking
 * for bounds or overlaps, because the new shape is expected after that step. Random trials use
 * fixed seeds, and SCOPED_TRACE names the case or trial that failed.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/PolygonDecomposition.h"
#include "engine/physics/ShapeBuilder.h"

using namespace engine;
using physicstest::PhysicsTest;
using physicstest::Recorder;

namespace {

using Path = std::vector<Vec2>;

// Areas are signed, so a clockwise piece would subtract from the sum. A match with the expected
// area therefore speaks for the winding of the pieces as well as their coverage.
float totalArea(const std::vector<Path>& pieces) {
    float a = 0.0f;
    for (auto& p : pieces)
        a += PolygonDecomposition::signedArea(p);
    return a;
}

// Both windings start at (r, 0), and clockwise just negates the angle. The polygon covers less
// than the true circle (24 points at radius 1 give about 3.106, not 3.142), so expected areas are
// taken from the path itself and not from pi.
Path circlePath(float r, int n, bool clockwise = false) {
    Path p;
    for (int i = 0; i < n; ++i) {
        float t = 2.0f * 3.14159265f * i / n * (clockwise ? -1.0f : 1.0f);
        p.push_back({r * std::cos(t), r * std::sin(t)});
    }
    return p;
}

TEST(PolygonDecompositionTest, SplitsIntoConvexPiecesOfAtMostEightPointsKeepingTheArea) {
    struct Case {
        const char* name;
        std::vector<Path> paths;
        float area;
        // A lower bound, so a different but valid split still passes. For the 24-gon it follows
        // from the eight-point limit: cutting along diagonals must account for 22 triangles and an
        // octagon holds 6, so three pieces cannot be enough.
        size_t minPieces;
    };
    Path ell = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    // The same corners in reverse order have a signed area of -3, yet the case expects +3: the
    // pieces must come out counter-clockwise whichever way the input runs.
    Path ellClockwise(ell.rbegin(), ell.rend());
    Path star;
    for (int i = 0; i < 10; ++i) {
        // Radii alternate between 1 and 0.4, which leaves five inward corners that no convex piece
        // may span.
        float r = i % 2 ? 0.4f : 1.0f, t = 3.14159265f * i / 5;
        star.push_back({r * std::cos(t), r * std::sin(t)});
    }
    // In the ring case the inner path is passed clockwise, but its area is measured on the
    // counter-clockwise twin. That value is positive and has to be subtracted: about 12.49 - 3.06
    // = 9.42.
    std::vector<Case> cases = {
        {"convex square stays whole", {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}, 1.0f, 1},
        {"L shape", {ell}, 3.0f, 2},
        {"L shape wound clockwise", {ellClockwise}, 3.0f, 2},
        {"convex 24-gon", {circlePath(1, 24)}, PolygonDecomposition::signedArea(circlePath(1, 24)), 4},
        {"star", {star}, PolygonDecomposition::signedArea(star), 5},
        {"ring: a path inside another is a hole",
         {circlePath(2, 32), circlePath(1, 16, true)},
         PolygonDecomposition::signedArea(circlePath(2, 32)) -
             PolygonDecomposition::signedArea(circlePath(1, 16)),
         4},
        {"two separate squares",
         {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{3, 0}, {4, 0}, {4, 1}, {3, 1}}},
         2.0f,
         2},
        {"repeated and collinear points are dropped",
         {{{0, 0}, {0.5f, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}},
         1.0f,
         1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = PolygonDecomposition::decompose(c.paths);
        EXPECT_TRUE(r.problems.empty());
        EXPECT_GE(r.pieces.size(), c.minPieces);
        // The tolerance grows with the area but never drops below 1e-3: the L shape of area 3 may
        // be off by 0.003, a unit square by 0.001.
        EXPECT_NEAR(totalArea(r.pieces), c.area, 1e-3f * std::max(1.0f, c.area));
        for (auto& piece : r.pieces) {
            EXPECT_GE(piece.size(), 3u);
            EXPECT_LE(piece.size(), 8u);
            EXPECT_TRUE(PolygonDecomposition::isConvex(piece, 1e-4f));
            EXPECT_GT(PolygonDecomposition::signedArea(piece), 0.0f);
        }
    }
}

// Each random point set is reduced to a hull once, and that one hull goes both to Box2D's Set and
// to setPolygonFromHull, so a difference can come only from how the polygon is built.
TEST(ShapeBuilderTest, APolygonFromOurHullIsBitForBitWhatBox2DWouldMake) {
    // Runs replay exactly only while every outline lands as Box2D's own Set would leave it.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> at(-3.0f, 3.0f), scale(0.01f, 40.0f);
    int compared = 0;
    for (int trial = 0; trial < 2000; ++trial) {
        const float k = scale(random);
        std::array<engine::Vec2, b2_maxPolygonVertices> points;
        // Cycles through every corner count Box2D allows: with a maximum of 8, trials 0 to 5 use 3
        // to 8 points and trial 6 starts again at 3.
        const int count = 3 + trial % (b2_maxPolygonVertices - 2);
        for (int i = 0; i < count; ++i)
            points[static_cast<size_t>(i)] = {k * at(random) + 5.0f, k * at(random) - 2.0f};
        b2Vec2 hull[b2_maxPolygonVertices];
        const int n = engine::physics::validHull(points.data(), count, hull);
        // Fewer than three hull points make no polygon, and Set requires at least three. Such
        // trials are skipped, which is why the number compared is checked at the end.
        if (n < 3)
            continue;
        b2PolygonShape box2d, ours;
        box2d.Set(hull, n);
        engine::physics::setPolygonFromHull(ours, hull, n);
        SCOPED_TRACE(trial);
        ASSERT_EQ(ours.m_count, box2d.m_count);
        // Comparing bytes is stricter than comparing floats, since it tells 0.0 from -0.0. Just
        // the first n entries belong to the polygon, so the rest of the array stays out of it.
        EXPECT_EQ(std::memcmp(ours.m_vertices, box2d.m_vertices, sizeof(b2Vec2) * static_cast<size_t>(n)), 0);
        EXPECT_EQ(std::memcmp(ours.m_normals, box2d.m_normals, sizeof(b2Vec2) * static_cast<size_t>(n)), 0);
        EXPECT_EQ(std::memcmp(&ours.m_centroid, &box2d.m_centroid, sizeof(b2Vec2)), 0);
        EXPECT_EQ(ours.m_radius, box2d.m_radius);
        ++compared;
    }
    // Guards against a pass with nothing tested: if validHull began to reject most inputs, the
    // loop would skip them without a failure.
    EXPECT_GT(compared, 1000);
}

TEST(ShapeBuilderTest, AnOutlineAlreadyConvexGivesBox2DsOwnHull) {
    // Outlines already convex, either way round and from any point, as scaled and turned parts give
    // them: the hull keeps Box2D's start and order, or runs would no longer replay.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0.0f, 0.8f), scale(1.0f, 30.0f);
    for (int trial = 0; trial < 2000; ++trial) {
        const int count = 3 + trial % (b2_maxPolygonVertices - 2);
        std::vector<float> angles(static_cast<size_t>(count));
        // Each angle stays within the first 0.8 of its own sector, so neighbours are at least 0.2
        // of a sector apart (9 degrees with 8 corners). The angles therefore rise strictly, and
        // the points on the ellipse form a convex outline with distinct corners.
        for (int i = 0; i < count; ++i)
            angles[static_cast<size_t>(i)] =
                (static_cast<float>(i) + unit(random)) * 6.2831853f / static_cast<float>(count);
        if (trial % 2 == 1)
            std::reverse(angles.begin(), angles.end());
        // Moves the starting corner without changing the cyclic order. Trial 5, for example, has 8
        // corners, is reversed for being odd, and starts from index 5.
        std::rotate(angles.begin(), angles.begin() + trial % count, angles.end());
        const float sx = scale(random), sy = scale(random);
        std::array<engine::Vec2, b2_maxPolygonVertices> points;
        std::array<b2Vec2, b2_maxPolygonVertices> raw;
        for (int i = 0; i < count; ++i) {
            const float a = angles[static_cast<size_t>(i)];
            points[static_cast<size_t>(i)] = {sx * std::cos(a) - 4.0f, sy * std::sin(a) + 9.0f};
            raw[static_cast<size_t>(i)] = {points[static_cast<size_t>(i)].x,
                                           points[static_cast<size_t>(i)].y};
        }
        b2Vec2 hull[b2_maxPolygonVertices];
        const int n = engine::physics::validHull(points.data(), count, hull);
        SCOPED_TRACE(trial);
        // Every corner of a convex outline must survive. This also has to hold before the byte
        // comparison, which reads n entries of both arrays.
        ASSERT_EQ(n, count);
        b2PolygonShape box2d;
        box2d.Set(raw.data(), count);
        ASSERT_EQ(box2d.m_count, n);
        // A hull with the right corners but another starting point would fail here, as the
        // comparison goes position by position.
        EXPECT_EQ(std::memcmp(hull, box2d.m_vertices, sizeof(b2Vec2) * static_cast<size_t>(n)), 0);
    }
}

// Of the four paths, the first has two points, the second is a straight line, the third is a good
// triangle and the fourth holds a NaN. Problems are listed in path order but good paths add none,
// so problems[2] belongs to path 3.
TEST(PolygonDecompositionTest, BadPathsAreReportedAndLeftOut) {
    auto r = PolygonDecomposition::decompose(
        {{{0, 0}, {1, 1}}, {{0, 0}, {1, 0}, {2, 0}}, {{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {NAN, 0}, {1, 1}}});
    EXPECT_EQ(r.pieces.size(), 1u);
    ASSERT_EQ(r.problems.size(), 3u);
    EXPECT_NE(r.problems[0].find("path 0"), std::string::npos);
    EXPECT_NE(r.problems[1].find("fewer than three distinct points"), std::string::npos);
    EXPECT_NE(r.problems[2].find("not a number"), std::string::npos);
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class ColliderShapesTest : public PhysicsTest {};

TEST_F(ColliderShapesTest, ScaleRebuildsShapesIncludingMirroringAndNonUniformScale) {
    struct Case {
        const char* name;
        Vec3 scale;
        Vec3 euler;
        // World positions, since each object stays at the origin. In the last case scale applies
        // before rotation: (2, 0) ends at (0, 2) and (0, 1) goes through (0, -1) to (1, 0), so
        // (0.2, 0.5) is inside. Turning first would send the long leg down the y axis.
        Vec2 inside, outside;
    };
    // A right triangle with its right angle at the origin, its legs along +x (2) and +y (1).
    std::vector<Case> cases = {
        {"plain", {1, 1, 1}, {0, 0, 0}, {0.5f, 0.2f}, {-0.5f, 0.2f}},
        {"negative x scale mirrors it", {-1, 1, 1}, {0, 0, 0}, {-0.5f, 0.2f}, {0.5f, 0.2f}},
        {"half a turn about y mirrors it", {1, 1, 1}, {0, 180, 0}, {-0.5f, 0.2f}, {0.5f, 0.2f}},
        {"non-uniform scale stretches it", {1, 3, 1}, {0, 0, 0}, {0.2f, 2.5f}, {1.5f, 2.5f}},
        {"negative y with a turn about z", {1, -1, 1}, {0, 0, 90}, {0.2f, 0.5f}, {0.2f, -0.5f}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = GameObject::create(c.name);
        auto* poly = go->addComponent<PolygonCollider2D>();
        poly->setPoints({{0, 0}, {2, 0}, {0, 1}});
        go->transform()->setLocalScale(c.scale);
        go->transform()->setLocalEulerAngles(c.euler);
        step();
        EXPECT_TRUE(poly->overlapPoint(c.inside));
        EXPECT_FALSE(poly->overlapPoint(c.outside));
        // The collider's own test has passed by now; this asks the world, which must hold the same
        // shape.
        EXPECT_EQ(Physics2D::overlapPoint(c.inside), poly);
        // Removed at once, because the next case's triangle lies around the same origin and the
        // world query could otherwise find this one.
        destroyImmediate(go);
    }
}

// The offset scales per axis, 1 * 2 = 2, while the radius takes the larger scale without its sign:
// 2 * 0.5 * 3 = 3 across in both directions.
TEST_F(ColliderShapesTest, CircleTakesTheLargerAxisScaleAndFollowsScaleChanges) {
    GameObject* go = GameObject::create("disc");
    auto* circle = go->addComponent<CircleCollider2D>();
    circle->setRadius(0.5f);
    circle->setOffset({1, 0});
    go->transform()->setLocalScale({2, -3, 1});
    step();
    Bounds b = circle->bounds();
    EXPECT_NEAR(b.center.x, 2.0f, 1e-5f);
    EXPECT_NEAR(b.size().x, 3.0f, 1e-4f);
    EXPECT_NEAR(b.size().y, 3.0f, 1e-4f);
    go->transform()->setLocalScale({1, 1, 1});
    step();
    EXPECT_NEAR(circle->bounds().size().x, 1.0f, 1e-4f);
}

// The body sits on the root and the collider on the child, so the root's scale must move the box
// (1 * 2 = 2) and widen it to 2.
TEST_F(ColliderShapesTest, ScaleOfAParentReshapesAChildColliderOfABody) {
    Physics2D::setGravity({0, 0});
    GameObject* root = GameObject::create("root");
    root->addComponent<Rigidbody2D>();
    GameObject* child = GameObject::create("child", root->transform());
    child->transform()->setLocalPosition({1, 0, 0});
    auto* box = child->addComponent<BoxCollider2D>();
    step();
    EXPECT_NEAR(box->bounds().center.x, 1.0f, 1e-4f);
    root->transform()->setLocalScale({2, 1, 1});
    step();
    EXPECT_NEAR(box->bounds().center.x, 2.0f, 1e-4f);
    EXPECT_NEAR(box->bounds().size().x, 2.0f, 1e-4f);
}

TEST_F(ColliderShapesTest, ColliderReparentedUnderAnotherBodyJoinsIt) {
    Physics2D::setGravity({0, 0});
    GameObject* a = GameObject::create("a");
    auto* bodyA = a->addComponent<Rigidbody2D>();
    GameObject* b = GameObject::create("b");
    b->transform()->setPosition({5, 0, 0});
    auto* bodyB = b->addComponent<Rigidbody2D>();
    GameObject* part = GameObject::create("part", a->transform());
    auto* circle = part->addComponent<CircleCollider2D>();
    step();
    EXPECT_EQ(circle->attachedRigidbody(), bodyA);
    // Passing false keeps the local position, here zero, so the circle lands on the new parent at
    // x = 5 instead of staying at the origin.
    part->transform()->setParent(b->transform(), false);
    step();
    EXPECT_EQ(circle->attachedRigidbody(), bodyB);
    EXPECT_EQ(bodyA->attachedColliderCount(), 0);
    EXPECT_NEAR(circle->bounds().center.x, 5.0f, 1e-4f);
    part->transform()->setParent(nullptr);
    step();
    EXPECT_EQ(circle->attachedRigidbody(), nullptr);
}

TEST_F(ColliderShapesTest, ScaledAwayColliderIsLeftOutSilentlyAndComesBack) {
    GameObject* go = makeBox("box", {0, 0}, {1, 1});
    // Created after the box, so it counts what is logged while the scale is zero and after it is
    // restored.
    LogCapture capture;
    go->transform()->setLocalScale({0, 1, 1});
    step();
    EXPECT_EQ(Physics2D::overlapPoint({0, 0}), nullptr);
    go->transform()->setLocalScale({1, 1, 1});
    step();
    EXPECT_NE(Physics2D::overlapPoint({0, 0}), nullptr);
    EXPECT_EQ(capture.count(LogLevel::Error) + capture.count(LogLevel::Warning), 0);
}

TEST_F(ColliderShapesTest, CapsuleIsRoundAtItsEnds) {
    GameObject* go = GameObject::create("capsule");
    auto* cap = go->addComponent<CapsuleCollider2D>();
    cap->setSize({1, 3});
    step();
    EXPECT_TRUE(cap->overlapPoint({0.45f, 0.9f}));
    EXPECT_TRUE(cap->overlapPoint({0, 1.45f}));
    // The upper cap has radius 0.5 around (0, 1), and this point is about 0.6 from that centre,
    // although it lies within the bounding box.
    EXPECT_FALSE(cap->overlapPoint({0.45f, 1.4f})); // outside the rounded corner
    Bounds b = cap->bounds();
    EXPECT_NEAR(b.size().x, 1.0f, 1e-4f);
    EXPECT_NEAR(b.size().y, 3.0f, 1e-4f);
    cap->setDirection(CapsuleDirection2D::Horizontal);
    EXPECT_NEAR(cap->bounds().size().x, 3.0f, 1e-4f); // rebuilt at once
}

TEST_F(ColliderShapesTest, EdgeChainStopsABall) {
    GameObject* floor = GameObject::create("floor");
    auto* edge = floor->addComponent<EdgeCollider2D>();
    edge->setPoints({{-3, 0}, {0, -0.5f}, {3, 0}});
    EXPECT_EQ(edge->edgeCount(), 2);
    GameObject* ball = makeBall("ball", {0, 2});
    step(100);
    // The ball settles in the dip at (0, -0.5), touching both slopes. With a radius of 0.25 its
    // centre rests near -0.5 + 0.25 / 0.986 = -0.247.
    EXPECT_NEAR(ball->transform()->position().y, -0.25f, 0.05f);
}

TEST_F(ColliderShapesTest, PolygonWithoutPathsOutlinesTheSpriteThroughTheProvider) {
    // The provider is shared by all polygon colliders, so the installed one is put back at the
    // end. The checks between are EXPECTs, which do not return early; a failing ASSERT would leave
    // this test's provider in place for later tests.
    auto installed = PolygonCollider2D::outlineProvider();
    PolygonCollider2D::setOutlineProvider([](const GameObject& go) {
        if (go.name() != "sprite")
            return std::vector<PolygonCollider2D::Path>{};
        return std::vector<PolygonCollider2D::Path>{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
    });
    GameObject* withSprite = GameObject::create("sprite");
    auto* outlined = withSprite->addComponent<PolygonCollider2D>();
    EXPECT_EQ(outlined->pathCount(), 1);
    EXPECT_TRUE(outlined->overlapPoint({0.9f, 0.9f}));
    GameObject* given = GameObject::create("sprite");
    given->transform()->setPosition({10, 0, 0});
    auto* poly = given->addComponent<PolygonCollider2D>();
    poly->setPoints({{0, 0}, {1, 0}, {0, 1}});
    EXPECT_EQ(poly->pathCount(), 1);
    // Three points are the triangle set here; the provider's outline for the same name would have
    // four.
    EXPECT_EQ(poly->points().size(), 3u); // its own path wins
    LogCapture capture;
    Log::setEcho(false);
    GameObject::create("plain")->addComponent<PolygonCollider2D>();
    step();
    Log::setEcho(true);
    // With neither a path nor an outline, the collider must log its object's name exactly once,
    // even though a step follows.
    EXPECT_EQ(capture.countContaining("plain"), 1);
    PolygonCollider2D::setOutlineProvider(installed);
}

TEST_F(ColliderShapesTest, WorldShapesAreThereForAnInactiveTemplateCopy) {
    GameObject* go = GameObject::create("copy");
    go->setActive(false);
    go->transform()->setPosition({5, 0, 0});
    auto* poly = go->addComponent<PolygonCollider2D>();
    poly->setPoints({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    // No step has run and the object is inactive, so shapes and bounds have to come from the
    // points and the transform: x from 0 to 2, moved by 5, gives 5 to 7.
    auto shapes = poly->worldShapes();
    EXPECT_GE(shapes.size(), 2u);
    Bounds b = poly->bounds();
    EXPECT_NEAR(b.min().x, 5.0f, 1e-5f);
    EXPECT_NEAR(b.max().x, 7.0f, 1e-5f);
    EXPECT_FALSE(poly->isSimulated());
}

} // namespace
