/*
 * Drives single obstacle components through short scripted situations: random moves, particles, a
 * colour hit, spatial partitioning and object switching. The tests build a small hierarchy, set
 * public fields, then either run physics steps or call the component's methods directly. Order
 * matters throughout, because some components take their settings when they are created,
 * initialised or reset.
 */
#include "engine/core/Log.h"
#include "framework/LayerModel.h"
#include "game/framework/ScriptedRandom.h"
#include "game/obstacles/ObstacleFixture.h"
#include "items/SpatialPartitionManager.h"
#include "obstacles/ObstacleAnimMove.h"
#include "obstacles/ObstacleAnimObjectSwitch.h"
#include "obstacles/TavoraObstacle.h"

namespace obstacletest {
namespace {

class MoreKindsTest : public ObstacleTest {};

TEST_F(MoreKindsTest, AnInstantRandomMoveJumpsWithinItsRadiusAtEveryCycleEnd) {
    LevelItem* item = makeItem();
    engine::GameObject* part = child(item, "part");
    part->transform()->setLocalPosition({1, 2, 0});
    auto* move = animOn<ObstacleAnimRandomMove>(part, 0.5f);
    move->moveRadius = 0.5f;
    move->init(); // take the base position set above
    // Without reflection a cycle spans 1 instead of 2, so 0.5 s or 30 steps make one full cycle
    // and every sample below falls in a new one.
    move->animReflected = false;
    steps(1);
    std::vector<Vec3> spots;
    for (int i = 0; i < 4; ++i) {
        steps(30);
        spots.push_back(part->transform()->localPosition());
    }
    for (const Vec3& p : spots) {
        // The small margin allows for float rounding in adding the base position and taking it off
        // again.
        EXPECT_LE((p - Vec3{1, 2, 0}).magnitude(), 0.5f + 1e-4f);
        EXPECT_FLOAT_EQ(p.z, 0.0f);
    }
    EXPECT_NE(spots[0], spots[1]) << "a new point each cycle";
}

TEST_F(MoreKindsTest, AGlidingRandomMoveGoesOutFromItsBase) {
    // The pair 1, 0 is repeated, so each pair of draws leads to the same target and the result
    // does not depend on how many targets were drawn during setup.
    ScriptedRandom random({1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f});
    LevelItem* item = makeItem();
    engine::GameObject* part = child(item, "part");
    auto* move = animOn<ObstacleAnimRandomMove>(part, 1.0f);
    move->moveRadius = 2.0f;
    move->instantMove = false;
    move->animReflected = false;
    // Starting at 0 makes the 30 steps end at 0.5 of the 1 s cycle: half of radius 2 gives the x
    // of 1 expected below.
    move->startingOffset = 0.0f;
    steps(1);
    move->reset(); // target: radius 2 along +x (the scaled unit draws)
    steps(30);
    EXPECT_NEAR(part->transform()->localPosition().x, 1.0f, 0.02f) << "half way out";
    EXPECT_NEAR(part->transform()->localPosition().y, 0.0f, 1e-3f);
}

TEST_F(MoreKindsTest, AParticleManagerRunsItsSystemsOnTheLevelChannel) {
    LevelItem* item = makeItem();
    auto* ps = child(item, "sparks")->addComponent<engine::ParticleSystem>();
    ps->main.playOnAwake = false;
    auto* manager = animOn<ObstacleAnimParticleManager>(child(item, "manager"), 1.0f);
    manager->managedParticleSystems = {ps};
    steps(1);
    // The start time is read after this call, and no physics step follows, so the differences
    // below come from the manual updates alone.
    ps->simulate(0.0f, true, true);
    const float t0 = ps->time();
    manager->setSpeed(2.0f);
    manager->performManualUpdate();
    // One update covers 1/60 s, and speed 2 turns it into 2/60 s of particle time.
    EXPECT_NEAR(ps->time() - t0, 2.0f / 60.0f, 1e-4f) << "speed 2 runs twice as fast";
    TimeModel::Instance().pause(TimeModel::Channel::Level);
    const float t1 = ps->time();
    manager->performManualUpdate();
    EXPECT_FLOAT_EQ(ps->time(), t1) << "a paused level freezes the particles";
}

TEST_F(MoreKindsTest, ATavoraObstacleTestsWithoutAKillColourAndLogsEachHit) {
    LevelItem* item = makeItem();
    auto* go = child(item, "tavora");
    go->addComponent<engine::SpriteRenderer>();
    auto* obstacle = go->addComponent<TavoraObstacle>();
    obstacle->colorType = Preset::Kill;
    steps(1);
    EXPECT_EQ(obstacle->sprite->color, ColorModel::getColor(Preset::Kill));
    auto* game = engine::GameObject::create("game")->addComponent<RecordingGame>();
    obstacle->gameDelegate = game;
    // The hit below is expected to log, so echoing is turned off while the capture still collects
    // the entries.
    engine::Log::setEcho(false);
    engine::LogCapture log;
    // The trigger handler is called directly with a ball's collider, so no physics contact is
    // needed.
    obstacle->onTriggerEnter2D(makeBall(Preset::Kill)->mCol);
    EXPECT_TRUE(game->hits.empty()) << "the same colour passes";
    obstacle->onTriggerEnter2D(makeBall(Preset::Blue)->mCol);
    // The size is asserted because the lines below index the first hit.
    ASSERT_EQ(game->hits.size(), 1u);
    EXPECT_FALSE(game->hits[0].kill) << "no kill colour: an obstacle hit";
    EXPECT_EQ(game->hits[0].item, item);
    ASSERT_FALSE(log.entries().empty());
    // The ball's colour comes first in the message and the obstacle's second.
    EXPECT_EQ(log.entries().back().message, "COLLIDE Blue vs Kill");
}

TEST_F(MoreKindsTest, UnderSpatialPartitioningPartsLeaveTheirCollidersToTheManagers) {
    auto* manager = engine::GameObject::create("partitioning")->addComponent<SpatialPartitionManager>();
    // The manager must be in place and switched on before the parts are made, as no step runs
    // between adding the wall and checking its collider.
    SpatialPartitionManager::Singleton = manager;
    manager->isSpatialPartitioningOn = true;
    ColorObstacle* part = makePart(nullptr, Preset::Blue);
    auto* boundaryGo = engine::GameObject::create("wall");
    // Layer and collider are set up before the obstacle component is added, for the same reason.
    boundaryGo->setLayer(LayerModel::Boundary);
    boundaryGo->addComponent<engine::BoxCollider2D>();
    auto* wall = boundaryGo->addComponent<ColorObstacle>();
    EXPECT_FALSE(part->localCollider->enabled());
    EXPECT_TRUE(wall->localCollider->enabled()) << "boundary parts keep theirs";
    // The pointer is static and would outlive this test, so it is cleared for the tests that
    // follow. Only non-fatal expectations stand above, so a failed one does not skip this.
    SpatialPartitionManager::Singleton = nullptr;
}

TEST_F(MoreKindsTest, AnObjectSwitchHintsTheAnimationsOfItsObjectsAndForgetsOutOfRange) {
    LevelItem* item = makeItem();
    engine::GameObject* a = child(item, "a");
    auto* aAnim = a->addComponent<CountingAnim>();
    auto* sw = child(item, "switch")->addComponent<ObstacleAnimObjectSwitch>();
    sw->toggleObjects = {a};
    // Initialising the switch is what passes the hint to the animations on its objects.
    sw->init();
    EXPECT_TRUE(aAnim->switcherHint);
    a->setActive(false);
    aAnim->reset();
    EXPECT_FALSE(a->activeSelf()) << "a hinted animation leaves its object's activation to the switch";
    sw->applyUpdate();
    // The list has a single object, so index 0 is the only one the switch can pick.
    EXPECT_EQ(sw->activeObject, 0);
    sw->setOutOfRange();
    sw->reset();
    // An index of -1 stands for no chosen object.
    EXPECT_EQ(sw->activeObject, -1);
}

} // namespace
} // namespace obstacletest
