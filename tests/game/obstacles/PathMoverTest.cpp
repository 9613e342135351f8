/*
 * Checks the components that move, follow or jitter obstacle children, and the driver that
 * advances path tweens. Most tests build a small hierarchy, set the public fields and then call
 * the update methods by hand, so the expected position follows from a known number of 1/60 s
 * steps. Tests of startup behaviour run a frame or two first. The tween defaults, the time
 * channels, the driver's singleton and the list of light sources are shared state, so the order of
 * creating, enabling and resetting matters in the tests that touch them.
 */
#include <cmath>

#include "engine/anim/Tween.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"
#include "framework/GameplayEvents.h"
#include "game/framework/ScriptedRandom.h"
#include "game/obstacles/ObstacleFixture.h"
#include "obstacles/ClassicPathManager.h"
#include "obstacles/ObstacleMover.h"
#include "obstacles/ObstaclePathMover.h"
#include "obstacles/ObstacleShadowMover.h"
#include "obstacles/ObstacleSpriteRandomizer.h"
#include "obstacles/ObstacleTargetFollow.h"

namespace obstacletest {
namespace {

using Path = ObstaclePathMover::PathType;

class PathMoverTest : public ObstacleTest {
protected:
    // The children are created before the mover is added, so they are already there whenever it
    // gathers them. There is no level item above, so a test steps the mover itself.
    ObstaclePathMover* makeMover(Path type, int children) {
        engine::GameObject* go = engine::GameObject::create("path");
        for (int i = 0; i < children; ++i)
            child(go, "c" + std::to_string(i));
        auto* mover = go->addComponent<ObstaclePathMover>();
        mover->pathType = type;
        return mover;
    }
    // Four bytes per pixel, all 255. Each call returns a new object, so tests can tell sprites
    // apart by pointer even though their pixels are equal.
    static std::shared_ptr<engine::Sprite> sprite(int w = 1, int h = 1) {
        return engine::Sprite::create(std::make_shared<engine::Texture>(
            w, h, std::vector<uint8_t>(static_cast<size_t>(w * h * 4), 255)));
    }
};

// Here u is the fraction of the way round the shape. The circle starts at the top and runs
// clockwise, so 0.25 gives (1, 0). On the line, u 0.75 with scale (2, 3) gives x = 2 * (2 * 0.75 -
// 1) = 1 at the fixed height 3. The star's point is 2 * (sin 22.5, cos 22.5) in degrees: its scale
// of 2 acts as a radius, since a mere stretch in y would leave x at 0.3827. The fading line is at
// half alpha 0.05 away from either end.
TEST_F(PathMoverTest, ShapePositionTable) {
    struct Case {
        Path type;
        float u;
        engine::Vec2 scale;
        Vec2 pos;
        // The sentinel also decides whether an alpha pointer is passed at all, so the rows with -1
        // cover the call with a null pointer.
        float alpha; // -1: not faded
    } cases[] = {
        {Path::Circle, 0.0f, {1, 1}, {0, 1}, -1},
        {Path::Circle, 0.25f, {1, 1}, {1, 0}, -1},
        {Path::Circle, 0.5f, {1, 1}, {0, -1}, -1},
        {Path::Circle, 0.75f, {1, 1}, {-1, 0}, -1},
        {Path::Square, 0.3f, {2, 1}, {-2, -0.6f}, -1},
        {Path::Sine, 0.125f, {1, 1}, {0.7071f, 0.5f}, -1},
        {Path::Star, 1.0f / 16, {1, 2}, {0.7654f, 1.8478f}, -1},
        {Path::HalfSquare, 0.5f, {1, 1}, {1, 0}, 1},
        {Path::HalfSquare, 0.0f, {1, 1}, {-1, -1}, 0},
        {Path::VerticalLineFade, 0.05f, {1, 1}, {1, -0.9f}, 0.5f},
        {Path::VerticalLineFade, 0.5f, {1, 1}, {1, 0}, 1},
        {Path::VerticalLineFade, 0.95f, {1, 1}, {1, 0.9f}, 0.5f},
        {Path::Line, 0.75f, {2, 3}, {1, 3}, -1},
        // A shape of no size puts its children at the origin, never at NaN.
        {Path::HalfSquare, 0.4f, {0, 0}, {0, 0}, 0},
        {Path::HalfSquareSCurve, 0.4f, {0, 0}, {0, 0}, 0},
    };
    // No children are needed, because the shape function is asked directly and returns the point.
    ObstaclePathMover* mover = makeMover(Path::Circle, 0);
    for (const Case& c : cases) {
        mover->pathType = c.type;
        mover->curLocalTime = 0.0f;
        mover->activeScale = c.scale;
        float alpha = -1.0f;
        const Vec2 p = mover->shapePosition(c.u, c.alpha >= 0.0f ? &alpha : nullptr);
        EXPECT_NEAR(p.x, c.pos.x, 1e-3f) << static_cast<int>(c.type) << " at " << c.u;
        EXPECT_NEAR(p.y, c.pos.y, 1e-3f) << static_cast<int>(c.type) << " at " << c.u;
        if (c.alpha >= 0.0f) {
            EXPECT_NEAR(alpha, c.alpha, 1e-3f) << static_cast<int>(c.type) << " at " << c.u;
        }
    }
}

// A segment of length 2 tilted by 60 degrees spans 2 * cos 60 = 1 unit, so three of them span 3,
// the width from -1.5 to 1.5. The sign flips from child to child, which makes the zigzag.
TEST_F(PathMoverTest, AccordionTiltsItsChildrenAlternately) {
    ObstaclePathMover* mover = makeMover(Path::Accordian, 3);
    mover->segmentSize = 2.0f;
    mover->activeScale = {1.5f, 0.0f};
    mover->curLocalTime = 0.0f;
    mover->applyUpdate();
    const float expected[] = {60.0f, -60.0f, 60.0f};
    for (size_t i = 0; i < 3; ++i) {
        float z = mover->children[i]->localEulerAngles().z;
        // Euler angles can be reported in 0 to 360, where a tilt of -60 reads 300; 300 - 360
        // brings it back to the signed value.
        z = z > 180.0f ? z - 360.0f : z;
        EXPECT_NEAR(z, expected[i], 1e-2f) << i;
    }
}

TEST_F(PathMoverTest, OutOfRangeAdvancesButMovesNothingAndStillChildrenLoseTrails) {
    LevelItem* item = makeItem();
    engine::GameObject* go = child(item, "path");
    engine::GameObject* kid = child(go, "kid");
    auto* trail = kid->addComponent<engine::TrailRenderer>();
    auto* mover = animOn<ObstaclePathMover>(go, 1.0f);
    mover->pathType = Path::Circle;
    // One step lets the item start driving the animation before the range is switched off.
    steps(1);
    mover->setOutOfRange();
    const Vec3 before = kid->transform()->localPosition();
    const float c = mover->curLocalTime;
    // The clock has to go on while the mover is out of range, so that the children are at the
    // right phase when it comes back; just the placing of the children is skipped.
    mover->updatePath();
    EXPECT_NE(mover->curLocalTime, c);
    EXPECT_EQ(kid->transform()->localPosition().x, before.x);

    mover->setInRange();
    mover->setSpeed(0.0f);
    // This first update puts the child where the path wants it after the change of range and
    // speed. The second then finds it unmoved, which is the condition for clearing the point added
    // in between.
    mover->applyUpdate();
    trail->addPosition({0, 0, 0});
    mover->applyUpdate();
    EXPECT_EQ(trail->positionCount(), 0) << "a child that stands still loses its trail";
}

// A larger maximum scale is not enough to start the radius cycle: with no cycle range set its time
// stays 0. The range {2, 2} has equal ends, so the time taken from it can be checked exactly.
TEST_F(PathMoverTest, RadiusCycleBreathesOnlyWhenGivenATime) {
    ObstaclePathMover* mover = makeMover(Path::Circle, 1);
    mover->moveScale = {1, 1};
    mover->moveScaleMax = {3, 3};
    mover->updateCycleTime();
    EXPECT_FLOAT_EQ(mover->radiusCycleTime, 0.0f);
    mover->radiusCycleEasy = {2, 2};
    mover->updateCycleTime();
    EXPECT_FLOAT_EQ(mover->radiusCycleTime, 2.0f);
}

class PathDriverTest : public PathMoverTest {
protected:
    // Creates a new driver at each call; a test that calls it twice gets two rivals for the
    // singleton.
    ClassicPathManager* driver() {
        return engine::GameObject::create("paths")->addComponent<ClassicPathManager>();
    }
};

// A rate of 60 gives 16.67 ms, rounded to 17 ms, and 40 gives exactly 25 ms. A rate of 0 has no
// frame time, so it must not reach the division.
TEST_F(PathDriverTest, ResponseTimeRoundsTheFrameTimeToWholeMilliseconds) {
    ClassicPathManager* d = driver();
    EXPECT_FLOAT_EQ(d->responseTime, 0.033f);
    d->UpdateResponseTime(60);
    EXPECT_FLOAT_EQ(d->responseTime, 0.017f);
    d->UpdateResponseTime(40);
    EXPECT_FLOAT_EQ(d->responseTime, 0.025f);
    d->UpdateResponseTime(0);
    EXPECT_FLOAT_EQ(d->responseTime, 0.025f) << "a rate of 0 keeps the last response time";
    EXPECT_TRUE(std::isfinite(d->responseTime));
}

// The global defaults are set to values unlike the driver's own before the driver starts, so a
// driver that wrote its settings globally would show up here.
TEST_F(PathDriverTest, ItsOwnTweenSettingsLeaveEveryoneElsesDefaults) {
    engine::TweenParams defaults;
    defaults.ease = engine::Ease::Linear;
    defaults.delay = 0.5f;
    engine::Tween::init(defaults);
    ClassicPathManager* d = driver();
    EXPECT_EQ(engine::Tween::defaults().ease, engine::Ease::Linear);
    EXPECT_FLOAT_EQ(engine::Tween::defaults().delay, 0.5f);
    EXPECT_EQ(d->GetParams().update, engine::TweenUpdate::Manual);
    // The defaults are global and would otherwise carry the linear ease and the half second delay
    // into later tests.
    engine::Tween::init();
}

// Two manual tweens of ten seconds run side by side, and one of them carries the driver's
// parameters. The driver runs while its count of registered paths is above 0 after the game has
// started, and whatever stops it must finish its own tweens without touching other manual ones.
TEST_F(PathDriverTest, RunsWhilePathsAreRegisteredAndEndsOnlyItsOwnTweens) {
    ClassicPathManager* d = driver();
    frames(1);
    float own = 0.0f, other = 0.0f;
    bool ownDone = false;
    engine::Tween::fromTo<float>([&own](float v) { own = v; }, 0.0f, 1.0f, 10.0f)
        .setAs(d->GetParams())
        .onComplete([&ownDone] { ownDone = true; });
    // This one shares the manual update mode but not the driver's parameters, so the mode alone
    // must not mark a tween as the driver's.
    engine::Tween theirs = engine::Tween::fromTo<float>([&other](float v) { other = v; }, 0.0f, 1.0f, 10.0f)
                               .setUpdate(engine::TweenUpdate::Manual);

    GameplayEvents::OnGameStart.raise();
    EXPECT_FALSE(d->isManualUpdating) << "nothing registered yet";
    d->IncrementPathObstacleCount();
    d->IncrementPathObstacleCount();
    // The count is now 1 + 1 - 1 = 1, so one path leaving does not stop the driver while another
    // remains.
    d->DecrementPathObstacleCount();
    EXPECT_TRUE(d->isManualUpdating);
    // Six frames are 0.1 s, about three response times of 0.033 s, which is enough for the driver
    // to have advanced its tween.
    frames(6);
    EXPECT_GT(own, 0.0f) << "advanced by the driver";
    EXPECT_NEAR(d->exposedResponseTime, 0.033f, 1e-6f);

    // The count falls to 0. Stopping completes the tween instead of freezing it, so the value
    // jumps to its end although barely a tenth of a second of the ten has passed.
    d->DecrementPathObstacleCount();
    EXPECT_FALSE(d->isManualUpdating);
    EXPECT_TRUE(ownDone) << "its own tween is completed";
    EXPECT_FLOAT_EQ(own, 1.0f);
    EXPECT_TRUE(theirs.isActive()) << "another's tween is left alone";
    EXPECT_LT(other, 1.0f);

    d->IncrementPathObstacleCount();
    // The end of the level stops the driver even though one path is still registered.
    GameplayEvents::OnLevelEnd.raise();
    EXPECT_FALSE(d->isManualUpdating);
    EXPECT_TRUE(theirs.isActive());
}

TEST_F(PathDriverTest, ASecondDriverRemovesItself) {
    ClassicPathManager* first = driver();
    driver();
    frames(1);
    // The newcomer must not take over the singleton: after a frame with both created it still
    // points to the first.
    EXPECT_EQ(ClassicPathManager::Singleton.get(), first);
}

class MoverTest : public PathMoverTest {};

// Turned by 90 degrees, the object's own up direction points to world -x. Speed 3 times the factor
// 2 over 60 steps of 1/60 s is 6 units, hence x = -6. The frame before the loop adds nothing to
// that: the distance comes from the manual updates.
TEST_F(MoverTest, MoverGoesAlongItsLaunchedDirectionAndStopsWhilePaused) {
    engine::GameObject* go = engine::GameObject::create("bullet");
    go->transform()->setEulerAngles({0, 0, 90});
    auto* mover = go->addComponent<ObstacleMover>();
    mover->moveDir = {0, 1, 0};
    mover->moveSpeed = 3.0f;
    mover->launch();
    mover->setSpeed(2.0f);
    frames(1);
    for (int i = 0; i < 60; ++i)
        mover->performManualUpdate();
    EXPECT_NEAR(go->transform()->position().x, -6.0f, 1e-3f);
    EXPECT_NEAR(go->transform()->position().y, 0.0f, 1e-3f);
    // With the level channel paused a manual update has no time to spend, so the position must
    // stay as it was.
    TimeModel::Instance().pause(TimeModel::Channel::Level);
    mover->performManualUpdate();
    EXPECT_NEAR(go->transform()->position().x, -6.0f, 1e-3f);
}

// The follower and the target start at different places, neither at the origin, so each outcome
// can be told from the others: (3, 4) is the start, y = 1 + 2 = 3 is following with the offset,
// and (5, 1) is the snap onto the target.
TEST_F(MoverTest, FollowerResetsToWhereItWasCreated) {
    engine::GameObject* target = engine::GameObject::create("target");
    target->transform()->setPosition({5, 1, 4});
    engine::GameObject* go = engine::GameObject::create("follower");
    go->transform()->setPosition({3, 4, 0});
    auto* follow = go->addComponent<ObstacleTargetFollow>();
    follow->targetObject = target;
    follow->moveType = ObstacleTargetFollow::MoveType::Exact;
    follow->trackingOffset = {0, 2, 0};
    frames(1);
    follow->performManualUpdate();
    EXPECT_NEAR(go->transform()->position().y, 3.0f, 1e-5f) << "two above the target";
    EXPECT_FLOAT_EQ(go->transform()->position().z, 0.0f) << "keeps its own z";

    follow->reset();
    EXPECT_NEAR(go->transform()->position().x, 3.0f, 1e-5f) << "where it was created, not the origin";
    EXPECT_NEAR(go->transform()->position().y, 4.0f, 1e-5f);

    follow->resetToTargetPos = true;
    // With chasing off, the ordinary follow cannot move the object, so arriving at the target can
    // come from the reset alone.
    follow->setChasing(false);
    follow->reset();
    follow->performManualUpdate();
    EXPECT_NEAR(go->transform()->position().x, 5.0f, 1e-5f) << "snapped onto the target, without the offset";
    EXPECT_NEAR(go->transform()->position().y, 1.0f, 1e-5f);
    follow->performManualUpdate();
    EXPECT_NEAR(go->transform()->position().y, 1.0f, 1e-5f) << "not chasing: it stays";
}

// A step covers 5 / 60 = 0.0833 units, so 10 units take 120 steps. The remaining ten updates let
// the follower step back and forth around the target, which is why the tolerance is one step.
TEST_F(MoverTest, LinearFollowerArrivesThenJittersWithinAStep) {
    engine::GameObject* target = engine::GameObject::create("target");
    target->transform()->setPosition({10, 0, 0});
    auto* follow = engine::GameObject::create("follower")->addComponent<ObstacleTargetFollow>();
    follow->targetObject = target;
    follow->moveType = ObstacleTargetFollow::MoveType::Linear;
    follow->moveSpeed = 5.0f;
    frames(1);
    for (int i = 0; i < 130; ++i)
        follow->performManualUpdate();
    EXPECT_NEAR(follow->transform()->position().x, 10.0f, 5.0f / 60.0f + 1e-4f);
}

// Drift ignores the target's height and sinks at a fixed rate, 2 units over these 60 steps. Smooth
// damping, with the z lock off, moves in depth as well, but towards 0 and not towards the target's
// 5; it starts at 3 so that this approach is visible.
TEST_F(MoverTest, DriftMovesDownAndSmoothDampFollowsInThePlane) {
    engine::GameObject* target = engine::GameObject::create("target");
    target->transform()->setPosition({0, 0, 5});
    auto* drift = engine::GameObject::create("drift")->addComponent<ObstacleTargetFollow>();
    drift->targetObject = target;
    drift->moveType = ObstacleTargetFollow::MoveType::Drift;
    drift->autoFacing = true;
    frames(1);
    for (int i = 0; i < 60; ++i)
        drift->performManualUpdate();
    EXPECT_NEAR(drift->transform()->position().y, -2.0f, 1e-3f) << "two units a second downward";
    EXPECT_NEAR(drift->transform()->localEulerAngles().z, 0.0f, 1e-3f) << "side steps too small to tilt";

    auto* damp = engine::GameObject::create("damp")->addComponent<ObstacleTargetFollow>();
    damp->targetObject = target;
    damp->moveType = ObstacleTargetFollow::MoveType::SmoothDamp;
    damp->lockZPosition = false;
    damp->transform()->setPosition({0, 0, 3});
    for (int i = 0; i < 600; ++i)
        damp->performManualUpdate();
    EXPECT_NEAR(damp->transform()->position().z, 0.0f, 1e-2f) << "the target's z is replaced by 0";
}

TEST_F(MoverTest, RandomisersFollowTheirDraws) {
    ScriptedRandom random;
    engine::GameObject* go = engine::GameObject::create("paper");
    go->addComponent<engine::SpriteRenderer>();
    auto* paper = go->addComponent<ObstaclePaperRandomizer>();
    const auto a = sprite(), b = sprite(), c = sprite(), sa = sprite(), sb = sprite();
    paper->sprites = {a, b, c};
    paper->shadows = {sa, sb};
    paper->posRange = {1, 0, 0};
    paper->scaleMin = 0.8f;
    paper->scaleMax = 1.2f;
    // The sprite pick, then five jitter draws.
    random.push({0.9f, 0.75f, 0.5f, 0.5f, 0.5f, 0.5f});
    frames(1);
    EXPECT_EQ(paper->selectedSprite, c);
    EXPECT_EQ(paper->selectedShadow, c) << "no third shadow: the sprite itself";
    EXPECT_NEAR(go->transform()->localPosition().x, 0.5f, 1e-3f);
    EXPECT_NEAR(go->transform()->localScale().x, 1.0f, 1e-3f);
    // An empty queue proves that exactly six draws were made; one more or less would shift the
    // results of whatever draws next.
    EXPECT_EQ(random.left(), 0u);

    engine::GameObject* row = engine::GameObject::create("row");
    // Kept inactive while its fields are filled in, so that it starts with the complete list and
    // settings when it is activated.
    row->setActive(false);
    engine::GameObject* first = child(row, "first");
    child(row, "second");
    auto* positions = row->addComponent<PositionRandomizer>();
    positions->targets.emplace_back(first->transform());
    positions->autoAddChildren = true;
    positions->posRange = {1, 0, 0};
    // Four draws for each of the two targets. The leading 0 puts the first child at the low end of
    // its range, x = -1.
    random.push({0.0f, 0.5f, 0.5f, 0.5f, 1.0f, 0.5f, 0.5f, 0.5f});
    row->setActive(true);
    frames(1);
    ASSERT_EQ(positions->targets.size(), 2u) << "a listed child is jittered once";
    EXPECT_NEAR(first->transform()->localPosition().x, -1.0f, 1e-3f);
}

TEST_F(MoverTest, LightSourcesAndShadowModels) {
    auto* light = engine::GameObject::create("light")->addComponent<SpriteLightSource>();
    // Off and on again must register the light once, without a duplicate entry, and switching it
    // off must take it out of the shared list.
    light->setEnabled(false);
    light->setEnabled(true);
    EXPECT_EQ(SpriteLightSource::spriteLightSources.size(), 1u);
    light->setEnabled(false);
    EXPECT_TRUE(SpriteLightSource::spriteLightSources.empty());

    engine::GameObject::create("model1")->addComponent<ObstacleShadowModel>();
    // The model created later becomes the shared instance. The shadow takes its offset from there:
    // x = 4 + 1 = 5.
    auto* second = engine::GameObject::create("model2")->addComponent<ObstacleShadowModel>();
    second->shadowOffsetLarge = {1, 2, 3};
    engine::GameObject* part = engine::GameObject::create("part");
    part->transform()->setPosition({4, 4, 0});
    engine::GameObject* shadow = child(part, "shadow");
    shadow->addComponent<engine::SpriteRenderer>();
    auto* mover = shadow->addComponent<ObstacleShadowMover>();
    frames(2);
    EXPECT_EQ(ObstacleShadowModel::Instance.get(), second);
    EXPECT_NEAR(mover->transform()->position().x, 5.0f, 1e-4f);
    EXPECT_NEAR(mover->transform()->position().z, 3.0f, 1e-4f) << "the depth is absolute";
}

} // namespace
} // namespace obstacletest
