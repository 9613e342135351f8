/*
 * Checks a starburst, a group of children set on evenly spaced rays around a centre, in its two
 * forms. Plain children are placed by applyUpdate() at a radius worked out from the cycle
 * position, while physical children are gathered, armed and then thrown by an impulse. makeBurst()
 * builds the item, the centre and the children; the tests then set fields directly and drive the
 * burst by applyUpdate() or by whole steps. One apply takes the kick state from Reset to Ready and
 * the next from Ready to Kicked, so the number of applies between two checks matters.
 */
#include <cmath>

#include "engine/core/Templates.h"
#include "game/framework/ScriptedRandom.h"
#include "game/obstacles/ObstacleFixture.h"
#include "obstacles/ObstacleAnimColorCycle.h"
#include "obstacles/ObstacleAnimStarburst.h"

namespace obstacletest {
namespace {

class StarburstTest : public ObstacleTest {
protected:
    // A starburst of n children on an item; bodies on the children when physical.
    ObstacleAnimStarburst* makeBurst(int n, bool physical = false) {
        item = makeItem();
        engine::GameObject* centre = child(item, "burst");
        for (int i = 0; i < n; ++i) {
            // Children and their bodies are created before the animation is added to the centre,
            // so they exist by the time it is set up.
            engine::GameObject* c = child(centre, "ray " + std::to_string(i));
            if (physical)
                c->addComponent<engine::Rigidbody2D>()->setBodyType(engine::RigidbodyType2D::Kinematic);
        }
        auto* burst = animOn<ObstacleAnimStarburst>(centre, 1.0f);
        burst->childrenArePhysical = physical;
        return burst;
    }
    static Vec3 at(ObstacleAnimStarburst* b, size_t i) { return b->children[i]->localPosition(); }

