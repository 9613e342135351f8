/*
 * Builds obstacle groups at chosen heights and checks how the controller lists them, hides the far
 * ones and switches on colliders near the ball. Waking a group enters it in the controller's
 * registry, and the first group brings the controller itself into being. Tests then either name
 * the nearest index directly through UpdateClosestParentReference or move the ball and run frames
 * so that the controller finds it. Registry order is the order of creation, which in the tests of
 * hiding and of following the ball is also the order of height, so an index there stands for a
 * height.
 */
#include <string>
#include <vector>

#include "framework/AppModel.h"
#include "game/items/ItemsFixture.h"
#include "items/Obstacle.h"
#include "items/ObstacleController.h"
#include "items/ObstacleParent.h"
#include "items/PlayerBeacon.h"

namespace itemstest {
namespace {

class ObstacleCullingTest : public ItemsTest {
protected:
    // The base set-up has to come first, because it makes the ball on which the beacon asserted
    // here depends.
    void SetUp() override {
        ItemsTest::SetUp();
        AppModel::ActiveMode(AppModel::Mode::Tavora); // a level mode: groups stay registered
        ASSERT_TRUE(PlayerBeacon::Singleton) << "the ball carries the beacon";
    }
    // A group at a height with one obstacle of `colliders` colliders spread along x.
    ObstacleParent* group(float y, int colliders = 3, int enable = 2) {
        GameObject* root = GameObject::create("group" + std::to_string(groups.size()));
        // Kept inactive while it is put together, so that the group wakes once, at the end, with
        // its obstacle list, transforms and colliders already filled in.
        root->setActive(false);
        root->transform()->setPosition({0, y, 0});
        GameObject* anchor = GameObject::create("ObstacleAnchor", root->transform());
        auto* ob = anchor->addComponent<KClosestObstacle>();
        ob->collidersToEnable = enable;
        for (int i = 0; i < colliders; ++i) {
            GameObject* c = GameObject::create("c" + std::to_string(i), root->transform());
            c->transform()->setPosition({static_cast<float>(i), y, 0});
            // Starts disabled, so a collider found enabled later was switched on by the code under
            // test.
            c->addComponent<engine::BoxCollider2D>()->setEnabled(false);
            ob->colliderModel.colliders.emplace_back(c->transform());
        }
        auto* parent = root->addComponent<ObstacleParent>();
        parent->Obstacles = {ob};
        parent->ObstacleTransforms = {anchor->transform()};
        root->setActive(true);
        groups.push_back(parent);
        return parent;
    }
    // Null until a first group has been made, so tests call group() before they dereference it.
    ObstacleController* controller() { return ObstacleController::Singleton.get(); }
    // One flag per group in creation order, read from the root's own active flag.
    std::vector<bool> shown() const {
        std::vector<bool> out;
        for (auto* g : groups)
            out.push_back(g->gameObject()->activeSelf());
        return out;
    }
    // Plain pointers that own nothing. A test that destroys a group also takes it out of here,
    // since shown() dereferences each entry.
    std::vector<ObstacleParent*> groups;
};

TEST_F(ObstacleCullingTest, TheFirstGroupCreatesTheControllerFromItsTemplate) {
    EXPECT_FALSE(controller());
    group(0);
    ASSERT_TRUE(controller());
    EXPECT_EQ(controller()->Registry->ParentCount, 1);
    EXPECT_EQ(controller()->Registry->ObstacleCount, 1);
}

TEST_F(ObstacleCullingTest, RegistryIndicesCloseUpOnRemoval) {
    for (int i = 0; i < 4; ++i)
        group(static_cast<float>(i) * 10);
    ObstacleRegistry& reg = *controller()->Registry;
    // The last of four entries. Removing entry 1 moves that group from place 3 to place 2, and the
    // stored index has to move with it to keep naming the same group.
    controller()->closestParentIndex = 3;
    // Removed at once rather than at the end of a frame, so the registry can be read on the next
    // lines without running one.
    engine::destroyImmediate(groups[1]->gameObject());
    groups.erase(groups.begin() + 1);
    EXPECT_EQ(reg.ParentCount, 3);
    EXPECT_EQ(groups[0]->registryIndex, 0);
    EXPECT_EQ(groups[1]->registryIndex, 1);
    EXPECT_EQ(groups[2]->registryIndex, 2);
    EXPECT_EQ(controller()->closestParentIndex, 2);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(reg.GetParent(i), groups[static_cast<size_t>(i)]);
    // An obstacle disabled and enabled again joins at the end.
    KClosestObstacle* first = groups[0]->gameObject()->getComponentInChildren<KClosestObstacle>();
    first->setEnabled(false);
    first->setEnabled(true);
    // Three groups with one obstacle each are left, so leaving and rejoining puts this one at
    // index 2, behind the other two.
    EXPECT_EQ(first->registryIndex, reg.ObstacleCount - 1);
    EXPECT_EQ(reg.GetObstacle(reg.ObstacleCount - 1), first);
}

TEST_F(ObstacleCullingTest, RemovingTheOnlyEntryRaisesNothingAndAStrangerRemovesNoEntry) {
    group(0);
    ObstacleRegistry& reg = *controller()->Registry;
    int raised = 0;
    // Counts announcements of a changed nearest index. Removing the last group leaves no index to
    // announce, so the count has to stay at 0.
    ObstacleEventPublisher::OnParentIndexChange().add([&raised](int32_t) { ++raised; });
    // A group that woke before any controller existed never registered: disabling it must not take
    // entry 0, which is someone else's.
    ObstacleController* c = controller();
    ObstacleController::Singleton = nullptr;
    ObstacleParent* stranger = group(50);
    ObstacleController::Singleton = c;
    EXPECT_FALSE(stranger->isRegistered());
    engine::destroyImmediate(stranger->gameObject());
    groups.pop_back();
    EXPECT_EQ(reg.ParentCount, 1);
    EXPECT_EQ(reg.GetParent(0), groups[0]);
    engine::destroyImmediate(groups[0]->gameObject());
    EXPECT_EQ(reg.ParentCount, 0);
    EXPECT_EQ(raised, 0);
    // A removal by index from a registry that is already empty has to leave the count alone.
    reg.RemoveObstacleParent(0);
    EXPECT_EQ(reg.ParentCount, 0) << "never below zero";
}

TEST_F(ObstacleCullingTest, FarGroupsAreHiddenOnlyWithFiveOrMore) {
    for (int i = 0; i < 4; ++i)
        group(static_cast<float>(i) * 10);
    // Four groups are below the threshold, so nothing is hidden, although group 3 is three places
    // from the nearest.
    controller()->UpdateClosestParentReference(0);
    EXPECT_EQ(shown(), (std::vector<bool>(4, true)));
    for (int i = 4; i < 8; ++i)
        group(static_cast<float>(i) * 10);
    // With eight groups, those within two places of the nearest stay: 0 to 2 around index 0, then
    // 3 to 7 around index 5.
    controller()->UpdateClosestParentReference(0);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, false, false, false, false, false}));
    controller()->UpdateClosestParentReference(5);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false, true, true, true, true, true}));
    // Switching the routine off freezes the flags rather than showing all groups, so the call for
    // index 0 leaves the picture that index 5 made.
    controller()->Registry->disableDeactivateRoutineForAllModes(true);
    controller()->UpdateClosestParentReference(0);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false, true, true, true, true, true})) << "override";
}

