#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Templates.h"
#include "framework/AppModel.h"
#include "framework/RandomModel.h"
#include "game/obstacles/ObstacleFixture.h"
#include "levels/LevelLayoutDelegate.h"
#include "levels/LevelLayoutModel.h"
#include "obstacles/ObstacleAnimChase.h"
#include "obstacles/ObstacleTargetFollow.h"

namespace obstacletest {
namespace {

// Library items placed by the layout model from its pool, as endless play places them: a pooled
// instance wakes before the layout puts it in its place, and comes back for a new place later.
class PooledPlacementTest : public ObstacleTest {
protected:
    void SetUp() override {
        ObstacleTest::SetUp();
        RandomModel::SetSeed(7);
        AppModel::ActiveMode(AppModel::Mode::ClassicEndless);
        model = engine::GameObject::create("layout")->addComponent<LevelLayoutModel>();
        model->layout = std::make_shared<LevelLayoutDelegateStackVert>();
        model->layout->init(false);
    }
    LevelItem* spawn(const char* name) {
        return model->spawnEndlessPrefab(engine::Templates::get(name), false);
    }
    // The item goes back to the pool and the model hands the same instance out for the next place.
    LevelItem* respawn(LevelItem* item, const char* name) {
        const Vec3 before = item->transform()->position();
        item->gameObject()->setActive(false);
        LevelItem* again = spawn(name);
        EXPECT_EQ(again, item) << "the pool's instance again";
        EXPECT_GT((again->transform()->position() - before).magnitude(), 3.0f) << "in a new place";
        return again;
    }
    static void expectAt(Vec3 actual, Vec3 expected) {
        EXPECT_NEAR(actual.x, expected.x, 1e-3f);
        EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    }
    LevelLayoutModel* model = nullptr;
};

TEST_F(PooledPlacementTest, AFollowerResetsToWhereItsItemWasPlacedThisTime) {
    LevelItem* item = spawn("obstacles/follow-circle");
    ASSERT_NE(item, nullptr);
    steps(30);
    item = respawn(item, "obstacles/follow-circle");
    auto* follower = item->getComponentInChildren<ObstacleTargetFollow>();
    ASSERT_NE(follower, nullptr);
    const Vec3 placed = follower->transform()->position();
    steps(30);
    ASSERT_GT((follower->transform()->position() - placed).magnitude(), 0.1f) << "it follows its leader";
    item->resetAnimations();
    expectAt(follower->transform()->position(), placed);
}

TEST_F(PooledPlacementTest, AChaserPlacedAgainWaitsThereAndLeashesToItsNewHome) {
    LevelItem* item = spawn("obstacles/chaser");
    ASSERT_NE(item, nullptr);
    steps(2);
    auto* chase = item->getComponentInChildren<ObstacleAnimChase>();
    ASSERT_NE(chase, nullptr);
    engine::Transform* hunter = chase->controlTransform.get();
    ASSERT_NE(hunter, nullptr);
    ColorBall* ball = makeBall(Preset::Blue);
    auto* ballCollider = ball->getComponent<engine::Collider2D>();
    auto chaseFor = [&](int n) {
        ball->transform()->setPosition(hunter->position() + Vec3{3, 0, 0});
        chase->onTriggerEnter2D(ballCollider);
        steps(n);
    };
    chaseFor(20);
    ASSERT_EQ(chase->state, ObstacleAnimChase::State::Chasing);

    // Back to the pool in the middle of a chase, and out again somewhere else.
    item = respawn(item, "obstacles/chaser");
    const Vec3 placed = item->transform()->position();
    expectAt(hunter->position(), placed);
    steps(1);
    EXPECT_EQ(chase->state, ObstacleAnimChase::State::Waiting);
    EXPECT_EQ(chase->target.get(), nullptr);
    expectAt(hunter->position(), placed);

    chaseFor(20);
    ASSERT_GT((hunter->position() - placed).magnitude(), 0.2f);
    ball->transform()->setPosition(placed + Vec3{30, 0, 0});
    chase->onTriggerExit2D(ballCollider);
    for (int i = 0; i < 300 && chase->state != ObstacleAnimChase::State::Waiting; ++i)
        steps(1);
    EXPECT_EQ(chase->state, ObstacleAnimChase::State::Waiting);
    expectAt(hunter->position(), placed);
}

} // namespace
} // namespace obstacletest
