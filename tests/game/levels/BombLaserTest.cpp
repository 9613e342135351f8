#include <gtest/gtest.h>

#include "BlastTestSupport.h"
#include "engine/physics/Rigidbody2D.h"
#include "levels/ColorBomb.h"
#include "levels/ColorLaser.h"
#include "support/EngineTest.h"

namespace blasttest {
namespace {

class BombLaserTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        recorder = engine::GameObject::create("mode")->addComponent<BlastRecorder>();
    }
    ColorBomb* bomb() {
        engine::GameObject* go = makeBlastObject("bomb", {});
        auto* b = go->addComponent<ColorBomb>();
        b->mRB = go->getComponent<engine::Rigidbody2D>();
        b->damageModel = go->getComponent<ObstacleDamageModel>();
        return b;
    }
    ColorLaser* laser(bool horizontal, bool vertical) {
        engine::GameObject* go = makeBlastObject("laser", {});
        auto* l = go->addComponent<ColorLaser>();
        l->mRB = go->getComponent<engine::Rigidbody2D>();
        l->damageModel = go->getComponent<ObstacleDamageModel>();
        l->horizontalExplosion = horizontal;
        l->verticalExplosion = vertical;
        return l;
    }
    BlastRecorder* recorder = nullptr;
};

// With the defaults the bomb sweeps radius 0 to 2 in steps of 0.05 (41 passes) and the laser length
// 0 to 16 in steps of 0.5 (33 passes); each pass waits two frames, after half a second's delay.
TEST_F(BombLaserTest, DefaultBlastsMakeTheirPassCountsOverTwoFramesEach) {
    ColorBomb* b = bomb();
    LevelItemBrick* plain = makeBrick({1.0f, 0.0f, 0.0f});
    LevelItemBrick* shielded = makeBrick({0.0f, 1.2f, 0.0f}, true);
    LevelItemBrick* far = makeBrick({5.0f, 0.0f, 0.0f});
    frames(1);
    b->explode(recorder);
    frames(30 + 2 * 41 + 4);
    EXPECT_EQ(b->passes(), 41);
    EXPECT_FLOAT_EQ(b->explosionRad, 0.0f);
    EXPECT_TRUE(b->ignoredBricks.empty());
    // Found once the radius reaches 0.75 (its near edge): every pass from then on.
    EXPECT_GE(recorder->of(plain), 24);
    EXPECT_LE(recorder->of(plain), 27);
    EXPECT_EQ(recorder->of(shielded), 1);
    EXPECT_EQ(recorder->of(far), 0);

    ColorLaser* l = laser(true, false);
    LevelItemBrick* onBeam = makeBrick({6.0f, 0.0f, 0.0f});
    LevelItemBrick* offBeam = makeBrick({0.0f, 3.0f, 0.0f});
    frames(1);
    l->explode(recorder);
    frames(30 + 2 * 33 + 4);
    EXPECT_EQ(l->passes(), 33);
    EXPECT_FLOAT_EQ(l->laserLength, 0.0f);
    EXPECT_GT(recorder->of(onBeam), 1);
    EXPECT_EQ(recorder->of(offBeam), 0);
}

TEST_F(BombLaserTest, LaserFlagsChooseTheBeamsAndACrossHitsATwiceCrossedBrickTwicePerPass) {
    struct Case {
        const char* what;
        bool horizontal, vertical;
        int sideHit, aboveHit;
    };
    // Bricks at (4, 0) and (0, 4) from the laser: found once the length reaches 7.5 (4 - 0.25, both
    // halves), from pass 15 to 32: 18 passes.
    const Case cases[] = {
        {"no beam does nothing", false, false, 0, 0},
        {"horizontal", true, false, 18, 0},
        {"vertical", false, true, 0, 18},
        {"cross", true, true, 18, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorder->damaged.clear();
        ColorLaser* l = laser(c.horizontal, c.vertical);
        LevelItemBrick* side = makeBrick({4.0f, 0.0f, 0.0f});
        LevelItemBrick* above = makeBrick({0.0f, 4.0f, 0.0f});
        frames(1);
        l->explode(recorder);
        frames(30 + 2 * 33 + 4);
        EXPECT_EQ(l->passes(), c.horizontal || c.vertical ? 33 : 0);
        // Touching at the very edge may count or not: one pass either way.
        EXPECT_NEAR(recorder->of(side), c.sideHit, c.sideHit ? 1 : 0);
        EXPECT_NEAR(recorder->of(above), c.aboveHit, c.aboveHit ? 1 : 0);
        side->gameObject()->setActive(false);
        above->gameObject()->setActive(false);
        l->gameObject()->setActive(false);
    }
    // A brick at the centre lies on both beams of a cross: two reports per pass (the first pass, of
    // length 0, sweeps nothing), unless shielded.
    recorder->damaged.clear();
    ColorLaser* cross = laser(true, true);
    LevelItemBrick* centre = makeBrick({0.0f, 0.0f, 0.0f});
    LevelItemBrick* shieldedCentre = makeBrick({0.0f, 0.0f, 0.0f}, true);
    frames(1);
    cross->explode(recorder);
    frames(30 + 2 * 33 + 4);
    EXPECT_EQ(recorder->of(centre), 2 * 32);
    EXPECT_EQ(recorder->of(shieldedCentre), 1);
}

// A blast returned to its pool before its routine ended comes back with nothing left of it.
TEST_F(BombLaserTest, ABlastReturnedMidwayComesBackReset) {
    ColorBomb* b = bomb();
    ColorLaser* l = laser(true, false);
    LevelItemBrick* shielded = makeBrick({0.5f, 0.0f, 0.0f}, true);
    frames(1);
    b->explode(recorder);
    l->explode(recorder);
    frames(30 + 2 * 20);
    ASSERT_GT(b->explosionRad, 0.5f);
    ASSERT_GT(l->laserLength, 1.0f);
    ASSERT_EQ(recorder->of(shielded), 2);
    b->gameObject()->setActive(false);
    l->gameObject()->setActive(false);
    EXPECT_FLOAT_EQ(b->explosionRad, 0.0f);
    EXPECT_TRUE(b->ignoredBricks.empty());
    EXPECT_FLOAT_EQ(l->laserLength, 0.0f);
    EXPECT_TRUE(l->ignoredBricks.empty());

    b->gameObject()->setActive(true);
    l->gameObject()->setActive(true);
    b->explode(recorder);
    l->explode(recorder);
    frames(30 + 2 * 41 + 4);
    EXPECT_EQ(b->passes(), 41);
    EXPECT_EQ(l->passes(), 33);
    // The shield takes one hit from each new blast again.
    EXPECT_EQ(recorder->of(shielded), 4);
}

} // namespace
} // namespace blasttest
