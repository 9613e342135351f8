/*
 * Checks how an effect is bound to a moving ball through the static attach call. Both table tests
 * build a fresh effect per case beside the ball and kinematic body from SetUp, attach it, then
 * read its parent, angle and position. The difference lies in the effect itself: with a
 * FollowTrackedObject component it stays unparented and reaches its place over a frame, without
 * one it becomes a child of the ball at once.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "framework/FollowTrackedObject.h"
#include "support/EngineTest.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// A kick effect put on a moving ball: one that follows bodies tracks the ball's body, any other
// rides on the ball itself, turned to where the ball is heading.
class FollowTrackedObjectTest : public testsupport::EngineTest {
protected:
    // The base SetUp comes first, since the objects created below need the engine it prepares.
    // Body and transform get the same position, so either one gives the same expected place.
    void SetUp() override {
        EngineTest::SetUp();
        ball = GameObject::create("ball");
        ball->transform()->setPosition({2.0f, 3.0f, 0.0f});
        // Kinematic and still: the frame after attaching moves nothing but the effect.
        body = ball->addComponent<engine::Rigidbody2D>();
        body->setBodyType(engine::RigidbodyType2D::Kinematic);
        body->setPosition({2.0f, 3.0f});
    }
    // Euler angles are compared in the range 0 to 360, so a quarter turn clockwise reads as 270
    // and not -90.
    static float angleOf(GameObject* fx) { return fx->transform()->eulerAngles().z; }

    GameObject* ball = nullptr;
    engine::Rigidbody2D* body = nullptr;
};

TEST_F(FollowTrackedObjectTest, AFollowingEffectTracksTheBodyTurnedToTheVelocityAtItsOffset) {
    struct Case {
        const char* what;
        std::optional<Vec2> offset;
        Vec3 expected;
    };
    // The body is at (2, 3). The effect's own offset (0.5, 0) gives (2.5, 3), and the given (0,
    // -1) gives (2, 2). The offset is not turned along with the effect: turned by 270 degrees, the
    // first case would end at (2, 2.5).
    const Case cases[] = {
        {"without an offset it keeps its own", std::nullopt, {2.5f, 3.0f, 0.0f}},
        {"an offset given replaces it", Vec2{0.0f, -1.0f}, {2.0f, 2.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* fx = GameObject::create("kick");
        auto* follow = fx->addComponent<FollowTrackedObject>();
        follow->offset = {0.5f, 0.0f, 0.0f};
        FollowTrackedObject::attach(fx, body, ball->transform(), {1.0f, 0.0f}, c.offset);
        EXPECT_EQ(follow->parentRB.get(), body);
        EXPECT_EQ(fx->transform()->parent(), nullptr) << "it follows the body, not the ball's transform";
        EXPECT_NEAR(angleOf(fx), 270.0f, 1e-3f) << "turned to the right, where the kick sends the ball";
        // Position is read only after a frame, because the following effect is placed by its
        // update.
        frames(1);
        const Vec3 at = fx->transform()->position();
        EXPECT_NEAR(at.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(at.y, c.expected.y, 1e-4f);
    }
}

TEST_F(FollowTrackedObjectTest, AnyOtherEffectRidesOnTheBallTurnedToTheVelocityOrUpright) {
    struct Case {
        const char* what;
        Vec2 velocity;
        float angle;
    };
    // An effect's upright direction is its local up, so an angle is the velocity's direction less
    // 90 degrees: left is 180 - 90 = 90. A zero velocity has no direction and gives 0.
    const Case cases[] = {
        {"heading left", {-2.0f, 0.0f}, 90.0f},
        {"at rest it stands upright", {0.0f, 0.0f}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* fx = GameObject::create("kick");
        // Starts far from the ball, so ending at (2, 3) shows that attach moved it and did not
        // merely parent it.
        fx->transform()->setPosition({9.0f, 9.0f, 0.0f});
        FollowTrackedObject::attach(fx, body, ball->transform(), c.velocity);
        EXPECT_EQ(fx->transform()->parent(), ball->transform());
        EXPECT_NEAR(fx->transform()->position().x, 2.0f, 1e-4f);
        EXPECT_NEAR(fx->transform()->position().y, 3.0f, 1e-4f);
        EXPECT_NEAR(angleOf(fx), c.angle, 1e-3f);
    }
}

// A null effect must return without a crash and without leaving a child on the ball.
TEST_F(FollowTrackedObjectTest, NoEffectFromAnEmptyPoolIsNoFault) {
    FollowTrackedObject::attach(nullptr, body, ball->transform(), {1.0f, 0.0f});
    EXPECT_EQ(ball->transform()->childCount(), 0);
}

} // namespace
