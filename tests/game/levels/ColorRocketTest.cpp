/*
 * Checks a rocket from launch to its return to the pool: the fuse, the tracking flight, the
 * contacts that set it off, the two kinds of blast, pausing and the search for a target. The
 * fixture assembles the rocket by hand and gives it a recorder for its reports and a paddle to
 * steer toward. Flight is advanced in physics steps and the stages after a blast in frames,
 * because the fuse and the movement are checked per step. A rocket that is used again must be
 * reset before its next launch.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "BlastTestSupport.h"
#include "engine/core/Time.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "framework/TimeModel.h"
#include "levels/ColorRocket.h"
#include "support/EngineTest.h"

namespace blasttest {
namespace {

using engine::Vec3;

class ColorRocketTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        recorder = engine::GameObject::create("mode")->addComponent<BlastRecorder>();
        paddle = engine::GameObject::create("paddle")->transform();
    }
    // A rocket as its template builds it: a kinematic body, the flying collider under rocketParent
    // and the blast circle under explosionParent.
    ColorRocket* rocket(Vec3 at = {}) {
        engine::GameObject* go = makeBlastObject("rocket", at);
        go->setLayer(LayerModel::PhysicalObstacles);
        // makeBlastObject() has already added the body, and the tests read mRB without assigning
        // it, so the rocket has to find the body on its own object.
        auto* r = go->addComponent<ColorRocket>();
        engine::GameObject* body = engine::GameObject::create("rocketParent");
        body->transform()->setParent(go->transform(), false);
        auto* col = body->addComponent<engine::CircleCollider2D>();
        col->setRadius(0.1f);
        col->setIsTrigger(true);
        r->rocketParent = body;
        engine::GameObject* blast = engine::GameObject::create("explosionParent");
        blast->transform()->setParent(go->transform(), false);
        blast->addComponent<engine::CircleCollider2D>()->setIsTrigger(true);
        r->explosionParent = blast;
        // Runs after both parts are assigned, since a blast swaps which of the two is active and a
        // reset rocket has to start in flight.
        r->reset();
        return r;
    }
    float fixedDt() const { return engine::Time::fixedDeltaTime(); }
    // Frames of 1/60 s until n more physics steps have run.
    void steps(int n) {
        // Counts steps and not frames, because a frame may run no physics step at all when the
        // fixed step is longer than 1/60 s.
        const uint64_t until = engine::Time::fixedStepCount() + static_cast<uint64_t>(n);
        while (engine::Time::fixedStepCount() < until)
            frames(1);
    }
    BlastRecorder* recorder = nullptr;
    engine::Transform* paddle = nullptr;
};

// Nothing touched: the fuse burns on the player channel only and sets the rocket off after 5 s.
TEST_F(ColorRocketTest, TheFuseBurnsFiveSecondsOfPlayerTimeAndStopsWhileThePlayerIsPaused) {
    ColorRocket* r = rocket({0.0f, -20.0f, 0.0f});
    // Starting at a height of -20 leaves the rocket nothing to touch, so only the fuse can set it
    // off.
    r->trackingLaunch(recorder, paddle);
    const int fuseSteps = static_cast<int>(std::ceil(5.0f / fixedDt()));
    steps(fuseSteps / 2);
    // The pause lasts as many steps as the whole fuse, so a fuse that went on burning would have
    // gone off before the check.
    TimeModel::Instance().pause(TimeModel::Channel::Player);
    const float left = r->fuseLeft;
    steps(fuseSteps);
    EXPECT_FLOAT_EQ(r->fuseLeft, left);
    EXPECT_EQ(r->state, ColorRocket::State::Rocket);
    TimeModel::Instance().unpause(TimeModel::Channel::Player);
    // Stops two steps short of the end, and the next three go one past it, which leaves room for
    // rounding in the summed time. With a fuse of 250 steps that is 125 + 123 = 248, then 251.
    steps(fuseSteps - fuseSteps / 2 - 2);
    EXPECT_EQ(r->state, ColorRocket::State::Rocket);
    steps(3);
    EXPECT_EQ(r->state, ColorRocket::State::Bomb);
    EXPECT_EQ(recorder->rockets, 1);
    EXPECT_FALSE(r->rocketParent->activeSelf());
    EXPECT_TRUE(r->explosionParent->activeSelf());
    // Back to the pool 1.5 s after the blast.
    frames(88);
    // 1.5 s is 90 frames: after 88 the rocket is still out, and 4 more take it past the limit.
    EXPECT_TRUE(r->gameObject()->activeSelf());
    frames(4);
    EXPECT_FALSE(r->gameObject()->activeSelf());
}

// Defaults: the rise eases in from 0 to 2 units a second over 3 s; the sideways drift toward the
// paddle is at most 1 unit a second.
TEST_F(ColorRocketTest, TrackingFlightEasesItsRiseAndCapsItsDrift) {
    ColorRocket* r = rocket({0.0f, -40.0f, 0.0f});
    // Four seconds at the capped drift cover 4 of these 5 units, so the paddle stays out of reach
    // and the cap holds in every second measured.
    paddle->setPosition({5.0f, 0.0f, 0.0f});
    r->trackingLaunch(recorder, paddle);
    const float dt = fixedDt();
    const int second = static_cast<int>(std::lround(1.0f / dt));
    float lastY = r->mRB->position().y, lastX = r->mRB->position().x;
    float riseAt[5] = {};
    // Four seconds also stay within the 5 s fuse, so the rocket is in flight for all the readings.
    for (int s = 0; s < 4; ++s) {
        steps(second);
        const engine::Vec2 p = r->mRB->position();
        // Divides by the time really simulated, since a whole number of steps need not add up to
        // exactly one second.
        riseAt[s] = (p.y - lastY) / (second * dt);
        EXPECT_NEAR(p.x - lastX, 1.0f, 0.03f) << "second " << s;
        lastY = p.y;
        lastX = p.x;
    }
    // Ease-in: slow at first, faster later, and full speed once the 3 s are over.
    EXPECT_LT(riseAt[0], 0.4f);
    EXPECT_GT(riseAt[1], riseAt[0]);
    EXPECT_GT(riseAt[2], riseAt[1]);
    EXPECT_NEAR(riseAt[3], 2.0f, 0.01f);
    // Close to the paddle's x the drift takes the rest of the offset exactly.
    paddle->setPosition({r->mRB->position().x + 0.004f, 0.0f, 0.0f});
    // The gap of 0.004 is less than one step's drift allowance (0.02 for a step of 0.02 s), so the
    // rocket must land on the paddle's x and not overshoot it.
    steps(1);
    EXPECT_NEAR(r->mRB->position().x, paddle->position().x, 1e-4f);
}

TEST_F(ColorRocketTest, TheTiltGrowsBetweenItsTwoOffsets) {
    ColorRocket* r = rocket();
    struct Case {
        float dx, tilt;
    };
    // Up to an offset of 0.1 there is no tilt, from 0.3 on it is the full 30 degrees, and between
    // them it grows evenly, with the sign opposite to the offset. For -0.25 that is (0.25 - 0.1) /
    // (0.3 - 0.1) = 0.75, and 0.75 * 30 = 22.5.
    const Case cases[] = {{0.0f, 0.0f},   {0.05f, -0.0f}, {0.1f, -0.0f},  {0.2f, -15.0f},
                          {0.3f, -30.0f}, {0.8f, -30.0f}, {-0.1f, 0.0f},  {-0.2f, 15.0f},
                          {-0.3f, 30.0f}, {-2.0f, 30.0f}, {-0.25f, 22.5f}};
    for (const Case& c : cases)
        EXPECT_NEAR(r->tiltFor(c.dx), c.tilt, 1e-4f) << "dx " << c.dx;
}

// A shield takes one hit per blast; a pooled rocket's next launch must hit it again.
TEST_F(ColorRocketTest, ARelaunchedRocketForgetsTheShieldsItsLastBlastHit) {
    LevelItemBrick* shielded = makeBrick({0.5f, 0.0f, 0.0f}, true);
    LevelItemBrick* plain = makeBrick({-0.5f, 0.0f, 0.0f});
    ColorRocket* r = rocket({0.0f, 0.0f, 0.0f});
    frames(1);
    r->trackingLaunch(recorder, paddle);
    // In the default style the bricks are hit within this call, so the counts can be read without
    // running another frame.
    r->explode();
    EXPECT_EQ(recorder->of(shielded), 1);
    EXPECT_EQ(recorder->of(plain), 1);
    // Only the shielded brick is remembered; the plain one is not held back from further hits.
    EXPECT_EQ(r->ignoredItems.size(), 1u);
    // 100 frames outlast the 90 after which the rocket goes back to the pool.
    frames(100);
    ASSERT_FALSE(r->gameObject()->activeSelf());

    r->gameObject()->setActive(true);
    r->reset();
    EXPECT_TRUE(r->ignoredItems.empty());
    r->trackingLaunch(recorder, paddle);
    r->explode();
    EXPECT_EQ(recorder->of(shielded), 2);
    EXPECT_EQ(recorder->of(plain), 2);
}

// The growing blast reports an ordinary brick at every pass that finds it and a shield once.
TEST_F(ColorRocketTest, AnExpandingBlastHitsAShieldOnceAndEmptiesItsIgnoredListAtTheEnd) {
    LevelItemBrick* shielded = makeBrick({0.5f, 0.0f, 0.0f}, true);
    LevelItemBrick* plain = makeBrick({-0.5f, 0.0f, 0.0f});
    ColorRocket* r = rocket();
    r->explosionStyle = ColorRocket::ExplosionStyle::Expansion;
    r->explosionRadius = 1.0f;
    // This is the growth per pass, so the radius takes 11 values from 0 to 1.
    r->explosionSpeed = 0.1f;
    r->reset();
    frames(1);
    r->trackingLaunch(recorder, paddle);
    r->explode();
    // In this style the explosion is not reported at once, unlike the default style, where the
    // report has arrived by the time the state is Bomb.
    EXPECT_EQ(recorder->rockets, 0);
    // Half a second of delay, then two frames for each of the 11 passes and two to spare.
    frames(30 + 2 * 11 + 2);
    EXPECT_EQ(recorder->of(shielded), 1);
    // Radii 0.3 to 1 reach it (the sum of tenths may stop just short of 1).
    EXPECT_GE(recorder->of(plain), 7);
    EXPECT_TRUE(r->ignoredItems.empty());
    EXPECT_FLOAT_EQ(r->explosionRad, 0.0f);
}

TEST_F(ColorRocketTest, ContactsSetItOffOnlyForSolidObstaclesAndTargetColliders) {
    struct Case {
        const char* what;
        int layer;
        bool trigger, brickOnCollider, explodes;
    };
    // On an obstacle layer a solid collider is enough. A trigger counts only when a
    // LevelItemCollider on it names a brick; a brick component on the trigger's own object does
    // not. The last row is solid and still ignored because of its layer.
    const Case cases[] = {
        {"a solid obstacle", LayerModel::Obstacles, false, false, true},
        {"a solid physical obstacle", LayerModel::PhysicalObstacles, false, false, true},
        {"a brick's part", LayerModel::Obstacles, true, false, true},
        {"a trigger carrying the brick itself", LayerModel::Obstacles, true, true, false},
        {"another layer", LayerModel::Default, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ColorRocket* r = rocket();
        r->trackingLaunch(recorder, paddle);
        engine::GameObject* go = engine::GameObject::create("other");
        go->setLayer(c.layer);
        auto* col = go->addComponent<engine::BoxCollider2D>();
        col->setIsTrigger(c.trigger);
        if (c.brickOnCollider) {
            go->addComponent<LevelItemBrick>();
        } else if (c.trigger) {
            engine::GameObject* item = engine::GameObject::create("brick");
            go->transform()->setParent(item->transform());
            go->addComponent<LevelItemCollider>()->parent = item->addComponent<LevelItemBrick>();
        }
        // Calls the handler directly, so the result depends on the collider's setup and not on
        // where the objects stand.
        r->onTriggerEnter2D(col);
        EXPECT_EQ(r->state == ColorRocket::State::Bomb, c.explodes);
        // Puts the rocket away so that it does not fly on or explode during the later rows.
        r->gameObject()->setActive(false);
    }
}

TEST_F(ColorRocketTest, PauseAndResumeGiveTheVelocityBackExactly) {
    ColorRocket* r = rocket();
    // No launch is made here: a homing rocket has to pick up upward speed from its own steps.
    r->motionStyle = ColorRocket::MotionStyle::Homing;
    r->moveSpeedMinMax = {1.5f, 4.0f};
    steps(3);
    const engine::Vec2 v = r->mRB->velocity();
    ASSERT_GT(v.y, 0.0f);
    ColorRocket::pauseAllRockets();
    EXPECT_TRUE(r->isPaused);
    EXPECT_FLOAT_EQ(r->mRB->velocity().magnitude(), 0.0f);
    // Several steps pass during the pause, so a rocket that kept steering would no longer hold its
    // old velocity.
    steps(5);
    // No step runs between this call and the checks, so they see exactly what was given back, and
    // exact equality is fair.
    ColorRocket::unpauseAllRockets();
    EXPECT_FALSE(r->isPaused);
    EXPECT_EQ(r->mRB->velocity().x, v.x);
    EXPECT_EQ(r->mRB->velocity().y, v.y);
}

// Ahead-only search: strictly above the reference, nearest first, the earlier one on a tie.
TEST_F(ColorRocketTest, FindClosestTakesTheNearestStrictlyAheadOfTheReference) {
    auto at = [](const char* name, Vec3 p) {
        engine::GameObject* go = engine::GameObject::create(name);
        go->transform()->setPosition(p);
        return go->addComponent<LevelItem>();
    };
    engine::Transform* self = engine::GameObject::create("self")->transform();
    engine::Transform* ref = engine::GameObject::create("ball")->transform();
    ref->setPosition({0.0f, 1.0f, 0.0f});
    // At the same height as the reference, this item is not strictly ahead of it.
    LevelItem* level = at("level", {0.0f, 1.0f, 0.0f});
    LevelItem* near = at("near", {0.5f, 1.5f, 0.0f});
    LevelItem* tie = at("tie", {-0.5f, 1.5f, 0.0f});
    LevelItem* below = at("below", {0.0f, 0.2f, 0.0f});
    LevelItem* far = at("far", {3.0f, 4.0f, 0.0f});
    const std::vector<LevelItem*> all{level, below, far, near, tie};
    // near and tie are both about 1.58 from self, so list order decides, while far is 5 away.
    EXPECT_EQ(ColorRocket::findClosest(all, self, true, ref), near);
    // Without the filter the distance is still measured from self, where below is 0.2 away.
    // Measured from the reference, level would win at distance 0.
    EXPECT_EQ(ColorRocket::findClosest(all, self, false, ref), below);
    EXPECT_EQ(ColorRocket::findClosest(std::vector<LevelItem*>{level}, self, true, ref), nullptr);
    // With no reference the same item is accepted, though the ahead-only flag is still set.
    EXPECT_EQ(ColorRocket::findClosest(std::vector<LevelItem*>{level}, self, true, nullptr), level);
}

} // namespace
} // namespace blasttest
