/*
 * Hands the 2D physics shapes, numbers, transforms and query arguments it cannot use, and checks
 * that it carries on without them. Most tests follow one path: build objects through the fixture,
 * open a LogCapture before the bad value can be noticed, run steps, then count the matching log
 * lines and ask queries what is still in the world. Whatever was sound beside the bad input must
 * go on working, such as a polygon's good path or a body's other shapes. Echo of the log is off
 * while each test runs.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "PhysicsFixture.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"

using namespace engine;
using physicstest::PhysicsTest;

namespace {

// NaN is neither above nor below zero, so a plain test for a size at or below zero does not catch
// it; that is why it has cases of its own.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

class BadInputTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        // Echo is a static setting of Log that outlives the test, so TearDown has to switch it on
        // again.
        Log::setEcho(false);
    }
    void TearDown() override {
        Log::setEcho(true);
        PhysicsTest::TearDown();
    }
};

TEST_F(BadInputTest, BadShapesAreLoggedOnceWithThePathAndLeftOut) {
    // `make` adds one bad collider to the object it is given and returns it; `says` is a fragment
    // the log line must contain.
    struct Case {
        const char* name;
        std::function<Collider2D*(GameObject*)> make;
        const char* says;
    };
    std::vector<Case> cases = {
        {"polygon of two points",
         [](GameObject* go) {
             auto* p = go->addComponent<PolygonCollider2D>();
             p->setPoints({{0, 0}, {1, 1}});
             return p;
         },
         "fewer than three distinct points"},
        {"polygon of three points on a line",
         [](GameObject* go) {
             auto* p = go->addComponent<PolygonCollider2D>();
             // The points are distinct, but the middle one lies on the line between the others and
             // drops out, leaving two.
             p->setPoints({{0, 0}, {1, 0}, {2, 0}});
             return p;
         },
         "fewer than three distinct points"},
        {"zero radius",
         [](GameObject* go) {
             auto* c = go->addComponent<CircleCollider2D>();
             c->setRadius(0);
             return c;
         },
         "not positive"},
        {"negative radius",
         [](GameObject* go) {
             auto* c = go->addComponent<CircleCollider2D>();
             c->setRadius(-1);
             return c;
         },
         "not positive"},
        {"zero box size",
         [](GameObject* go) {
             auto* c = go->addComponent<BoxCollider2D>();
             // One side of zero is enough to make the box unusable.
             c->setSize({1, 0});
             return c;
         },
         "not positive"},
        {"negative capsule size",
         [](GameObject* go) {
             auto* c = go->addComponent<CapsuleCollider2D>();
             c->setSize({-1, 2});
             return c;
         },
         "not positive"},
        {"edge of one point",
         [](GameObject* go) {
             auto* c = go->addComponent<EdgeCollider2D>();
             c->setPoints({{1, 1}, {1, 1}});
             return c;
         },
         "fewer than two distinct points"},
        {"offset not a number",
         [](GameObject* go) {
             auto* c = go->addComponent<CircleCollider2D>();
             c->setOffset({NaN, 0});
             return c;
         },
         "not a number"},
        {"polygon point not a number",
         [](GameObject* go) {
             auto* p = go->addComponent<PolygonCollider2D>();
             p->setPoints({{0, 0}, {1, NaN}, {0, 1}});
             return p;
         },
         "not a number"},
    };
    // This sound ball shares the world with every bad shape in turn and must still be simulated
    // after the last one.
    GameObject* ball = makeBall("ball", {0, 3});
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture capture;
        GameObject* parent = GameObject::create("level");
        // The child gives the object the path "level/part", so the count below also proves that
        // the log names the parent.
        GameObject* go = GameObject::create("part", parent->transform());
        Collider2D* collider = c.make(go);
        step(3);
        go->transform()->setLocalScale({2, 2, 1}); // a rebuild does not report it again
        step(2);
        EXPECT_EQ(capture.countContaining("level/part"), 1);
        EXPECT_EQ(capture.countContaining(c.says), 1);
        EXPECT_FALSE(collider->isSimulated());
        // The query fills the caller's array and returns how many entries it wrote, so the loop
        // reads the first n alone.
        std::array<Ref<Collider2D>, 4> found;
        int n = Physics2D::overlapCircle({0, 0}, 2.0f, found);
        for (int i = 0; i < n; ++i)
            EXPECT_NE(found[static_cast<size_t>(i)].get(), collider);
        destroyImmediate(parent);
    }
    EXPECT_TRUE(ball->getComponent<CircleCollider2D>()->isSimulated());
}

TEST_F(BadInputTest, PolygonKeepsItsGoodPathsAndReportsTheBadOne) {
    LogCapture capture;
    GameObject* go = GameObject::create("shape");
    auto* p = go->addComponent<PolygonCollider2D>();
    // The second path is one point given twice. Paths are numbered from zero, so the log calls it
    // path 1.
    p->setPaths({{{0, 0}, {1, 0}, {0, 1}}, {{5, 5}, {5, 5}}});
    EXPECT_TRUE(p->isSimulated());
    EXPECT_TRUE(p->overlapPoint({0.2f, 0.2f}));
    EXPECT_EQ(capture.countContaining("path 1 has fewer than three distinct points"), 1);
}

TEST_F(BadInputTest, NonFiniteBodyInputIsLoggedOnceAndIgnored) {
    GameObject* ball = makeBall("ball", {0, 0});
    Rigidbody2D* rb = body(ball);
    // A good velocity goes in first, so the checks below can tell that the bad calls left the old
    // value standing.
    rb->setVelocity({1, 0});
    LogCapture capture;
    rb->setVelocity({NaN, 0});
    rb->setPosition({0, std::numeric_limits<float>::infinity()});
    rb->addForce({NaN, NaN});
    rb->movePosition({NaN, 1});
    rb->setAngularVelocity(NaN);
    rb->setMass(NaN);
    step(2);
    // Six bad calls on one body make a single line, not one for each setter.
    EXPECT_EQ(capture.countContaining("ball"), 1);
    EXPECT_EQ(rb->velocity().x, 1.0f);
    EXPECT_TRUE(std::isfinite(rb->position().y));
    EXPECT_FLOAT_EQ(rb->mass(), 1.0f);
}

TEST_F(BadInputTest, TransformThatIsNotANumberTakesTheColliderOutUntilItIsValid) {
    GameObject* wall = makeBox("wall", {0, 0}, {1, 1});
    GameObject* ball = makeBall("ball", {5, 0});
    LogCapture capture;
    // The wall is a collider without a body and the ball has one, so both ways of following a
    // transform are covered.
    wall->transform()->setPosition({NaN, 0, 0});
    ball->transform()->setPosition({5, NaN, 0});
    step(3);
    EXPECT_EQ(capture.countContaining("wall"), 1);
    EXPECT_EQ(capture.countContaining("ball"), 1);
    EXPECT_EQ(Physics2D::overlapPoint({0, 0}), nullptr);
    wall->transform()->setPosition({0, 0, 0});
    ball->transform()->setPosition({5, 0, 0});
    step();
    EXPECT_NE(Physics2D::overlapPoint({0, 0}), nullptr);
    EXPECT_TRUE(std::isfinite(body(ball)->position().y));
}

TEST_F(BadInputTest, QueriesWithBadArgumentsFindNothing) {
    // The box covers the origin, so the zeros below do not come from an empty world. No step is
    // run first: the last two casts find the box all the same.
    makeBox("box", {0, 0}, {1, 1});
    std::array<RaycastHit2D, 4> hits;
    std::array<Ref<Collider2D>, 4> found;
    EXPECT_EQ(Physics2D::circleCast({0, 0}, -1.0f, {1, 0}, hits), 0);
    EXPECT_EQ(Physics2D::circleCast({NaN, 0}, 1.0f, {1, 0}, hits), 0);
    EXPECT_EQ(Physics2D::boxCast({0, 0}, {0, 1}, 0, {1, 0}, hits), 0);
    EXPECT_EQ(Physics2D::raycast({0, 0}, {NaN, 0}, hits), 0);
    EXPECT_EQ(Physics2D::overlapCircle({0, 0}, NaN, found), 0);
    EXPECT_EQ(Physics2D::overlapBox({0, 0}, {-1, 1}, 0, found), 0);
    EXPECT_EQ(Physics2D::overlapPoint({NaN, NaN}, found), 0);
    // A cast of no length is an overlap test at its start.
    EXPECT_EQ(Physics2D::circleCast({0, 0}, 0.1f, {0, 0}, hits, 10.0f), 1);
    // Here the direction is usable and the distance is zero; the cast before had a distance of 10
    // and no direction.
    EXPECT_EQ(Physics2D::circleCast({0, 0}, 0.1f, {1, 0}, hits, 0.0f), 1);
}

TEST_F(BadInputTest, SimulateWithABadStepDoesNothing) {
    GameObject* ball = makeBall("ball", {0, 0});
    Physics2D::simulate(0.0f);
    Physics2D::simulate(-1.0f);
    Physics2D::simulate(NaN);
    // The comparison is exact, so even a tiny move fails the test.
    EXPECT_EQ(ball->transform()->position(), Vec3::zero());
}

} // namespace

// Box2D asserts, ending the process, when a body's rotational inertia about its centre of mass rounds
// to zero or below: a huge shape, or a tiny one far from the body's origin.
TEST_F(BadInputTest, ShapesWhoseMassThePhysicsCannotTakeAreLoggedAndLeftOut) {
    struct Case {
        const char* name;
        std::function<Collider2D*(GameObject* body)> make;
    };
    const Case cases[] = {
        {"circle of radius 1e20",
         [](GameObject* body) {
             auto* c = body->addComponent<CircleCollider2D>();
             // The square of the radius is 1e40, beyond the largest float of about 3.4e38, so the
             // area overflows to infinity.
             c->setRadius(1e20f);
             return c;
         }},
        {"tiny circle far from its body",
         [](GameObject* body) {
             auto* go = GameObject::create("part", body->transform());
             // Per unit of mass the circle's own inertia is r²/2 = 5e-7, while its distance adds
             // 5000² = 2.5e7. A float keeps about seven digits, so the small share is lost once
             // the distance part is taken off again.
             go->transform()->setLocalPosition({5000, 0, 0});
             auto* c = go->addComponent<CircleCollider2D>();
             c->setRadius(0.001f);
             return c;
         }},
        {"tiny capsule far from its body",
         [](GameObject* body) {
             auto* go = GameObject::create("part", body->transform());
             go->transform()->setLocalPosition({5000, 0, 0});
             // An object's own scale shrinks its capsule but not its distance from the parent,
             // which stays 5000.
             go->transform()->setLocalScale({0.001f, 0.001f, 1});
             return go->addComponent<CapsuleCollider2D>();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture capture;
        GameObject* body = GameObject::create("body");
        body->addComponent<Rigidbody2D>();
        Collider2D* bad = c.make(body);
        step(3);
        EXPECT_EQ(capture.countContaining("beyond what the physics can take"), 1);
        EXPECT_FALSE(bad->isSimulated());
        // The body goes on with its other shapes, and the bad one can leave.
        auto* good = body->addComponent<BoxCollider2D>();
        step(2);
        EXPECT_TRUE(good->isSimulated());
        // A collider sitting on the body's own object is destroyed alone, since destroying the
        // object would take `good` with it. The cast gives both branches of the conditional the
        // common type Object*.
        destroyImmediate(bad->gameObject() == body ? static_cast<Object*>(bad) : bad->gameObject());
        step(2);
        EXPECT_TRUE(good->isSimulated());
        destroyImmediate(body);
    }
}

TEST_F(BadInputTest, AShapeLeftAloneWithAMassThePhysicsCannotTakeGoesOnMassless) {
    // Together with a large shape near the origin a tiny far one is fine; alone it is not.
    GameObject* body = GameObject::create("body");
    auto* rb = body->addComponent<Rigidbody2D>();
    auto* big = body->addComponent<CircleCollider2D>();
    // At equal density this circle outweighs the tiny one by 2² to 0.001², four million to one, so
    // the centre of mass stays within about 0.00125 of the origin.
    big->setRadius(2.0f);
    GameObject* far = GameObject::create("far", body->transform());
    far->transform()->setLocalPosition({5000, 0, 0});
    far->addComponent<CircleCollider2D>()->setRadius(0.001f);
    step(2);
    EXPECT_TRUE(far->getComponent<CircleCollider2D>()->isSimulated());
    LogCapture capture;
    // Only the far circle is left now. Unlike a shape that is bad when added, it is kept, and the
    // body loses its mass instead.
    destroyImmediate(big);
    step(2);
    EXPECT_EQ(capture.countContaining("kept massless"), 1);
    EXPECT_TRUE(std::isfinite(rb->position().x));
}
