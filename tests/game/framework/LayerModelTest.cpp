#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "framework/LayerModel.h"
#include "support/EngineTest.h"

namespace {

using L = LayerModel;

class LayerMatrixTest : public testsupport::EngineTest {};

// Every run starts with the game's matrix, whatever the run before it changed.
TEST_F(LayerMatrixTest, EachRunStartsWithTheGamesLayerPairs) {
    struct Pair {
        int a, b;
        bool meet;
    };
    const Pair pairs[] = {
        // The view's see-through edges and the physical effects meet effects only.
        {L::BoundaryFX, L::GameBalls, false},
        {L::BoundaryFX, L::Player, false},
        {L::BoundaryFX, L::Obstacles, false},
        {L::BoundaryFX, L::GamePaddles, false},
        {L::BoundaryFX, L::PhysicalObstacles, false},
        {L::BoundaryFX, L::PhysicsFX, true},
        {L::PhysicsFX, L::PhysicsFX, true},
        {L::PhysicsFX, L::GameBalls, false},
        {L::PhysicsFX, L::Boundary, false},
        {L::PhysicsFX, L::Obstacles, false},
        {L::PhysicsFX, L::Default, false},
        // What only the ball answers meets the ball only.
        {L::BallCollideOnly, L::GameBalls, true},
        {L::BallCollideOnly, L::Player, true},
        {L::BallCollideOnly, L::BallCollideOnly, false},
        {L::BallCollideOnly, L::Obstacles, false},
        {L::BallCollideOnly, L::GamePaddles, false},
        {L::BallCollideOnly, L::Boundary, false},
        // Obstacles and the pickups among them do not meet each other.
        {L::Obstacles, L::Obstacles, false},
        {L::Obstacles, L::GameBalls, true},
        {L::Obstacles, L::GamePaddles, true},
        {L::Obstacles, L::PhysicalObstacles, true},
        // The walls stop the ball, the paddles and the physical obstacles.
        {L::Boundary, L::GameBalls, true},
        {L::Boundary, L::Player, true},
        {L::Boundary, L::GamePaddles, true},
        {L::Boundary, L::PhysicalObstacles, true},
        {L::GameBalls, L::GameBalls, true},
        {L::GameBalls, L::GamePaddles, true},
        {L::GameBalls, L::PhysicalObstacles, true},
        {L::PhysicalObstacles, L::PhysicalObstacles, true},
        {L::Default, L::Default, true},
        {L::Default, L::GameBalls, true},
    };
    for (int run = 0; run < 2; ++run) {
        for (const Pair& p : pairs) {
            SCOPED_TRACE("layers " + std::to_string(p.a) + " and " + std::to_string(p.b));
            EXPECT_EQ(!engine::Physics2D::getIgnoreLayerCollision(p.a, p.b), p.meet);
            EXPECT_EQ(!engine::Physics2D::getIgnoreLayerCollision(p.b, p.a), p.meet);
        }
        // A run that changes the matrix leaves the next one the game's.
        engine::Physics2D::ignoreLayerCollision(L::Boundary, L::GameBalls);
        engine::Physics2D::ignoreLayerCollision(L::Obstacles, L::Obstacles, false);
        engine::Application::shutdown();
        engine::Application::init({});
    }
}

// Pickups that sit on one spot (a level of star entries without places) touch the ball and never each
// other: their contacts grow with their number, not with its square.
TEST_F(LayerMatrixTest, OverlappingStarsTouchTheBallAndNotEachOther) {
    constexpr int kStars = 254;
    std::vector<engine::Collider2D*> stars;
    for (int i = 0; i < kStars; ++i) {
        engine::GameObject* star = engine::Templates::instantiate("brick/star");
        ASSERT_NE(star, nullptr);
        star->setActive(true);
        stars.push_back(star->getComponent<engine::Collider2D>());
        ASSERT_NE(stars.back(), nullptr);
    }
    // A ball-sized body on the balls' layer where the stars are.
    engine::GameObject* ball = engine::GameObject::create("ball");
    ball->setLayer(L::GameBalls);
    ball->addComponent<engine::Rigidbody2D>()->setGravityScale(0.0f);
    auto* ballCollider = ball->addComponent<engine::CircleCollider2D>();
    ballCollider->setRadius(0.2f);
    frames(3);
    int starPairs = 0;
    for (int i = 0; i < kStars; ++i)
        for (int j = i + 1; j < kStars; ++j)
            starPairs += stars[i]->isTouching(*stars[j]) ? 1 : 0;
    EXPECT_EQ(starPairs, 0);
    for (engine::Collider2D* star : stars)
        EXPECT_TRUE(star->isTouching(*ballCollider)) << "the ball still meets every star";
}

} // namespace
