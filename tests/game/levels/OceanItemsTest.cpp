/*
 * Checks ocean level stretches at two levels: single items built by hand, and the composer that
 * filters them and inserts tunnels as a layout climbs. The item tests build a stretch with child
 * collectibles, call one method on it and read back its public fields or the bounds it returns.
 * The composer tests steer everything through the layout's highest position: they raise it, then
 * ask which items pass the filter or whether a tunnel is due. Distances count from the composer's
 * last reset or tunnel, so each answer depends on the calls made before it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "framework/RandomModel.h"
#include "levels/Collectible.h"
#include "levels/LevelCompositionDelegateOcean.h"
#include "levels/LevelItemGravity.h"
#include "levels/LevelItemOcean.h"
#include "levels/LevelLayoutDelegateOcean.h"
#include "support/EngineTest.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// The item under test is a template parameter, so gravity and ocean items can be compared on
// identical geometry. No test here runs a frame, so a method sees only what was set up by hand or
// what it gathers itself.
class OceanItemsTest : public testsupport::EngineTest {
protected:
    // A stretch of size 6 pointing along +x, with switchers 1 and 2 along it and a star.
    template <class T> T* stretch(Vec3 pos = {}) {
        engine::GameObject* root = engine::GameObject::create("stretch");
        // Inactive until the collectibles and the size are in place, so the item first becomes
        // active with its whole stretch complete.
        root->setActive(false);
        root->transform()->setPosition(pos);
        // A turn of -90 degrees about z takes the up axis (0, 1) to (1, 0), which is why a stretch
        // of size 6 at the origin ends at (6, 0).
        root->transform()->setEulerAngles({0.0f, 0.0f, -90.0f});
        auto add = [&](const char* name, Collectible::Type kind, float x) {
            engine::GameObject* go = engine::GameObject::create(name, root->transform());
            go->transform()->setPosition(pos + Vec3(x, 0.0f, 0.0f));
            auto* c = go->addComponent<Collectible>();
            c->type = kind;
            c->colorTypes = {ColorModel::Preset::Gold};
            return c;
        };
        near = add("switch near", Collectible::Type::Prismhop, 1.0f);
        far = add("switch far", Collectible::Type::Prismhop, 2.0f);
        star = add("star", Collectible::Type::Star, 0.5f);
        T* item = root->addComponent<T>();
        item->size = 6.0f;
        root->setActive(true);
        return item;
    }

    // Each call of stretch() points these at the newest stretch's collectibles; check an earlier
    // stretch before building the next.
    Collectible *near = nullptr, *far = nullptr, *star = nullptr;
};

TEST_F(OceanItemsTest, BothStretchesReachAlongTheirUpAxisAndTheOceanBoxIsWidenedByItsBuffer) {
    auto* gravity = stretch<LevelItemGravity>();
    Vec2 lo, hi;
    gravity->getEndlessBounds(lo, hi);
    // The stretch runs from 0 to 6, and its box reaches half the size, 3, past both ends: -3 to 9.
    // It has no thickness across the axis. The ocean box below adds its buffer of 2 on all four
    // sides, giving -5 to 11 and -2 to 2.
    EXPECT_NEAR(lo.x, -3.0f, 1e-4f);
    EXPECT_NEAR(lo.y, 0.0f, 1e-4f);
    EXPECT_NEAR(hi.x, 9.0f, 1e-4f);
    EXPECT_NEAR(hi.y, 0.0f, 1e-4f);

    auto* ocean = stretch<LevelItemOcean>();
    ocean->cullingBuffer = 2.0f;
    ocean->getEndlessBounds(lo, hi);
    EXPECT_NEAR(lo.x, -5.0f, 1e-4f);
    EXPECT_NEAR(lo.y, -2.0f, 1e-4f);
    EXPECT_NEAR(hi.x, 11.0f, 1e-4f);
    EXPECT_NEAR(hi.y, 2.0f, 1e-4f);
    const Vec3 end = ocean->getPositionEnd({0.0f, 1.0f, 0.0f});
    EXPECT_NEAR(end.x, 6.0f, 1e-4f) << "the layout direction plays no part";
    EXPECT_NEAR(end.y, 0.0f, 1e-4f);
    EXPECT_EQ(ocean->setPosition({4.0f, -8.0f, 0.0f}, {0.0f, -1.0f, 0.0f}), Vec3(4.0f, -8.0f, 0.0f))
        << "the pivot goes on the start position itself";
}

TEST_F(OceanItemsTest, AnOceanStretchGathersItsSwitchersBeforeClearingThemAndAGravityOneDoesNot) {
    auto* gravity = stretch<LevelItemGravity>();
    gravity->disableSwitcherNear({0.0f, 0.0f, 0.0f}, 10.0f);
    EXPECT_FALSE(near->consumed) << "not started: it knows no switchers yet";
    EXPECT_TRUE(near->autoSpawn);

    // From here near, far and star belong to this second stretch. The star, 0.5 away, lies well
    // inside the radius, so only its type can spare it.
    auto* ocean = stretch<LevelItemOcean>();
    // The far switcher stands exactly 2 away: the boundary counts.
    ocean->disableSwitcherNear({0.0f, 0.0f, 0.0f}, 2.0f);
    for (Collectible* c : {near, far}) {
        EXPECT_TRUE(c->consumed) << c->gameObject()->name();
        EXPECT_FALSE(c->autoSpawn) << "it stays away";
        EXPECT_EQ(c->itemParent.get(), ocean);
    }
    EXPECT_FALSE(star->consumed) << "only switchers are cleared";
}

// A gravity stretch given an ocean item takes the gravity item's designer settings; the ocean item's
// own flags, its run state and the two endless-only flags stay; alone, it keeps its own.
TEST_F(OceanItemsTest, AnOceanItemTakesTheSettingsOfTheGravityItemBesideIt) {
    auto* gravity = stretch<LevelItemGravity>();
    gravity->spawnName = "gravity bars";
    gravity->size = 4.5f;
    gravity->endlessAvailable = true;
    gravity->endlessStartEnd = {4.0f, 12.0f};
    gravity->cullingBuffer = 2.5f;
    gravity->speed = 1.4f;
    gravity->isSafe = true;
    gravity->canFlipEndlessOnly = true;
    // Added to the gravity item's own object, since the copy reads the item beside it. The size of
    // 4.5 set above differs from the 6 that stretch() gives, so it shows which value came through.
    auto* ocean = gravity->gameObject()->addComponent<LevelItemOcean>();
    ocean->requiresWalls = true;
    ocean->inRange = false;
    ocean->copyGravityParams();
    EXPECT_EQ(ocean->spawnName, "gravity bars");
    EXPECT_FLOAT_EQ(ocean->size, 4.5f);
    EXPECT_TRUE(ocean->endlessAvailable);
    EXPECT_EQ(ocean->endlessStartEnd, Vec2(4.0f, 12.0f));
    EXPECT_FLOAT_EQ(ocean->cullingBuffer, 2.5f);
    EXPECT_FLOAT_EQ(ocean->speed, 1.4f);
    EXPECT_TRUE(ocean->isSafe);
    EXPECT_TRUE(ocean->requiresWalls);
    EXPECT_FALSE(ocean->inRange);
    EXPECT_FALSE(ocean->canFlipEndlessOnly);

    // No gravity item shares this object, so the copy must leave both values as they were set.
    auto* alone = stretch<LevelItemOcean>();
    alone->cullingBuffer = 0.5f;
    alone->copyGravityParams();
    EXPECT_FLOAT_EQ(alone->cullingBuffer, 0.5f);
    EXPECT_FLOAT_EQ(alone->size, 6.0f);
}

TEST_F(OceanItemsTest, AStretchIsInRangeWhileTheCameraIsWithinItsSizeAndTheTolerance) {
    auto* ocean = stretch<LevelItemOcean>({0.0f, -20.0f, 0.0f});
    engine::Camera* cam = engine::GameObject::create("camera")->addComponent<engine::Camera>();
    struct Case {
        Vec3 camera;
        // Distance is measured from the pivot at (0, -20) and the limit counts as inside: 8
        // passes, 8.1 does not. The reach is round, not square: (6, -14) is 6 off on both axes,
        // about 8.49 away, and fails, while (-5, -25) is about 7.07 away and passes. One stretch
        // serves all cases, so the flag must also turn back on.
        bool inRange;
    };
    // Without the camera rig the visible radius is 0: the reach is size 6 + tolerance 2.
    const Case cases[] = {{{0.0f, -12.0f, 0.0f}, true},
                          {{0.0f, -11.9f, 0.0f}, false},
                          {{8.0f, -20.0f, 0.0f}, true},
                          {{6.0f, -14.0f, 0.0f}, false},
                          {{-5.0f, -25.0f, 0.0f}, true}};
    for (const Case& c : cases) {
        cam->transform()->setPosition(c.camera);
        ocean->checkVisibleBounds(cam, {1000.0f, 2000.0f}, 2.0f);
        EXPECT_EQ(ocean->inRange, c.inRange) << c.camera.x << ", " << c.camera.y;
    }
}

class OceanComposerTest : public testsupport::EngineTest {
protected:
    // The seed comes before the tunnel distance is drawn, and the height of 10 before init(),
    // which takes it as the point distances count from. Of the two band vectors, the first applies
    // after a tunnel and the second after a reset. In each, walls are allowed above x up to and
    // including y, and open water only above z.
    void SetUp() override {
        testsupport::EngineTest::SetUp();
        RandomModel::SetSeed(7);
        composer.setEndlessTunnelPrefab(tunnel, {40.0f, 60.0f}, {4.0f, 31.0f, 35.0f}, {0.0f, 25.0f, 30.0f});
        layout.maxPos = {0.0f, 10.0f, 0.0f};
        composer.init(&layout, false);
    }
    LevelItem* oceanItem(bool walls, bool open) {
        auto* it = engine::GameObject::create("ocean")->addComponent<LevelItemOcean>();
        it->requiresWalls = walls;
        it->requiresOpenOcean = open;
        return it;
    }
    void climbTo(float height) { layout.maxPos = {0.0f, height, 0.0f}; }

    engine::GameObject* tunnel = engine::GameObject::create("tunnel");
    // The composer keeps a pointer to this layout and sees later changes to its height. Declared
    // first, the layout is destroyed after the composer.
    LevelLayoutDelegateOcean layout;
    LevelCompositionDelegateOcean composer;
};

TEST_F(OceanComposerTest, TheBandsPastTheLastResetOrTunnelDecideWhichStretchesMayCome) {
    LevelItem* walls = oceanItem(true, false);
    LevelItem* open = oceanItem(false, true);
    LevelItem* any = oceanItem(false, false);
    LevelItem* plain = engine::GameObject::create("plain")->addComponent<LevelItem>();
    struct Case {
        float d;
        bool walls, open;
    };
    // Distances in the cases are relative to base, which must match the composer's lastPos. At 27
    // after the reset neither flagged kind may come: past the walls limit of 25, but not beyond
    // 30.
    auto check = [&](const std::vector<Case>& cases, float base) {
        for (const Case& c : cases) {
            climbTo(base + c.d);
            EXPECT_EQ(composer.checkEndlessItemFilter(walls), c.walls) << "walls at " << c.d;
            EXPECT_EQ(composer.checkEndlessItemFilter(open), c.open) << "open water at " << c.d;
            EXPECT_TRUE(composer.checkEndlessItemFilter(any)) << "an unflagged stretch at " << c.d;
            EXPECT_TRUE(composer.checkEndlessItemFilter(plain)) << "not an ocean item at " << c.d;
        }
    };
    SCOPED_TRACE("after the reset: walls in (0, 25], open water beyond 30");
    check({{0.0f, false, false},
           {0.5f, true, false},
           {25.0f, true, false},
           {27.0f, false, false},
           {30.0f, false, false},
           {30.5f, false, true}},
          10.0f);

    // The start bands have to be checked before this climb, because placing the tunnel swaps the
    // bands and moves the point distances count from.
    climbTo(10.0f + composer.nextTunnel + 0.5f);
    ASSERT_EQ(composer.getEndlessCompositionItem(0, 0, 0), tunnel);
    const float tunnelAt = composer.lastPos;
    SCOPED_TRACE("after a tunnel: walls in (4, 31], open water beyond 35");
    check({{4.0f, false, false},
           {4.5f, true, false},
           {31.0f, true, false},
           {33.0f, false, false},
           {35.0f, false, false},
           {36.0f, false, true}},
          tunnelAt);
}

TEST_F(OceanComposerTest, ATunnelComesOnceTheLayoutHasClimbedPastTheDrawnDistance) {
    float base = 10.0f;
    for (int tunnelNo = 0; tunnelNo < 5; ++tunnelNo) {
        // Read afresh for each tunnel, as the distance counts from the previous one. With 50 drawn
        // at base 10, height 59.99 gives nothing and 60.25 gives the tunnel; the next distance
        // then counts from 60.25, the height actually reached, not from 60.
        const float due = composer.nextTunnel;
        EXPECT_GE(due, 40.0f);
        EXPECT_LE(due, 60.0f);
        climbTo(base + due - 0.01f);
        EXPECT_EQ(composer.getEndlessCompositionItem(0, 0, 0), nullptr) << "not past the distance yet";
        EXPECT_EQ(composer.safeRanges, Vec3(tunnelNo == 0 ? 0.0f : 4.0f, tunnelNo == 0 ? 25.0f : 31.0f,
                                            tunnelNo == 0 ? 30.0f : 35.0f));
        base += due + 0.25f;
        climbTo(base);
        // The arguments differ from the other calls to show that they do not affect whether a
        // tunnel comes.
        EXPECT_EQ(composer.getEndlessCompositionItem(3, 9, 100), tunnel);
        EXPECT_FLOAT_EQ(composer.lastPos, base);
        EXPECT_EQ(composer.safeRanges, Vec3(4.0f, 31.0f, 35.0f));
        EXPECT_EQ(composer.getEndlessCompositionItem(0, 0, 0), nullptr) << "one tunnel per stretch";
    }
    // The height is moved before the reset because the reset takes its new starting point from the
    // layout, even one far below the last tunnel.
    layout.maxPos = {0.0f, -500.0f, 0.0f};
    composer.resetToStart();
    EXPECT_FLOAT_EQ(composer.lastPos, -500.0f);
    EXPECT_EQ(composer.safeRanges, Vec3(0.0f, 25.0f, 30.0f)) << "a restart goes back to the start bands";
}

TEST_F(OceanComposerTest, WithoutATunnelOrALayoutNothingIsPlacedButTheBandsStillFilter) {
    LevelCompositionDelegateOcean bare;
    bare.init(nullptr, false);
    EXPECT_EQ(bare.getEndlessCompositionItem(0, 0, 0), nullptr);
    LevelCompositionDelegateOcean noTunnel;
    // Initialised while the layout still stands at 10, so the climb to 1000 puts it 990 past the
    // start; initialising after the climb would leave the distance at 0.
    noTunnel.init(&layout, false);
    climbTo(1000.0f);
    EXPECT_EQ(noTunnel.getEndlessCompositionItem(0, 0, 0), nullptr);
    EXPECT_FALSE(noTunnel.checkEndlessItemFilter(oceanItem(true, false))) << "far past the walls band";
    EXPECT_TRUE(noTunnel.checkEndlessItemFilter(oceanItem(false, true)));
}

} // namespace
