/*
 * Loads two editor scenes by name and drives their controllers through click handlers and panel
 * methods, then reads back the spawned children, texts and settings. The optimiser tests share a
 * fixture that looks up the testing manager, the upgrade panel and its upgrader after the scene
 * has loaded. Steps inside a test build on the state left by earlier ones, such as the current
 * index or the number of copies, so they cannot be reordered freely. Frames are run between steps
 * where the scene needs time to act on a change.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "items/Obstacle.h"
#include "items/ObstacleController.h"
#include "levels/ObstacleCatalog.h"
#include "support/EngineTest.h"
#include "tools/editor/ObstacleDebugController.h"
#include "tools/editor/ObstacleTestingManager.h"
#include "tools/editor/ObstacleUpgradeController.h"
#include "tools/editor/ObstacleUpgrader.h"

namespace {

using engine::GameObject;

// The obstacle optimisation scene as a developer opens it.
class ObstacleOptimizerSceneTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::SceneManager::loadScene("obstacle-optimizer");
        frames(2);
        manager = engine::findObjectOfType<ObstacleTestingManager>();
        panel = ObstacleUpgradeController::Singleton.get();
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(panel, nullptr);
        // Read through panel, so the null check above must come first. A failed ASSERT in SetUp
        // makes GoogleTest skip the test body, which lets the tests use these three pointers
        // without checking them again.
        upgrader = panel->obstacleUpgrader.get();
        ASSERT_NE(upgrader, nullptr);
    }
    int copies(const engine::Ref<engine::Transform>& parent) const { return parent->childCount(); }
    ObstacleTestingManager* manager = nullptr;
    ObstacleUpgradeController* panel = nullptr;
    ObstacleUpgrader* upgrader = nullptr;
};

TEST_F(ObstacleOptimizerSceneTest, TheComparisonViewSpawnsBothFormsAndWrapsItsLists) {
    // Two registries are needed because the last step moves left from registry 0 and has to land
    // on a different one.
    ASSERT_GE(manager->Catalog.size(), 2u);
    EXPECT_EQ(copies(manager->NewObstaclesParent), 1) << "one copy when the view starts";
    EXPECT_EQ(copies(manager->OriginalObstaclesParent), 1);
    // The counts are read before a frame runs: the copy from the start must already be gone from
    // the parent, or there would be 31 children.
    manager->ObstacleCountButtonClick(30, manager->ThirtyObstacleButton.get());
    EXPECT_EQ(copies(manager->NewObstaclesParent), 30);
    EXPECT_EQ(copies(manager->OriginalObstaclesParent), 30);
    frames(1);
    manager->ObstacleCountButtonClick(60, manager->SixtyObstacleButton.get());
    frames(1);
    // Kept as a witness of identity. The child count is 60 with or without a respawn, so the count
    // alone could not show that the second click did nothing.
    GameObject* first = manager->NewObstaclesParent->children().front()->gameObject();
    manager->ObstacleCountButtonClick(60, manager->SixtyObstacleButton.get());
    EXPECT_EQ(copies(manager->NewObstaclesParent), 60);
    EXPECT_EQ(manager->NewObstaclesParent->children().front()->gameObject(), first)
        << "choosing the same count again respawns nothing";

    // The index counts from zero and the text from one. With n = 5, left from index 0 gives index
    // 4 and the text "5/5", and right from there goes back to index 0.
    const int n = static_cast<int>(manager->Catalog[0].Registry.size());
    manager->ObstacleCountButtonClick(1, manager->OneObstacleButton.get());
    manager->LeftButtonClick();
    EXPECT_EQ(manager->currentObstacleIndex, n - 1) << "left from the first is the last";
    EXPECT_EQ(manager->ObstacleIndexText->text, std::to_string(n) + "/" + std::to_string(n));
    manager->RightButtonClick();
    EXPECT_EQ(manager->currentObstacleIndex, 0);
    manager->LeftRegistryButtonClick();
    EXPECT_EQ(manager->currentRegistryIndex, static_cast<int>(manager->Catalog.size()) - 1);
    EXPECT_EQ(copies(manager->NewObstaclesParent), 1);
    EXPECT_EQ(copies(manager->OriginalObstaclesParent), 0) << "an entry without its unconverted form";
}

TEST_F(ObstacleOptimizerSceneTest, ARegistryIsGeneratedFromTheObstaclesThatHoldNoAnchorYet) {
    // Ten unconverted gravity obstacles and two converted classic ones.
    auto* catalog = GameObject::create("Catalogue")->addComponent<ObstacleCatalog>();
    // The loop below reads entries 0 to 9 without a bounds check, so the gravity template must
    // hold at least ten obstacles.
    const auto* gravity = engine::Templates::get("catalogs/gravity")->getComponent<ObstacleCatalog>();
    for (size_t i = 0; i < 10; ++i)
        catalog->obstacles.push_back(gravity->obstacles[i]);
    for (const char* name : {"obstacles/ring-4", "obstacles/square"})
        catalog->obstacles.push_back({name, engine::Templates::get(name), 0});
    panel->catalogToGenerate = catalog;
    // Taken before generating, because the new registry is appended; a growth of one is what makes
    // back() below the generated one.
    const size_t before = manager->Catalog.size();
    engine::LogCapture log;
    EXPECT_EQ(panel->GenerateNewRegistry(), 10);
    auto logged = [&log](const std::string& line) {
        return std::count_if(log.entries().begin(), log.entries().end(),
                             [&line](const engine::LogEntry& e) { return e.message == line; });
    };
    // Whole messages are compared. The expected size counts all 10 + 2 entries offered, the actual
    // size the 10 left once the two converted ones are skipped.
    EXPECT_EQ(logged("Expected Size: 12"), 1);
    EXPECT_EQ(logged("Actual Size: 10"), 1);
    ASSERT_EQ(manager->Catalog.size(), before + 1);
    EXPECT_EQ(manager->Catalog.back().Registry.size(), 10u);
    EXPECT_EQ(panel->CatalogSpawnParent->childCount(), 10);
}

TEST_F(ObstacleOptimizerSceneTest, TheSettingsPanelShowsTheDefaultsAndTestingReplacesOnlyTheShownCopy) {
    panel->GenerateNewRegistry();
    panel->DefferedUpgrade();
    panel->ShowObstacles();
    frames(1);
    const int n = panel->CatalogSpawnParent->childCount();
    // Index 4 is the copy under test, and more than five copies guarantee a neighbour on both
    // sides of it.
    ASSERT_GT(n, 5);

    // Saving takes no index and works on currentSpawnIndex, so it has to match the index whose
    // settings fill the panel.
    panel->currentSpawnIndex = 4;
    panel->SetConfigPanelData(4);
    EXPECT_EQ(panel->groupingTypeDropDown->value(), static_cast<int>(GroupingType::EuclideanGrouping));
    EXPECT_EQ(panel->euclideanThresholdInput->text(), "1");
    EXPECT_EQ(panel->maxCollidersInput->text(), "3");

    panel->maxCollidersInput->setText("x");
    EXPECT_FALSE(panel->SaveObstacleConfigForCurrentIndex());
    EXPECT_FALSE(upgrader->IsThereAConfigForObstacle(4)) << "a number that does not read stores nothing";
    // One differs from the default of three, so the anchors checked further down reveal which
    // settings the conversion used.
    panel->maxCollidersInput->setText("1");
    panel->groupingTypeDropDown->setValue(static_cast<int>(GroupingType::NoGrouping));
    ASSERT_TRUE(panel->SaveObstacleConfigForCurrentIndex());

    // Instance ids, not addresses: the copy made again may take the freed copy's memory.
    std::vector<int> before;
    for (engine::Transform* t : panel->CatalogSpawnParent->children())
        before.push_back(t->gameObject()->instanceId());
    panel->TestObstacleConfig();
    frames(1);
    // The count is unchanged and the new copy is looked up at index 4, so it must take over the
    // sibling position of the one it replaces.
    ASSERT_EQ(panel->CatalogSpawnParent->childCount(), n);
    GameObject* tested = panel->CatalogSpawnParent->children()[4]->gameObject();
    for (int i = 0; i < n; ++i) {
        if (i != 4) {
            EXPECT_EQ(
                panel->CatalogSpawnParent->children()[static_cast<size_t>(i)]->gameObject()->instanceId(),
                before[static_cast<size_t>(i)]);
        }
    }
    EXPECT_NE(tested->instanceId(), before[4]) << "the shown copy was made again";
    EXPECT_FALSE(tested->activeSelf()) << "shown only after five frames";
    // The copy is still inactive here, so the search passes true to take in inactive objects.
    for (KClosestObstacle* anchor : tested->getComponentsInChildren<KClosestObstacle>(true))
        EXPECT_EQ(anchor->collidersToEnable, 1) << "converted with its own settings";
    frames(5);
    EXPECT_TRUE(tested->activeSelf());
    EXPECT_EQ(panel->CatalogSpawnParent->children()[4]->gameObject(), tested);
    EXPECT_NEAR(tested->transform()->position().y, 0.0f, 1e-5f);

    panel->ResetObstacleConfig();
    EXPECT_EQ(panel->maxCollidersInput->text(), "3") << "back to the defaults";
}

// The proximity debug scene: a ball dropping through converted obstacles.
using ObstacleDebugSceneTest = testsupport::EngineTest;

TEST_F(ObstacleDebugSceneTest, TheMarkersFollowTheCollidersTheCullingSwitchedOn) {
    engine::SceneManager::loadScene("obstacle-debug");
    frames(2);
    auto* ui = engine::findObjectOfType<ObstacleDebugSceneUI>();
    ObstacleDebugController* debug = ObstacleDebugController::Singleton.get();
    ObstacleController* proximity = ObstacleController::Singleton.get();
    ASSERT_TRUE(ui && debug && proximity);
    EXPECT_EQ(ui->speedTestButtonText->text, "Off");
    EXPECT_TRUE(proximity->Registry->deactivateRoutineOverride) << "far groups stay shown";
    ASSERT_EQ(debug->closestColliders.size(), 15u);

    ui->DebugButtonClick();
    ASSERT_TRUE(debug->GetDebugMode());
    // Gives the ball time to fall and the proximity controller time to choose a closest obstacle,
    // which the markers then follow.
    frames(30);
    Obstacle* shown = debug->closestObstacleRef.get();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown, proximity->closestObstacle.get());
    const int on = shown->collidersToEnable;
    ASSERT_GT(on, 0);
    for (size_t i = 0; i < debug->closestColliders.size(); ++i) {
        GameObject* marker = debug->closestColliders[i].get();
        // The index is compared with on first, so the obstacle's collider list is read only below
        // that count. With on = 3, markers 0 to 2 must show if their slot is filled, and 3 to 14
        // must be hidden.
        if (static_cast<int>(i) < on && shown->closestColliders[i]) {
            EXPECT_TRUE(marker->activeSelf()) << i;
            // Depth is left out of the comparison. A squared distance of 1e-6 allows an offset of
            // 0.001 units.
            const auto d = marker->transform()->position() - shown->closestColliders[i]->position();
            EXPECT_NEAR(d.x * d.x + d.y * d.y, 0.0f, 1e-6f) << "marker " << i << " sits on its collider";
        } else {
            EXPECT_FALSE(marker->activeSelf()) << i;
        }
    }
    // The same handler toggles the mode, so this second click turns it off; the frame lets the
    // controller react.
    ui->DebugButtonClick();
    frames(1);
    EXPECT_FALSE(debug->closestObstacle->activeSelf()) << "switching off hides every marker";
}

} // namespace
