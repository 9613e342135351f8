/*
 * Instantiates obstacle templates by name, checks that their hierarchies hold the expected
 * component types, then loads a gallery scene and checks its painted grid and a moving dot. Both
 * tests open the log capture before anything loads, so messages from loading and from the physics
 * steps reach the counts at the end.
 */
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "game/obstacles/ObstacleFixture.h"
#include "obstacles/AnimAutoBezierSpline.h"
#include "obstacles/AnimAutoColorCycle.h"
#include "obstacles/AnimAutoImageCycle.h"
#include "obstacles/AnimAutoMove.h"
#include "obstacles/AnimAutoMoveRandom.h"
#include "obstacles/AnimAutoScale.h"
#include "obstacles/ObstacleAnimBezierSpline.h"
#include "obstacles/ObstacleAnimChase.h"
#include "obstacles/ObstacleGrid.h"
#include "obstacles/ObstacleGridCollider.h"
#include "obstacles/ObstacleGridShape.h"
#include "obstacles/ObstaclePathMover.h"
#include "obstacles/ObstacleSpriteRandomizer.h"

namespace obstacletest {
namespace {

class KindsLibraryTest : public ObstacleTest {
protected:
    template <class T> static bool has(engine::GameObject* root) {
        return root->getComponentInChildren<T>(true) != nullptr;
    }
};

// The library's templates of the second set of kinds load cleanly and carry every kind they show.
TEST_F(KindsLibraryTest, EachTemplateLoadsCleanlyWithItsKinds) {
    engine::LogCapture log;
    struct Entry {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. A check that
        // captured a local would no longer convert to this type.
        bool (*check)(engine::GameObject*);
    } entries[] = {
        {"spline-chain",
         [](engine::GameObject* r) { return has<ObstacleAnimBezierSpline>(r) && has<BezierSpline>(r); }},
        {"chaser", [](engine::GameObject* r) { return has<ObstacleAnimChase>(r); }},
        {"path-circle", [](engine::GameObject* r) { return has<ObstaclePathMover>(r); }},
        {"pixel-ring",
         [](engine::GameObject* r) {
             return has<ObstacleGrid>(r) && has<ObstacleGridCollider>(r) && has<ObstacleGridShapeCircle>(r) &&
                    has<ObstacleGridShapeRect>(r) && has<ObstacleGridShapeDot>(r) &&
                    has<ObstacleGridShapeLine>(r) && has<ObstacleGridColorPlane>(r);
         }},
        {"lamp",
         [](engine::GameObject* r) {
             return has<SpriteLightSource>(r) && has<ObstacleSpriteRandomizer>(r) &&
                    has<PositionRandomizer>(r) && has<ObstaclePaperRandomizer>(r);
         }},
        {"auto-motion",
         [](engine::GameObject* r) {
             return has<AnimAutoMove>(r) && has<AnimAutoSpin>(r) && has<AnimAutoMoveScaleSpin>(r) &&
                    has<AnimAutoScale>(r) && has<AnimAutoRotate>(r) && has<AnimAutoMoveCurve>(r) &&
                    has<AnimAutoMoveRandom>(r) && has<AnimAutoMoveRandomRadius>(r) &&
                    has<AnimAutoPathMover>(r) && has<AnimAutoBezierSpline>(r);
         }},
        {"auto-colour",
         [](engine::GameObject* r) {
             return has<AnimAutoColorCycle>(r) && has<AnimAutoColorGradient>(r) && has<AnimAutoPulse>(r) &&
                    has<AnimAutoImageCycle>(r) && has<AnimAutoParticleManager>(r) &&
                    has<AutoAnimObjectSwitcher>(r);
         }},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.name);
        engine::GameObject* obstacle = engine::Templates::instantiate(std::string("obstacles/") + e.name);
        // The check below needs a real object, so a missing template ends the whole test here and
        // the entries after it are not tried.
        ASSERT_NE(obstacle, nullptr);
        EXPECT_TRUE(e.check(obstacle));
        // Running for a while brings out messages that are logged only during updates, not at
        // load.
        steps(30);
        // Each obstacle goes before the next one is made, so the templates are stepped one at a
        // time.
        engine::destroyImmediate(obstacle);
    }
    // Counted once for all the entries, outside the scoped trace, so a failure here does not name
    // the template that logged.
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 0);
}

TEST_F(KindsLibraryTest, TheGalleryPaintsItsPixelRingAndMovesItsPaths) {
    engine::LogCapture log;
    engine::SceneManager::loadScene("obstacle-gallery");
    steps(2);
    auto* grid = engine::GameObject::find("pixel-ring/grid");
    ASSERT_NE(grid, nullptr);
    int painted = 0;
    // Each comparison adds 0 or 1, so the sum is the number of cells with a preset other than
    // None.
    for (auto p : grid->getComponent<ObstacleGrid>()->colorGrid)
        painted += p != ColorModel::Preset::None;
    EXPECT_GT(painted, 50);
    auto* dot = engine::GameObject::find("path-circle/circle/dot 0");
    ASSERT_NE(dot, nullptr);
    const Vec3 before = dot->transform()->localPosition();
    steps(30);
    // This is the straight distance between two moments, not the length of the path, so a dot back
    // at its start after exactly 30 steps would fail.
    EXPECT_GT((dot->transform()->localPosition() - before).magnitude(), 0.1f);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
}

} // namespace
} // namespace obstacletest