    LevelItem* item = nullptr;
};

TEST_F(StarburstTest, ChildrenSitOnTheirRaysAtTheEasedRadius) {
    ObstacleAnimStarburst* burst = makeBurst(4);
    burst->childParams = {{{0.0f, 2.0f}, {1, 1}, {0, 0}, {0, 0}}};
    struct Case {
        float position, radius;
    };
    // The radius runs from 0 to 2 and the cycle is reflected: 0.5 is half way out, radius 1, and
    // 1.5 is half way back, radius 1 again.
    for (const Case& c : {Case{0.5f, 1.0f}, Case{1.0f, 2.0f}, Case{1.5f, 1.0f}}) {
        SCOPED_TRACE(c.position);
        burst->curLocalTime = c.position;
        burst->applyUpdate();
        for (size_t i = 0; i < 4; ++i) {
            // Four children share the circle, 360 / 4 = 90 degrees apart, turned into radians
            // here. Child 1 therefore sits at (0, radius).
            const float a = static_cast<float>(i) * 90.0f * 0.017453292f;
            EXPECT_NEAR(at(burst, i).x, c.radius * std::cos(a), 1e-4f);
            EXPECT_NEAR(at(burst, i).y, c.radius * std::sin(a), 1e-4f);
        }
    }
}

TEST_F(StarburstTest, ChildrenTakeTheirParameterRecordsInTurn) {
    ObstacleAnimStarburst* burst = makeBurst(5);
    // Two records serve five children, so children 0, 2 and 4 get radius 1 and children 1 and 3
    // get radius 3. Start and end radius are equal, which makes the cycle position irrelevant.
    burst->childParams = {{{1, 1}, {1, 1}, {0, 0}, {0, 0}}, {{3, 3}, {1, 1}, {0, 0}, {0, 0}}};
    burst->applyUpdate();
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(Vec2(at(burst, i).x, at(burst, i).y).magnitude(), i % 2 == 0 ? 1.0f : 3.0f, 1e-4f) << i;
}

TEST_F(StarburstTest, APhysicalChildIsKickedAlongItsRayWithARandomSpin) {
    ObstacleAnimStarburst* burst = makeBurst(1, true);
    burst->childParams = {{{0, 2}, {1, 1}, {0, 0}, {1, 2}}};
    steps(1);
    burst->reset(); // gathered: kinematic, still, armed at the next apply
    engine::Rigidbody2D* body = burst->childRBs[0];
    EXPECT_TRUE(body->isKinematic());
    // Created after the step and the reset, so that the single scripted value is left for the
    // kick. taken() below confirms that the kick draws exactly one number.
    ScriptedRandom random({0.5f});
    burst->applyUpdate(); // Reset -> Ready
    EXPECT_EQ(burst->kick, ObstacleAnimStarburst::KickState::Ready);
    burst->applyUpdate(); // the kick
    EXPECT_EQ(burst->kick, ObstacleAnimStarburst::KickState::Kicked);
    EXPECT_FALSE(body->isKinematic());
    // Velocity times mass gives back the impulse, so the check holds for whatever mass the body
    // has. Ray 0 points along +x.
    EXPECT_NEAR(body->velocity().x * body->mass(), 0.6f, 1e-4f) << "impulse 2 x 0.3 along the ray";
    EXPECT_NEAR(body->angularVelocity(), 45.0f, 1e-3f);
    EXPECT_EQ(random.taken(), 1);
}

TEST_F(StarburstTest, ALoopingPhysicalBurstGathersAtTheCycleEndAndBurstsAgain) {
    struct Case {
        bool manageGravity;
        ObstacleAnimBase::Difficulty diff;
        float gravity;
    };
    for (const Case& c : {Case{false, ObstacleAnimBase::Difficulty::Hard, 0.05f},
                          Case{true, ObstacleAnimBase::Difficulty::Hard, 0.2f},
                          Case{true, ObstacleAnimBase::Difficulty::Medium, 0.1f}}) {
        SCOPED_TRACE(c.gravity);
        ObstacleAnimStarburst* burst = makeBurst(3, true);
        burst->manageChildGravity = c.manageGravity;
        // Without reflection the cycle ends at 1. From 0.99, one step of 1/60 s in a one-second
        // cycle reaches about 1.007 and crosses the end.
        burst->animReflected = false;
        item->difficulty = c.diff;
        steps(1);
        burst->curLocalTime = 0.99f;
        burst->freeMove = true;
        steps(1); // the cycle ends: gathered, and armed by this step's apply
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(at(burst, i), Vec3{});
            EXPECT_TRUE(burst->childRBs[i]->isKinematic());
            EXPECT_FLOAT_EQ(burst->childRBs[i]->gravityScale(), c.gravity);
        }
        EXPECT_EQ(burst->kick, ObstacleAnimStarburst::KickState::Ready);
        steps(1);
        EXPECT_EQ(burst->kick, ObstacleAnimStarburst::KickState::Kicked);
        EXPECT_FALSE(burst->childRBs[0]->isKinematic()) << "flying";
        // Removes this case's item and its bodies before the next case builds its own.
        engine::destroyImmediate(item->gameObject());
    }
}

TEST_F(StarburstTest, TheBurstEffectShowsAtTheCentreInTheCycleColour) {
    const engine::Json fx =
        engine::Json::parse(R"({"name": "puff", "components": [{"type": "ParticleSystem"}]})");
    ObstacleAnimStarburst* burst = makeBurst(2);
    burst->fxPrefab = engine::Templates::fromJson(fx, "puff");
    // The prefab was set after makeBurst() had built the burst, so init() runs again with it in
    // place.
    burst->init();
    burst->transform()->setPosition({1, 2, 0});
    // Setting Ready by hand makes the next apply the kick, which is the moment the effect appears.
    burst->kick = ObstacleAnimStarburst::KickState::Ready;
    burst->applyUpdate();
    ASSERT_TRUE(burst->activeFx);
    EXPECT_EQ(burst->activeFx->transform()->position(), (Vec3{1, 2, 0}));
    burst->setBurstFxColor(Preset::Pink);
    auto* ps = burst->activeFx->getComponent<engine::ParticleSystem>();
    EXPECT_EQ(ps->main.startColor.color, ColorModel::getColor(Preset::Pink));

    // A colour cycle tints it with each new colour.
    auto* cycle = burst->gameObject()->addComponent<ObstacleAnimColorCycle>();
    cycle->colors = {Preset::Gold};
    cycle->starburstTargets = {{burst, 0}};
    cycle->applyUpdate();
    EXPECT_EQ(ps->main.startColor.color, ColorModel::getColor(Preset::Gold));
}

TEST_F(StarburstTest, WithoutRewindAOneShotStaysSpreadOut) {
    ObstacleAnimStarburst* burst = makeBurst(4);
    burst->childParams = {{{0.5f, 2.0f}, {1, 1}, {0, 0}, {0, 0}}};
    burst->looping = false;
    burst->animReflected = false;
    steps(1);
    burst->reset();
    burst->startingOffset = 0.0f;
    // 70 steps are about 1.17 s, past the end of the one-second cycle. A rewind would bring child
    // 0 back to its start radius of 0.5 instead of leaving it at 2.
    steps(70);
    EXPECT_NEAR(at(burst, 0).x, 2.0f, 1e-3f);
    EXPECT_EQ(burst->kick, ObstacleAnimStarburst::KickState::Kicked) << "not gathered again";
}

} // namespace
} // namespace obstacletest
