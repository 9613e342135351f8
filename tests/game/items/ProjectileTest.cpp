/*
 * Exercises flying obstacles and the spawner that fires them into the camera's view. The first
 * fixture puts a projectile on a body without gravity, so changes in its motion come from the call
 * under test, and collision or trigger handlers are called directly instead of staging a real
 * contact. The spawner fixture adds a camera of known size and an inactive template. Options on
 * that template are set before makeSpawner, because the pool is filled from it when the spawner
 * wakes.
 */
#include <cmath>
#include <set>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "framework/RandomModel.h"
#include "game/items/ItemsFixture.h"
#include "items/PhysicalObstacle.h"
#include "items/PhysicalObstacleBouncer.h"
#include "items/Projectile.h"
#include "items/ProjectileSpawner.h"
#include "obstacles/LevelItemCollider.h"
#include "stage/PrismhopCamera.h"

namespace itemstest {
namespace {

class ProjectileTest : public ItemsTest {
protected:
    // The body and collider go on before the component, and gravity is off so that a velocity set
    // by a test still holds after a frame.
    template <class T = Projectile> T* projectile(const std::string& name = "shot") {
        GameObject* go = GameObject::create(name);
        go->addComponent<engine::Rigidbody2D>()->setGravityScale(0.0f);
        go->addComponent<engine::CircleCollider2D>();
        return go->addComponent<T>();
    }
};

TEST_F(ProjectileTest, HitTorqueFollowsTheHitSpeed) {
    auto* ob = projectile<PhysicalObstacle>();
    struct Case {
        float speed, torque;
    };
    // Speeds 1 to 10 map in a straight line to torques 10 to 100, so 5 gives 10 + 4/9 * 90 = 50.
    // Outside that range the torque is held at the nearer end.
    for (const Case& c : {Case{5, 50}, Case{1, 10}, Case{0.5f, 10}, Case{10, 100}, Case{30, 100}})
        EXPECT_NEAR(ob->torqueForSpeed(c.speed), c.torque, 1e-4f) << c.speed;
    // These are the speed bounds. Being equal they leave a span of zero to divide by, and the
    // result is the low torque of 10 even for a speed above both.
    ob->torqueForce = {3, 3};
    EXPECT_NEAR(ob->torqueForSpeed(8), 10.0f, 1e-4f) << "equal bounds map to the low end";
}

TEST_F(ProjectileTest, AHitSpinsTheObstacleAwayFromTheBallAndAStillHitSpinsItBackward) {
    auto* ob = projectile<PhysicalObstacle>();
    // Without drag the spin lasts from frame to frame, which the comparison with `before` needs.
    ob->mRB->setAngularDrag(0.0f);
    setVelocity({0, 5});
    ob->onCollisionEnter2D(hitBy(ball->mCol, nullptr, {-5, 0})); // d up, e left: a positive turn
    // A torque shows up in the angular velocity after a physics step, so a frame is run after each
    // hit.
    frames(1);
    const float left = ob->mRB->angularVelocity();
    EXPECT_GT(left, 0.0f);
    // Clears the spin of the first hit, which would otherwise be mixed into the sign checked next.
    ob->mRB->setAngularVelocity(0.0f);
    ob->onCollisionEnter2D(hitBy(ball->mCol, nullptr, {0, 0}));
    frames(1);
    EXPECT_LT(ob->mRB->angularVelocity(), 0.0f) << "signed angle 0 gives -T";
    const float before = ob->mRB->angularVelocity();
    ob->onCollisionEnter2D(hitBy(rock()));
    frames(1);
    EXPECT_NEAR(ob->mRB->angularVelocity(), before, 1e-3f) << "only the ball hits";
}

TEST_F(ProjectileTest, ASecondPauseKeepsTheFirstSavedState) {
    auto* p = projectile();
    p->mRB->setVelocity({1, 2});
    p->mRB->setAngularVelocity(30);
    p->pause();
    EXPECT_TRUE(p->mRB->isKinematic());
    // The body is already kinematic here. Saving again would put the paused state in place of the
    // real motion, and unpause would then restore the wrong velocity.
    p->pause();
    p->unpause();
    EXPECT_FALSE(p->mRB->isKinematic());
    EXPECT_EQ(p->mRB->velocity(), (Vec2{1, 2}));
    EXPECT_NEAR(p->mRB->angularVelocity(), 30.0f, 1e-4f);
    // An unpause with no pause before it must leave the motion as it is.
    p->unpause();
    EXPECT_EQ(p->mRB->velocity(), (Vec2{1, 2}));
}

TEST_F(ProjectileTest, ResetAllWithDisableOnResetEmptiesTheLiveList) {
    for (int i = 0; i < 3; ++i) {
        auto* p = projectile();
        p->disableOnReset = true;
        p->mRB->setVelocity({1, 1});
    }
    ASSERT_EQ(Projectile::ActiveItems().size(), 3u);
    // Resetting takes these items off the very list being worked through, so the walk must not
    // skip one when that list shrinks. Three items give it room to show.
    Projectile::resetAll();
    EXPECT_TRUE(Projectile::ActiveItems().empty());
}

TEST_F(ProjectileTest, ATeleportBlocksTheNextForTwoStepsAndAZeroDirectionStops) {
    auto* p = projectile();
    p->mRB->setVelocity({3, 4});
    // The second argument is the direction to leave in. The shot arrives at speed 5, and a zero
    // direction gives it nowhere to carry that speed, so it stops.
    p->teleportAndContinue({1, 2, 0}, {0, 0, 0});
    EXPECT_EQ(p->mRB->velocity(), (Vec2{0, 0}));
    EXPECT_FALSE(p->canTeleport());
    // One frame is one physics step in this fixture. The block still holds after the first step
    // and is gone after the second.
    frames(1);
    EXPECT_FALSE(p->canTeleport());
    frames(1);
    EXPECT_TRUE(p->canTeleport());
}

TEST_F(ProjectileTest, AutoRotationFacesTheFlight) {
    auto* p = projectile();
    p->useAutoRotation = true;
    p->mRB->setVelocity({-1, 0});
    frames(1);
    // The angle is counted from straight up and grows anticlockwise, so flight to the left is 90
    // and turns the up vector to (-1, 0).
    EXPECT_NEAR(p->angle, 90.0f, 1e-3f);
    EXPECT_NEAR(p->transform()->up().x, -1.0f, 1e-4f);
}

TEST_F(ProjectileTest, TheBouncerKicksAFallingBodySidewaysOncePerCollider) {
    auto* p = projectile("falling");
    auto* bouncer = p->gameObject()->addComponent<PhysicalObstacleBouncer>();
    GameObject* itemGo = GameObject::create("item-collider");
    auto* col = itemGo->addComponent<engine::BoxCollider2D>();
    itemGo->addComponent<LevelItemCollider>();
    struct Case {
        Vec2 in, out;
    };
    for (const Case& c : {Case{{2, -5}, {3, -1}}, Case{{-2, -5}, {-3, -1}}, Case{{2, 5}, {2, 5}}}) {
        // The rows share one collider, so the record of hits has to be emptied or the second row
        // would be ignored.
        bouncer->hitObjects.clear();
        p->mRB->setVelocity(c.in);
        bouncer->onTriggerEnter2D(col);
        EXPECT_NEAR(p->mRB->velocity().x, c.out.x, 1e-4f);
        EXPECT_NEAR(p->mRB->velocity().y, c.out.y, 1e-4f);
    }
    p->mRB->setVelocity({2, -5});
    bouncer->hitObjects.clear();
    bouncer->onTriggerEnter2D(col);
    // After the first kick the body still falls at -1, so its direction would not keep this call
    // out. The record in hitObjects does.
    bouncer->onTriggerEnter2D(col);
    EXPECT_NEAR(p->mRB->velocity().x, 3.0f, 1e-4f) << "a collider already hit is left alone";
    // This collider's object has no LevelItemCollider, so it gives no kick although it is new to
    // the bouncer.
    bouncer->onTriggerEnter2D(rock());
    EXPECT_NEAR(p->mRB->velocity().x, 3.0f, 1e-4f);
}

// A camera viewing a 10 by 20 rectangle centred at the origin.
class SpawnerTest : public ProjectileTest {
protected:
    void SetUp() override {
        ProjectileTest::SetUp();
        // A constant seed makes the random draws the same on each run, which the burst test needs
        // to see its full set of counts and edges.
        RandomModel::SetSeed(5);
        GameObject* rig = GameObject::create("rig");
        // Inactive until mCam is assigned below, so that the camera component wakes with its
        // camera in place.
        rig->setActive(false);
        GameObject* camGo = GameObject::create("cam", rig->transform());
        camGo->transform()->setPosition({0, 0, -10});
        auto* cam = camGo->addComponent<engine::Camera>();
        cam->orthographic = true;
        // The orthographic size is half the height, so 10 gives 20 units, and the aspect of 0.5
        // makes the view 10 wide.
        cam->orthographicSize = 10.0f;
        cam->setAspect(0.5f);
        rig->addComponent<PrismhopCamera>()->mCam = cam;
        rig->setActive(true);
        prefab = GameObject::create("shot-template");
        prefab->setActive(false);
        prefab->addComponent<engine::Rigidbody2D>();
        shot = prefab->addComponent<Projectile>();
    }
    // The spawner warms its pool from the templates as they stand.
    void makeSpawner() {
        GameObject* go = GameObject::create("spawner");
        // The spawner must not wake before it has its prefabs, since waking is when it fills the
        // pool.
        go->setActive(false);
        spawner = go->addComponent<ProjectileSpawner>();
        spawner->prefabs = {prefab};
        go->setActive(true);
    }
    // Pooled instances are children of the spawner, and an active one is in use. The inactive ones
    // wait for the next shot.
    int taken() const {
        int n = 0;
        for (engine::Transform* t : spawner->transform()->children())
            n += t->gameObject()->activeSelf() ? 1 : 0;
        return n;
    }
    GameObject* prefab = nullptr;
    Projectile* shot = nullptr;
    ProjectileSpawner* spawner = nullptr;
};

TEST_F(SpawnerTest, FirePositionsArePulledToOneUnitOutsideTheView) {
    makeSpawner();
    struct Case {
        float angle;
        bool flip;
        Vec3 expected;
    };
    // 11.1803 is the distance from the view's centre to a corner, the root of 25 + 100. At 10
    // degrees the point (1.94, 11.01) on that circle is scaled along its ray until y is 11.
    const float topX = 11.1803f * std::sin(10.0f * 3.14159265f / 180.0f);
    const float topY = 11.1803f * std::cos(10.0f * 3.14159265f / 180.0f);
    for (const Case& c : {Case{90, false, {6, 0, 0}}, Case{90, true, {-6, 0, 0}},
                          Case{10, false, {topX * 11.0f / topY, 11.0f, 0}}}) {
        // Equal ends of the angle range leave nothing to chance, so the position can be worked out
        // beforehand.
        const Vec3 p = spawner->getFirePositionAngle({c.angle, c.angle}, c.flip);
        EXPECT_NEAR(p.x, c.expected.x, 1e-3f) << c.angle;
        EXPECT_NEAR(p.y, c.expected.y, 1e-3f) << c.angle;
    }
    EXPECT_NEAR((spawner->cameraCornerBL - spawner->cameraCenter).magnitude(), 11.1803f, 1e-3f);
}

TEST_F(SpawnerTest, TheAimPointLiesOnTheFiringSide) {
    makeSpawner();
    // The pair is a height range as a fraction of the view, so 0.6 gives y = 2. Across, the
    // fractions 1.1 and -0.1 give x = 6 and -6, one unit outside the side that was fired from.
    const Vec3 right = spawner->getFireTargetPosition({6, 0, 0}, {0.6f, 0.6f});
    const Vec3 left = spawner->getFireTargetPosition({-6, 0, 0}, {0.6f, 0.6f});
    EXPECT_NEAR(right.x, 10.0f * 1.1f - 5.0f, 1e-3f);
    EXPECT_NEAR(left.x, 10.0f * -0.1f - 5.0f, 1e-3f);
    EXPECT_NEAR(right.y, 20.0f * 0.6f - 10.0f, 1e-3f);
}

TEST_F(SpawnerTest, ABurstFiresTwoToFourShotsAllFromTheEdgeDrawnForTheFirst) {
    shot->useBurstFire = true;
    shot->burstFireRange = {2, 4};
    makeSpawner();
    std::set<int> counts, edgesSeen;
    for (int i = 0; i < 60; ++i) {
        // Puts the previous burst back, so taken() counts the shots of this one alone.
        spawner->reset();
        spawner->spawnFromScreen(FireAngle::Random, nullptr);
        counts.insert(taken());
        // The edges' speed ranges tell the shots apart: top 0-1, sides 3-4, bottom 8-10.
        std::set<int> edges;
        for (engine::Transform* t : spawner->transform()->children()) {
            if (!t->gameObject()->activeSelf())
                continue;
            const float speed = t->gameObject()->getComponent<engine::Rigidbody2D>()->velocity().magnitude();
            // The numbers are labels for top, sides and bottom. The speed ranges have gaps between
            // them, and the small margin absorbs rounding in the magnitude.
            edges.insert(speed <= 1.001f ? 0 : speed <= 4.001f ? 2 : 1);
        }
        // If each shot drew its own edge, a burst would mix speed ranges and the set would hold
        // more than one label.
        EXPECT_EQ(edges.size(), 1u);
        edgesSeen.insert(edges.begin(), edges.end());
    }
    EXPECT_EQ(counts, (std::set<int>{2, 3, 4}));
    EXPECT_EQ(edgesSeen, (std::set<int>{0, 1, 2}));
}

TEST_F(SpawnerTest, AutoRotationFiresWithoutSpin) {
    shot->useAutoRotation = true;
    shot->useObjectSpinRange = true;
    // A spin drawn from this range would be at least 50, so the zero checked below shows that auto
    // rotation wins when both options are on.
    shot->spinRange = {50, 60};
    makeSpawner();
    spawner->spawnFromScreen(FireAngle::Bottom, prefab);
    ASSERT_TRUE(spawner->currentObject);
    EXPECT_EQ(spawner->currentObject->getComponent<engine::Rigidbody2D>()->angularVelocity(), 0.0f);
    const Vec3 v = spawner->lastFireVel;
    EXPECT_GT(v.y, 0.0f) << "from the bottom, upward";
    EXPECT_GE(v.magnitude(), 8.0f - 1e-3f);
    EXPECT_LE(v.magnitude(), 10.0f + 1e-3f);
}

TEST_F(SpawnerTest, ATemplateWithoutAProjectileIsLoggedAndItsInstanceGoesBackToThePool) {
    GameObject* bare = GameObject::create("bare");
    bare->setActive(false);
    bare->addComponent<engine::Rigidbody2D>();
    // Replaces the fixture's template before makeSpawner reads the member.
    prefab = bare;
    makeSpawner();
    engine::LogCapture log;
    spawner->spawnFromScreen(FireAngle::Top, nullptr);
    bool logged = false;
    for (const auto& e : log.entries())
        logged = logged || e.message.find("Please add Projectile component to prefab") != std::string::npos;
    EXPECT_TRUE(logged);
    EXPECT_EQ(taken(), 0) << "not left taken and in view";
    // If the failed shot had kept its instance, this second call would need another one and the
    // count below would be 2.
    spawner->spawnFromScreen(FireAngle::Top, nullptr);
    int instances = 0;
    for (engine::Transform* t : spawner->transform()->children())
        instances += t->gameObject()->name().find("bare") != std::string::npos ? 1 : 0;
    EXPECT_EQ(instances, 1) << "the same instance is taken again";
}

} // namespace
} // namespace itemstest
