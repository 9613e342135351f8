/*
 * Checks the animations that rotate, spin, scale, flip, move and fade an object. Most tests put
 * one animation on a child of a fresh item, set its range, take a step, reset it and then count
 * physics steps of 1/60 s, so each expected value follows from steps, cycle time and range. The
 * flip and fade tests instead set the cycle position or the alpha directly and read the result.
 * Changes to the level's pause state go through a shared model and affect whatever runs on that
 * channel.
 */
#include <cmath>

#include "engine/physics/Physics2D.h"
#include "engine/render/TrailRenderer.h"
#include "game/obstacles/ObstacleFixture.h"
#include "obstacles/ObstacleAnimFade.h"
#include "obstacles/ObstacleAnimFlip.h"
#include "obstacles/ObstacleAnimMove.h"
#include "obstacles/ObstacleAnimRotate.h"
#include "obstacles/ObstacleAnimScale.h"
#include "obstacles/ObstacleAnimSpin.h"

namespace obstacletest {
namespace {

class TransformAnimTest : public ObstacleTest {
protected:
    static float angleZ(engine::Transform* t) {
        // Angles above 180 are shown as negative ones, so 270 becomes -90; 180 and below pass
        // through unchanged.
        float z = t->localEulerAngles().z;
        return z > 180.0f ? z - 360.0f : z;
    }
};

TEST_F(TransformAnimTest, RotateSwingsBetweenItsAnglesOneCycleTimeEachWay) {
    LevelItem* item = makeItem();
    auto* rotate = animOn<ObstacleAnimRotate>(child(item, "arm"), 0.6f);
    rotate->animMax = {0, 0, 90};
    // Starts the cycle at its first end, so the angle after the reset is 0.
    rotate->startingOffset = 0.0f;
    steps(1);
    rotate->reset();
    EXPECT_NEAR(angleZ(rotate->transform()), 0.0f, 1e-3f);
    steps(18); // 0.3 s: half way out
    EXPECT_NEAR(angleZ(rotate->transform()), 45.0f, 0.05f);
    steps(18);
    EXPECT_NEAR(angleZ(rotate->transform()), 90.0f, 0.05f);
    // 54 steps are 0.9 s, or position 1.5 of a 0.6 s cycle. That is half way along the return leg,
    // hence 45 degrees again.
    steps(18);
    EXPECT_NEAR(angleZ(rotate->transform()), 45.0f, 0.05f) << "and back";
}

TEST_F(TransformAnimTest, RotateWithSkipFramesWritesOneStepInThree) {
    LevelItem* item = makeItem();
    auto* rotate = animOn<ObstacleAnimRotate>(child(item, "arm"), 1.0f);
    rotate->animMax = {0, 0, 360};
    rotate->animReflected = false;
    // Two steps are skipped for each one written. 360 degrees in 60 steps is 6 per step, so a
    // write that comes after three steps moves the angle by 18: the skipped time is caught up, not
    // lost.
    rotate->skipFrames = 2;
    steps(1);
    rotate->reset();
    std::vector<float> angles;
    for (int i = 0; i < 6; ++i) {
        steps(1);
        angles.push_back(angleZ(rotate->transform()));
    }
    // The reset wrote the start angle; then two steps keep it and the third writes a new one.
    EXPECT_FLOAT_EQ(angles[0], -180.0f);
    EXPECT_FLOAT_EQ(angles[1], angles[0]);
    EXPECT_NEAR(angles[2], -180.0f + 18.0f, 1e-3f);
    EXPECT_FLOAT_EQ(angles[3], angles[2]);
    EXPECT_FLOAT_EQ(angles[4], angles[2]);
    EXPECT_NEAR(angles[5], -180.0f + 36.0f, 1e-3f);
}

TEST_F(TransformAnimTest, SpinTurnsOnceACycleStopsWhilePausedAndCountsOutOfRange) {
    LevelItem* item = makeItem();
    engine::GameObject* part = child(item, "spinner");
    auto* body = part->addComponent<engine::Rigidbody2D>();
    body->setBodyType(engine::RigidbodyType2D::Kinematic);
    auto* spin = animOn<ObstacleAnimSpin>(part, 2.0f);
    steps(1);
    spin->reset();
    // A two-second cycle turns 360 / 2 = 180 degrees a second, and 60 steps are one second.
    steps(60);
    EXPECT_NEAR(spin->localAngle, 180.0f, 0.01f) << "180 degrees per second";
    EXPECT_NEAR(body->angularVelocity(), 180.0f, 0.01f);

    TimeModel::Instance().pause(TimeModel::Channel::Level);
    steps(30);
    EXPECT_NEAR(spin->localAngle, 180.0f, 0.01f);
    // The body's own velocity has to drop to zero as well, or physics would go on turning it while
    // the angle stands still.
    EXPECT_FLOAT_EQ(body->angularVelocity(), 0.0f);
    // The pause lives in a shared model, so it is lifted before the out-of-range part counts its
    // steps.
    TimeModel::Instance().unpause(TimeModel::Channel::Level);

    spin->setOutOfRange();
    // Half a second adds 90 degrees to the stored angle although the body is at rest. Coming back
    // into range writes 270 to the transform, which angleZ() reads as -90.
    steps(30);
    EXPECT_NEAR(spin->localAngle, 270.0f, 0.01f) << "the angle runs on out of range";
    EXPECT_FLOAT_EQ(body->angularVelocity(), 0.0f);
    spin->setInRange();
    EXPECT_NEAR(angleZ(part->transform()), -90.0f, 0.01f) << "and shows where it got to";
}

TEST_F(TransformAnimTest, PerAxisScaleWithDefaultsFlattensZ) {
    LevelItem* item = makeItem();
    auto* scale = animOn<ObstacleAnimScaleXYZ>(child(item, "part"), 1.0f);
    steps(2);
    // The z scale ends at 0 unless a range is set for it, while x and y reach 1.
    EXPECT_EQ(scale->transform()->localScale(), (Vec3{1, 1, 0}));
}

TEST_F(TransformAnimTest, FlipFadesThroughItsMidpoint) {
    LevelItem* item = makeItem();
    engine::GameObject* card = child(item, "card");
    auto* flip = animOn<ObstacleAnimFlip>(card, 1.0f);
    ColorObstacle* face = makePart(card, Preset::Gold, "face");
    // One part is a coloured obstacle and the other a bare sprite, because the flip fades the two
    // in different ways.
    auto* back = child(card, "back")->addComponent<engine::SpriteRenderer>();
    flip->init(); // collect the parts added after it
    flip->animReflected = false;
    struct Case {
        float position, alpha;
    };
    // The alpha goes from 0.9 to 0.2 in the first half and from 0.2 to 0.4 in the second. Position
    // 0.25 is half way down, (0.9 + 0.2) / 2 = 0.55, and 0.75 is half way up, 0.3.
    for (const Case& c : {Case{0.0f, 0.9f}, Case{0.25f, 0.55f}, Case{0.5f, 0.2f}, Case{0.75f, 0.3f}}) {
        SCOPED_TRACE(c.position);
        flip->curLocalTime = c.position;
        EXPECT_NEAR(flip->currentAlpha(), c.alpha, 1e-5f);
    }
    flip->curLocalTime = 0.5f;
    // A time this small is lost in a float near 0.5, so the update paints the midpoint itself.
    flip->timeOverride = 1e-9f;
    flip->performManualUpdate();
    EXPECT_NEAR(back->color.a, 0.2f, 1e-4f);
    EXPECT_FLOAT_EQ(face->sprite->color.a, 1.0f) << "a coloured part is faded toward the background, opaque";
    EXPECT_NE(face->sprite->color, face->baseColor);

    flip->looping = false;
    flip->animReflected = true;
    // Positions from 1 to 2 are the return leg, where a one-shot holds the start alpha instead of
    // running the fade backwards.
    for (float p : {1.0f, 1.4f, 1.9999f}) {
        flip->curLocalTime = p;
        EXPECT_NEAR(flip->currentAlpha(), 0.9f, 1e-3f)
            << "a reflected one-shot shows its start alpha going back";
    }
}

TEST_F(TransformAnimTest, AFlipMidpointAtEitherEndKeepsTheAlphaANumber) {
    LevelItem* item = makeItem();
    auto* flip = animOn<ObstacleAnimFlip>(child(item, "card"), 1.0f);
    flip->animReflected = false;
    struct Case {
        float midpoint, position, alpha;
    };
    // initial 0.9, midpoint 0.2, final 0.4.
    for (const Case& c : {Case{0.0f, 0.0f, 0.2f}, Case{0.0f, 0.5f, 0.3f}, Case{1.0f, 0.5f, 0.55f},
                          Case{1.0f, 0.9999f, 0.2f}}) {
        SCOPED_TRACE(testing::Message() << c.midpoint << " at " << c.position);
        flip->midpoint = c.midpoint;
        flip->curLocalTime = c.position;
        const float alpha = flip->currentAlpha();
        ASSERT_FALSE(std::isnan(alpha));
        EXPECT_NEAR(alpha, c.alpha, 1e-3f);
    }
}

TEST_F(TransformAnimTest, MoveReportsItsVelocityAndNoneWhilePaused) {
    LevelItem* item = makeItem();
    auto* move = animOn<ObstacleAnimMove>(child(item, "platform"), 1.0f);
    move->animMin = {0, 0, 0};
    move->animMax = {2, 0, 0};
    move->animReflected = false;
    move->startingOffset = 0.0f;
    steps(1);
    move->reset();
    // Three steps reach only 0.05 of the cycle, well away from the jump back to the start that an
    // unreflected move makes at its end.
    steps(3);
    EXPECT_NEAR(move->getVelocity().x, 2.0f, 1e-3f) << "two units a second";
    TimeModel::Instance().pause(TimeModel::Channel::Level);
    steps(1);
    EXPECT_EQ(move->getVelocity(), Vec3{});
}

TEST_F(TransformAnimTest, FadeSwitchesCollidersParticlesAndTrailsAtTheThreshold) {
    LevelItem* item = makeItem();
    engine::GameObject* group = child(item, "group");
    ColorObstacle* part = makePart(group, Preset::Pink, "part");
    auto* ps = part->gameObject()->addComponent<engine::ParticleSystem>();
    auto* trail = part->gameObject()->addComponent<engine::TrailRenderer>();
    engine::GameObject* bare = child(group, "collider only");
    auto* bareCollider = bare->addComponent<engine::BoxCollider2D>();
    auto* fade = animOn<ObstacleAnimFade>(group, 1.0f);
    fade->manageParticleEmitters = true;
    fade->manageTrailRenderers = true;
    struct Case {
        float alpha;
        bool solid;
    };
    // The threshold is 0.15 and counts as solid, while 0.149 does not. The order of the cases
    // takes the parts from off to on, keeps them on, then switches them off again.
    for (const Case& c : {Case{0.1f, false}, Case{0.15f, true}, Case{0.8f, true}, Case{0.149f, false}}) {
        SCOPED_TRACE(c.alpha);
        // A point is added in each case, so an empty trail afterwards can only mean that the fade
        // cleared it.
        trail->addPosition({0, 0, 0});
        fade->fadeChild(0, c.alpha);
        fade->fadeChild(1, c.alpha);
        EXPECT_EQ(part->localCollider->enabled(), c.solid);
        EXPECT_EQ(ps->isPlaying(), c.solid);
        EXPECT_EQ(trail->positionCount() == 0, !c.solid) << "a faded-out trail is cleared";
        EXPECT_TRUE(bareCollider->enabled()) << "a child without a sprite is never switched";
    }
}

} // namespace
} // namespace obstacletest
