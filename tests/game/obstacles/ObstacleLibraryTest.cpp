/*
 * Instantiates the obstacle templates and the gallery scene and checks the running result rather
 * than the data. The first test builds six named templates in turn, lets frames pass so that items
 * and parts have linked up, then walks from the item to its coloured parts and their outlines. The
 * second loads the whole gallery and measures a turn. In both, a log capture opened before any
 * loading turns an error logged on the way into a failure.
 */
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/physics/PolygonCollider2D.h"
#include "game/obstacles/ObstacleFixture.h"

namespace obstacletest {
namespace {

class ObstacleLibraryTest : public ObstacleTest {};

// Every obstacle of the library is a level item of coloured parts in the four play colours, each with
// a trigger outline taken from its sprite, and at least one animation that its item drives.
TEST_F(ObstacleLibraryTest, EveryObstacleIsALevelItemOfColouredAnimatedParts) {
    engine::LogCapture log;
    for (const char* name : {"ring-4", "cross", "horizontal-bars", "square", "color-bar", "starburst"}) {
        SCOPED_TRACE(name);
        engine::GameObject* obstacle = engine::Templates::instantiate(std::string("obstacles/") + name);
        ASSERT_NE(obstacle, nullptr);
        auto* item = obstacle->getComponent<LevelItem>();
        ASSERT_NE(item, nullptr);
        // The item takes up its animations from its first frame on, so the speed controls are read
        // after two steps.
        steps(2);
        EXPECT_FALSE(item->speedControls.empty());
        auto parts = obstacle->getComponentsInChildren<ColorObstacle>();
        EXPECT_GE(parts.size(), 1u);
        for (ColorObstacle* part : parts) {
            EXPECT_GE(static_cast<int>(part->colorType), 1);
            EXPECT_LE(static_cast<int>(part->colorType), 4);
            auto* outline = dynamic_cast<engine::PolygonCollider2D*>(part->localCollider.get());
            ASSERT_NE(outline, nullptr);
            EXPECT_TRUE(outline->isTrigger());
            EXPECT_GT(outline->pieceCount(), 0);
            EXPECT_EQ(part->itemParent.get(), item);
        }
        // Destroyed at once, so the next template starts without this one in the scene.
        engine::destroyImmediate(obstacle);
    }
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 0);
}

TEST_F(ObstacleLibraryTest, TheGalleryLoadsAndItsObstaclesTurn) {
    engine::LogCapture log;
    engine::SceneManager::loadScene("obstacle-gallery");
    steps(2);
    auto* cross = engine::GameObject::find("cross/rotor");
    ASSERT_NE(cross, nullptr);
    const engine::Quat before = cross->transform()->localRotation();
    steps(30);
    // Thirty steps are half a second; a rotor that stands still would measure 0 degrees.
    EXPECT_GT(engine::Quat::angle(before, cross->transform()->localRotation()), 1.0f);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
}

} // namespace
} // namespace obstacletest
