#include "game/modes/GravityOceanModeFixture.h"

#include "game/modes/ScriptedRun.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string>

#include "engine/core/Templates.h"
#include "framework/AppModelData.h"
#include "framework/RandomModel.h"
#include "items/TriggerSwitchGravity.h"
#include "levels/Collectible.h"
#include "levels/LevelItemGravity.h"
#include "levels/LevelLayoutDelegateGravity.h"
#include "levels/LevelLayoutLoader.h"
#include "levels/LevelLayoutModel.h"
#include "levels/ModeLevelCatalog.h"
#include "levels/ObstacleCatalog.h"
#include "modes/gravity/GameModeControllerGravity.h"
#include "playerdata/SettingsModel.h"
#include "stage/PrismhopCamera.h"
#include "support/EngineTest.h"

namespace runtest {
namespace {

using Tier = GameModeModelTypes::LevelDifficulty;
using Gravity = GameModeControllerGravity;
using Layout = LevelLayoutDelegateGravity;

TEST(GravityHeadingTest, ATurnIsKeptWithin95DegreesOfTheOutwardHeadingInWholeSteps) {
    // Heading 90 while the course's outward heading is straight up: the limits are -95 and 5.
    const Layout::Turn left = Layout::clampTurn(90.0f, 0.0f, 60.0f, 95.0f, 45.0f);
    EXPECT_FLOAT_EQ(left.lower, -95.0f);
    EXPECT_FLOAT_EQ(left.upper, 5.0f);
    struct Case {
        float draw, heading;
    };
    // A left draw is cut to 5 and makes no turn; a right one turns toward the outward heading.
    for (const Case c : {Case{46.0f, 90.0f}, Case{94.0f, 90.0f}, Case{-46.0f, 45.0f}, Case{-89.0f, 45.0f},
                         Case{-90.0f, 0.0f}, Case{-94.0f, 0.0f}})
        EXPECT_FLOAT_EQ(Layout::clampTurn(90.0f, 0.0f, c.draw, 95.0f, 45.0f).angle, c.heading) << c.draw;
    // Heading along the outward direction: either side may turn, by 45 below 90 and by 90 from it.
    EXPECT_FLOAT_EQ(Layout::clampTurn(0.0f, 0.0f, 50.0f, 95.0f, 45.0f).angle, 45.0f);
    EXPECT_FLOAT_EQ(Layout::clampTurn(0.0f, 0.0f, -91.0f, 95.0f, 45.0f).angle, -90.0f);
    // The outward heading behind the course (a difference of 270 is -90 the short way).
    const Layout::Turn wrapped = Layout::clampTurn(-90.0f, 180.0f, 60.0f, 95.0f, 45.0f);
    EXPECT_FLOAT_EQ(wrapped.lower, -95.0f);
    EXPECT_FLOAT_EQ(wrapped.upper, 5.0f);
    EXPECT_FLOAT_EQ(wrapped.angle, -90.0f);
    EXPECT_FLOAT_EQ(Layout::clampTurn(0.0f, 120.0f, -60.0f, 95.0f, 45.0f).angle, 0.0f) << "lower is 25";
}

TEST(GravityBackgroundTest, TheBackdropTurnsToGravityTheShortWayRound) {
    struct Case {
        engine::Vec2 g;
        float angle;
    };
    for (const Case c : {Case{{0, -1}, 0.0f}, Case{{0, 1}, 180.0f}, Case{{1, 0}, 90.0f},
                         Case{{-1, 0}, -90.0f}, Case{{0.70710678f, -0.70710678f}, 45.0f}})
        EXPECT_NEAR(Gravity::backgroundAngleFor(c.g), c.angle, 1e-3f) << c.g.x << "," << c.g.y;
    EXPECT_FLOAT_EQ(Gravity::shortestTurn(350.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(Gravity::shortestTurn(10.0f, 350.0f), -20.0f);
    EXPECT_FLOAT_EQ(Gravity::shortestTurn(0.0f, -90.0f), -90.0f);
    EXPECT_FLOAT_EQ(Gravity::shortestTurn(90.0f, -90.0f), 180.0f);
}

class GravityTest : public GravityOceanModeTest {
protected:
    void loadGravity(int level = 0, Mode which = Mode::Gravity, Tier tier = Tier::Easy) {
        load(gravity, kGravityMode, level, which == Mode::GravityEndless, tier);
    }
    std::vector<LevelItemGravity*> stretches() const {
        std::vector<LevelItemGravity*> out;
        LevelLayoutModel* items = LevelLayoutModel::Instance.get();
        for (LevelItem* it = items->getNextItem(nullptr); it; it = items->getNextItem(it))
            if (auto* g = dynamic_cast<LevelItemGravity*>(it))
                out.push_back(g);
        return out;
    }
    static bool zoneOn(LevelItemGravity* item) {
        return !item->gravityTriggers.empty() && item->gravityTriggers[0]->enabled();
    }
    Gravity* gravity = nullptr;
};

TEST_F(GravityTest, TheFirstTapJumpsAgainstGravityAndPutsTheTutorialAway) {
    SettingsModel::unmarkCheckpoint(Mode::Gravity);
    loadGravity();
    ASSERT_TRUE(gravity->tutorialParent);
    EXPECT_TRUE(gravity->tutorialParent->activeInHierarchy());
    ASSERT_TRUE(gravity->tapStart(Vec2{}));
    frames(30);
    EXPECT_FALSE(gravity->tutorialParent->activeInHierarchy());
    EXPECT_EQ(ball()->state, ColorBall::BallState::BallisticCustomGrav);
}

TEST_F(GravityTest, ALevelHoldsEveryZoneBackButTheOneAheadAndTakingItHandsOutTheNext) {
    loadGravity();
    const auto items = stretches();
    ASSERT_GE(items.size(), 4u);
    // The first stretch goes straight on from the start, so it waits; the second is ready.
    EXPECT_FALSE(zoneOn(items[0]));
    EXPECT_TRUE(zoneOn(items[1]));
    for (size_t i = 2; i < items.size(); ++i)
        EXPECT_FALSE(zoneOn(items[i])) << i;
    TriggerSwitchGravity* zone = items[1]->gravityTriggers[0].get();
    gravity->ballEnteredGravity(ball(), zone);
    EXPECT_TRUE(zoneOn(items[2]));
    EXPECT_FALSE(zoneOn(items[3]));
}

TEST_F(GravityTest, AZoneTurnsGravityCameraAndBackdropOnceABigTurnBoostsTheBall) {
    loadGravity();
    const auto items = stretches();
    ASSERT_GE(items.size(), 3u);
    // The first level's second stretch leans 45 degrees to the left.
    LevelItemGravity* tilted = items[1];
    ASSERT_NEAR(tilted->transform()->eulerAngles().z, 45.0f, 0.01f);
    TriggerSwitchGravity* zone = tilted->gravityTriggers[0].get();
    ball()->addForce();
    // Nearly at the top of a jump: too slow to go on after the turn without the boost.
    ball()->mRB->setVelocity({0.0f, 1.0f});
    gravity->ballEnteredGravity(ball(), zone);
    const engine::Vec2 down{0.70710678f, -0.70710678f};
    EXPECT_NEAR(gravity->gravityDir.x, down.x, 1e-4f);
    EXPECT_NEAR(gravity->gravityDir.y, down.y, 1e-4f);
    EXPECT_NEAR(ball()->customGravityDir.x, down.x, 1e-4f);
    EXPECT_GE(-engine::Vec2::dot(ball()->mRB->velocity(), down), ball()->tapForceSmall - 1e-3f)
        << "inline boost";
    EXPECT_NEAR(gravity->backgroundFXAngleTarget, 45.0f, 1e-3f);
    EXPECT_NEAR(PrismhopCamera::instance->trackingRay.direction.x, -down.x, 1e-4f);
    EXPECT_EQ(gravity->lastMoveToPos, zone->transform()->position());
    // The zone counts the use itself; a second entry changes nothing.
    zone->timesUsed = 1;
    gravity->gravityDir = {0.0f, -1.0f};
    gravity->ballEnteredGravity(ball(), zone);
    EXPECT_EQ(gravity->gravityDir, engine::Vec2(0.0f, -1.0f));
    // A zone that keeps the direction gives no boost.
    LevelItemGravity* straight = items[2];
    gravity->gravityDir = down;
    ball()->mRB->setVelocity(down * -1.0f);
    gravity->ballEnteredGravity(ball(), straight->gravityTriggers[0].get());
    EXPECT_NEAR(-engine::Vec2::dot(ball()->mRB->velocity(), gravity->gravityDir), 1.0f, 1e-3f);
}

TEST_F(GravityTest, AContinueWithoutAPickUpRestsTheBallAtTheLastZoneUnderItsGravity) {
    loadGravity();
    const auto items = stretches();
    ASSERT_GE(items.size(), 3u);
    TriggerSwitchGravity* zone = items[1]->gravityTriggers[0].get();
    ball()->addForce();
    gravity->ballEnteredGravity(ball(), zone);
    const engine::Vec2 turned = gravity->gravityDir;
    ASSERT_EQ(gravity->lastCollectedItem.get(), nullptr);
    EXPECT_EQ(gravity->getSafeLocation(items[2]), zone->transform()->position());
    gravity->continueGame(items[2]);
    EXPECT_EQ(ball()->state, ColorBall::BallState::Resting);
    EXPECT_NEAR(Vec3::distance(ball()->getPosition(), zone->transform()->position()), 0.0f, 1e-3f);
    EXPECT_EQ(ball()->customGravityDir, turned) << "the last gravity, not the start's";
    // The next tap jumps along the turned stretch.
    ball()->addForce();
    EXPECT_GT(-engine::Vec2::dot(ball()->mRB->velocity(), turned), 5.0f);
}

TEST_F(GravityTest, EndlessTurnsItsStretchesByWholeStepsAndRemovesThemBehindTheCamera) {
    loadGravity(0, Mode::GravityEndless);
    auto layout = std::dynamic_pointer_cast<Layout>(LevelLayoutModel::Instance->layout);
    ASSERT_TRUE(layout);
    // The course grows as the camera goes along it.
    PrismhopCamera* cam = PrismhopCamera::instance.get();
    const Vec3 was = cam->transform()->position();
    for (int i = 0; i < 24; ++i) {
        cam->transform()->setPosition({layout->maxPos.x, layout->maxPos.y, was.z});
        LevelLayoutModel::Instance->spawnNewEndlessObstacles();
    }
    std::vector<LevelItem*> placed = LevelLayoutModel::Instance->activeItems;
    ASSERT_GE(placed.size(), 12u);
    int turned = 0;
    for (LevelItem* item : placed)
        if (dynamic_cast<LevelItemGravity*>(item)) {
            const float z = item->transform()->eulerAngles().z;
            const float steps = z / 45.0f;
            EXPECT_NEAR(steps, std::round(steps), 1e-3f) << z;
            turned += std::fabs(std::remainder(z, 360.0f)) > 1.0f;
        }
    EXPECT_GT(turned, 0) << "some stretch turned";
    // With the camera far away every item but the start goes.
    std::vector<LevelItem*> items = LevelLayoutModel::Instance->activeItems;
    cam->transform()->setPosition({500.0f, 500.0f, was.z});
    EXPECT_EQ(layout->countEndlessItemsToRemove(cam, items, nullptr), static_cast<int>(items.size()) - 1);
    EXPECT_TRUE(items[0]->gameObject()->activeSelf());
    EXPECT_FALSE(items[1]->gameObject()->activeSelf());
    // With only the start nothing is removed.
    EXPECT_EQ(layout->countEndlessItemsToRemove(cam, {items[0]}, nullptr), 0);
}

class GravityScriptTest : public scriptedrun::ScriptedRunTest<GravityTest> {
protected:
    // How far the ball has come along the course: its climb against the gravity of each stretch,
    // added up as the course turns. Its height alone stops growing on a stretch turned sideways, and a
    // search led by it gives up there. A ball that hops on past a turn leaves the course and dies
    // nowhere: further than a stretch from every item of the course, the way on counts as lost
    // ground, so that the line stalls and is given up.
    float courseTravel() {
        const Vec3 at = ball()->getPosition();
        if (mLastAt)
            mTravel -= engine::Vec2::dot({at.x - mLastAt->x, at.y - mLastAt->y}, gravity->gravityDir);
        mLastAt = at;
        float nearest = std::numeric_limits<float>::max();
        LevelLayoutModel* items = LevelLayoutModel::Instance.get();
        for (LevelItem* it = items->getNextItem(nullptr); it; it = items->getNextItem(it))
            nearest = std::min(nearest, Vec3::distance(at, it->transform()->position()));
        const float off = nearest - kOnCourse;
        return off > 0.0f ? mTravel - 10.0f * off : mTravel;
    }

private:
    // Beyond the longest stretch and the ball's reach across it.
    static constexpr float kOnCourse = 12.0f;
    std::optional<Vec3> mLastAt;
    float mTravel = 0.0f;
};

TEST_F(GravityScriptTest, TheKeptTapsFinishTheFirstLevel) {
    loadGravity();
    scriptedrun::Retiming retiming;
    retiming.progress = [this] { return courseTravel(); };
    finishWithKeptTaps("modes/GRAVITY-finish.input", 600, retiming);
}

TEST_F(GravityScriptTest, TappingBlindlyDiesOnTheCourse) {
    loadGravity();
    dieTappingBlindly();
}

} // namespace
} // namespace runtest