TEST_F(ObstacleCullingTest, EndlessGroupsHiddenByTheWalkKeepTheirPlacesToBeShownAgain) {
    AppModel::ActiveMode(AppModel::Mode::TavoraEndless); // groups register only while enabled
    for (int i = 0; i < 8; ++i)
        group(static_cast<float>(i) * 10);
    controller()->UpdateClosestParentReference(5);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false, true, true, true, true, true}));
    // A hidden group stays listed, in its place, so that nearing it shows it again.
    EXPECT_EQ(controller()->Registry->ParentCount, 8);
    // The window is now 0 to 4. Groups 0 to 2 were inactive and come back, while 5 to 7 go, which
    // works because hiding did not take them off the list.
    controller()->UpdateClosestParentReference(2);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, true, true, false, false, false}));
}

TEST_F(ObstacleCullingTest, TheNearestGroupFollowsTheBallOnePlaceAFrameAndTiesKeepTheCurrent) {
    for (int i = 0; i < 6; ++i)
        group(static_cast<float>(i) * 10);
    controller()->OnGameStart(); // any other mode: vertical, one neighbour a frame
    // Level with group 5, but the index starts at 0 and moves one place a frame: 1 after the first
    // frame, 3 after two more.
    placeBall({0, 50, 0});
    frames(1);
    EXPECT_EQ(controller()->closestParentIndex, 1);
    frames(2);
    EXPECT_EQ(controller()->closestParentIndex, 3);
    placeBall({0, 35, 0}); // exactly between groups 3 and 4
    // Both groups are 5 away. Three frames leave time for the index to drift if an equal distance
    // were enough to move it.
    frames(3);
    EXPECT_EQ(controller()->closestParentIndex, 3);
}

TEST_F(ObstacleCullingTest, TheNearestObstacleSwitchesOnItsNearestCollidersOnly) {
    group(0, 4, 2);
    // The colliders stand at x = 0, 1, 2 and 3, so their distances are 2.2, 1.2, 0.2 and 0.8. With
    // two to enable, the last two are chosen.
    placeBall({2.2f, 0, 0});
    frames(2);
    KClosestObstacle* ob = groups[0]->gameObject()->getComponentInChildren<KClosestObstacle>();
    ASSERT_EQ(controller()->closestObstacle.get(), ob);
    std::vector<bool> on;
    for (const auto& c : ob->colliderModel.colliders2D)
        on.push_back(c->enabled());
    EXPECT_EQ(on, (std::vector<bool>{false, false, true, true}));
}

TEST_F(ObstacleCullingTest, TheModeTableSetsSearchAndHiding) {
    group(0);
    // A mode and what OnGameStart has to set for it: the search type and its offset, whether far
    // groups are hidden, and the registry's own offset.
    struct Case {
        AppModel::Mode mode;
        int type, searchOffset;
        bool hide;
        int offset;
    };
    for (const Case& c :
         {Case{AppModel::Mode::ClassicEndless, 0, 3, true, 3}, Case{AppModel::Mode::Lava, 1, 3, true, 7},
          Case{AppModel::Mode::WorldCupEndless, 4, 1, false, 2},
          Case{AppModel::Mode::Tavora, 0, 1, true, 2}}) {
        // The mode has to be set before OnGameStart, which chooses the settings from it. One
        // controller serves all rows, so each start must overwrite what the row before left.
        AppModel::ActiveMode(c.mode);
        controller()->OnGameStart();
        EXPECT_EQ(controller()->ObstacleSearchType, c.type);
        EXPECT_EQ(controller()->obstacleSearchOffset, c.searchOffset);
        EXPECT_EQ(controller()->Registry->deactivateRoutine, c.hide);
        EXPECT_EQ(controller()->Registry->obstacleOffset, c.offset);
    }
    // Applied on top of the Tavora row, which left type 0 and offset 2. The type becomes 1 and the
    // offset reads 2.
    controller()->EuclideanOverride();
    EXPECT_EQ(controller()->ObstacleSearchType, 1);
    EXPECT_EQ(controller()->Registry->obstacleOffset, 2);
}

} // namespace
} // namespace itemstest
