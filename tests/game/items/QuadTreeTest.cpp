/*
 * Checks the quad tree alone, then the managers that use it to keep colliders enabled near the
 * ball. The tree tests compare queries with a plain scan and probe splitting, removal and the
 * shared bounds offset. The partition tests wire up managers and a ball, raise OnModeChange to
 * choose whether partitioning runs and then OnGameStart to place the root around the ball, and
 * read the effect after a frame. The offset belongs to the class rather than to one tree, so it is
 * cleared around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "framework/GameplayEvents.h"
#include "items/KNN.h"
#include "items/QuadTree.h"
#include "items/QuadTreeManager.h"
#include "items/SpatialPartitionManager.h"
#include "levels/LevelItem.h"
#include "play/ColorBall.h"
#include "support/EngineTest.h"

namespace {

using engine::GameObject;
using engine::Rect;
using engine::Vec3;
using Kestrune::Data::DTO;
using Kestrune::Optimizations::QuadTree;

class QuadTreeTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A value left by another test would shift the keys of all trees, so it is zeroed here and
        // again in TearDown.
        QuadTree::InjectBoundsOffset({});
    }
    void TearDown() override {
        QuadTree::InjectBoundsOffset({});
        EngineTest::TearDown();
    }
    DTO point(float x, float y) {
        GameObject* go = GameObject::create("p");
        go->transform()->setPosition({x, y, 0});
        return DTO(go, go);
    }
    // Sorted, because a query returns records in the order of the tree's nodes and the scan in
    // order of insertion, and only membership is compared.
    static std::vector<int> ids(const std::vector<DTO>& v) {
        std::vector<int> out;
        for (const DTO& d : v)
            out.push_back(d.gameObject->instanceId());
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(QuadTreeTest, AreaQueriesFindWhatABruteForceScanFinds) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-70.0f, 70.0f);
    // The root reaches 5 units past the range of the coordinates on each side, so no point falls
    // outside. With 4 records to a quadrant, 400 points force it to split.
    QuadTree tree(4, Rect{-75, -75, 150, 150});
    std::vector<DTO> all;
    for (int i = 0; i < 400; ++i) {
        all.push_back(point(coord(rng), coord(rng)));
        tree.Insert(all.back());
    }
    ASSERT_TRUE(tree.hasChildren());
    EXPECT_EQ(tree.count(), 400);
    // Remove a quarter, so the query also sees the tree after removals.
    for (int i = 0; i < 100; ++i)
        tree.Remove(all[static_cast<size_t>(i * 4)]);
    for (int q = 0; q < 50; ++q) {
        // Widths grow from 5 to 54, so small and large areas are both tried, and some stick out
        // past the root's edge.
        const Rect area{coord(rng), coord(rng), 5.0f + static_cast<float>(q), 30.0f};
        std::vector<DTO> expected;
        for (size_t i = 0; i < all.size(); ++i)
            if (i % 4 != 0 && area.contains(QuadTree::Get2DPosition(all[i].gameObject.get())))
                expected.push_back(all[i]);
        auto found = tree.RetrieveObjectsInArea(area);
        // Each area starts inside the root, so a list is due. The empty answer is for an area
        // wholly off the tree, as checked after the loop.
        ASSERT_TRUE(found);
        EXPECT_EQ(ids(*found), ids(expected)) << "query " << q;
    }
    EXPECT_FALSE(tree.RetrieveObjectsInArea(Rect{500, 500, 1, 1})) << "an area off the tree gives nothing";
}

TEST_F(QuadTreeTest, KeysArePlayPlanePositionsLessTheOffsetAndTheTreeKeepsItsShape) {
    QuadTree tree(2, Rect{-50, -50, 100, 100});
    // Same x, different heights: a tree that keyed on depth would not tell these apart.
    DTO low = point(0, -20), high = point(0, 20), other = point(30, 20);
    for (const DTO& d : {low, high, other})
        tree.Insert(d);
    ASSERT_TRUE(tree.hasChildren());
    // Covers y from 15 to 25, which takes in the point at 20 and leaves out the one at -20 with
    // the same x.
    auto found = tree.RetrieveObjectsInArea(Rect{-5, 15, 10, 10});
    ASSERT_TRUE(found);
    EXPECT_EQ(ids(*found), ids({high}));
    // Moving the frame moves the query, not the records: with the ball 20 lower the same area holds
    // the lower point.
    QuadTree::InjectBoundsOffset({0, -40, 0});
    // The key is the position less the offset: -20 - (-40) = 20.
    EXPECT_EQ(QuadTree::Get2DPosition(low.gameObject.get()), (engine::Vec2{0, 20}));
    found = tree.RetrieveObjectsInArea(Rect{-5, 15, 10, 10});
    ASSERT_TRUE(found);
    EXPECT_EQ(ids(*found), ids({low}));
    // The record was filed with a zero offset and its key now reads differently, so removal must
    // not look for it under the new key alone.
    tree.Remove(low);
    EXPECT_EQ(tree.count(), 2) << "removal under an offset still finds the record";
}

TEST_F(QuadTreeTest, ASplitKeepsEntriesThatFitNoChildAndDropsLaterOnesOutsideTheTree) {
    QuadTree tree(1, Rect{0, 0, 10, 10});
    DTO outside = point(50, 50);
    DTO inside = point(2, 2);
    // The root has no children yet and takes the record without regard to its bounds.
    tree.Insert(outside);
    tree.Insert(inside); // splits: `inside` moves down, `outside` fits no child and stays
    ASSERT_TRUE(tree.hasChildren());
    // The entry left at the root is `outside`. A split must not lose a record just because no
    // child has room for its position.
    EXPECT_EQ(tree.storedObjects.size(), 1u);
    tree.Insert(point(60, 60));
    EXPECT_EQ(tree.count(), 2) << "after the split a record outside every child is not stored";
}

TEST_F(QuadTreeTest, NearestNeighboursTieInListOrderAndSkipTheSearchObject) {
    GameObject* ball = GameObject::create("ball");
    DTO self(ball, ball);
    DTO a = point(1, 0), b = point(0, 1), c = point(-3, 0), d = point(0, -1);
    // a, b and d are all at distance 1 and come back in the order listed, while c at distance 3
    // misses the three places. The ball is in the list too and would win at distance 0 if it were
    // not skipped.
    const auto nearest = Kestrune::ML::Clustering::KNN::GetKNearestNeighbors(ball, {c, self, a, b, d}, 3);
    ASSERT_EQ(nearest.size(), 3u);
    EXPECT_EQ(nearest[0].gameObject, a.gameObject);
    EXPECT_EQ(nearest[1].gameObject, b.gameObject);
    EXPECT_EQ(nearest[2].gameObject, d.gameObject);
}

// A scene with the partition: both tree managers, the partition manager and a ball.
class PartitionTest : public QuadTreeTest {
protected:
    void SetUp() override {
        QuadTreeTest::SetUp();
        engine::Time::setFixedDeltaTime(1.0f / 60.0f);
        GameObject* go = GameObject::create("partition");
        // The managers wake together at the end, when the tree list and the mode table are filled
        // in.
        go->setActive(false);
        items = go->addComponent<LevelItemQuadTreeManager>();
        parts = go->addComponent<ColorObstacleQuadTreeManager>();
        // Two at a time, so three parts are enough to see one left out.
        parts->maximumNumberOfDTOsToEnable = 2;
        manager = go->addComponent<SpatialPartitionManager>();
        manager->QuadTreeManagers = {items, parts};
        // The one mode with an entry. Tests that need partitioning raise it, and the test for a
        // missing entry uses another.
        manager->QuadTreeConfig.ModeParamaters = {{AppModel::Mode::ClassicEndless, true, false}};
        go->setActive(true);
        GameObject* b = GameObject::create("ball");
        b->addComponent<engine::Rigidbody2D>()->setGravityScale(0.0f);
        b->addComponent<engine::CircleCollider2D>()->setRadius(0.18f);
        ball = b->addComponent<ColorBall>();
    }
    engine::Collider2D* part(float x, float y) {
        GameObject* go = GameObject::create("part");
        go->transform()->setPosition({x, y, 0});
        auto* box = go->addComponent<engine::BoxCollider2D>();
        box->setIsTrigger(true);
        // Starts off, so that an enabled box is the manager's doing. The record carries the
        // collider because that is what the manager switches.
        box->setEnabled(false);
        DTO dto(go, go);
        dto.localCollider = box;
        // The position has to be set before this, since the tree files the record by it.
        parts->Insert(dto);
        return box;
    }
    void moveBall(float x, float y) { ball->transform()->setPosition({x, y, 0}); }

    LevelItemQuadTreeManager* items = nullptr;
    ColorObstacleQuadTreeManager* parts = nullptr;
    SpatialPartitionManager* manager = nullptr;
    ColorBall* ball = nullptr;
};

TEST_F(PartitionTest, TheWakingManagerLeavesTheFrameRateAlone) {
    EXPECT_NE(engine::Time::targetFrameRate(), 1000);
}

TEST_F(PartitionTest, TheNearestPartsFollowTheBallAlongBothAxesOfPlay) {
    moveBall(0, 100);
    // The mode is raised before the start, because it decides whether the trees work at all.
    GameplayEvents::OnModeChange.raise(AppModel::Mode::ClassicEndless);
    EXPECT_TRUE(manager->isSpatialPartitioningOn);
    GameplayEvents::OnGameStart.raise();
    engine::Collider2D* near1 = part(0, 101);
    engine::Collider2D* near2 = part(0, 103);
    engine::Collider2D* far = part(0, 110);
    // The parts are 1, 3 and 10 above the ball, so with a limit of two the first pair is switched
    // on.
    frames(1);
    EXPECT_TRUE(near1->enabled());
    EXPECT_TRUE(near2->enabled());
    EXPECT_FALSE(far->enabled());
    // The ball climbs: the parts it left are switched off, the ones it reached on.
    moveBall(0, 109);
    // From 109 the distances are 8, 6 and 1, so the middle part stays on while the lowest and the
    // highest change places.
    frames(1);
    EXPECT_FALSE(near1->enabled());
    EXPECT_TRUE(near2->enabled());
    EXPECT_TRUE(far->enabled());
}

TEST_F(PartitionTest, APartThatStaysNearKeepsItsShapeFromStepToStep) {
    moveBall(0, 100);
    GameplayEvents::OnModeChange.raise(AppModel::Mode::ClassicEndless);
    GameplayEvents::OnGameStart.raise();
    engine::Collider2D* near1 = part(0, 101);
    engine::Collider2D* near2 = part(0, 103);
    part(0, 110);
    frames(1);
    ASSERT_TRUE(near1->enabled());
    ASSERT_TRUE(near2->enabled());
    // The same two stay nearest while the ball moves a little: nothing is rebuilt.
    const uint64_t built = engine::physics::PhysicsWorld::get().shapesBuilt();
    // The ball goes from 100 to 100.9. The lower parts stay within 3 of it and the third is at
    // least 9.1 away, so the nearest two do not change. Switching them off and on each step would
    // build their shapes anew and raise the counter.
    for (int i = 0; i < 10; ++i) {
        moveBall(0, 100.0f + 0.1f * static_cast<float>(i));
        frames(1);
    }
    EXPECT_EQ(engine::physics::PhysicsWorld::get().shapesBuilt(), built);
    EXPECT_TRUE(near1->enabled());
    EXPECT_TRUE(near2->enabled());
}

TEST_F(PartitionTest, RecordsFiledBeforeTheFirstStartAreFiledAgainInTheNewTree) {
    moveBall(0, 0);
    GameplayEvents::OnModeChange.raise(AppModel::Mode::ClassicEndless);
    engine::Collider2D* early = part(1, 0);
    EXPECT_EQ(parts->QuadTree->count(), 1);
    moveBall(0, 200); // the first start puts the root around the ball
    GameplayEvents::OnGameStart.raise();
    // Still one record: the start has neither lost it nor filed it twice while making the new
    // root.
    EXPECT_EQ(parts->QuadTree->count(), 1);
    moveBall(0, 0);
    // A count alone could hide a record that queries miss. With the ball back beside it, the part
    // has to be found and enabled.
    frames(1);
    EXPECT_TRUE(early->enabled());
    // Filing the same object again stores nothing; after a removal it is stored again.
    DTO again(early->gameObject(), early->gameObject());
    // A different record for the same object, so it has to be recognised by the object and not by
    // the record.
    parts->Insert(again);
    EXPECT_EQ(parts->QuadTree->count(), 1);
    parts->Remove(again);
    EXPECT_EQ(parts->QuadTree->count(), 0);
    parts->Insert(again);
    EXPECT_EQ(parts->QuadTree->count(), 1);
}

TEST_F(PartitionTest, TheRootGrowsToHoldACourseThatRunsPastIt) {
    GameplayEvents::OnModeChange.raise(AppModel::Mode::ClassicEndless);
    GameplayEvents::OnGameStart.raise();
    parts->maxNumberOfDTOsPerQuadrantUntilSplit = 2;
    // The limit is also handed to the tree that already exists, with its bounds unchanged, so that
    // it splits after a few parts. A split tree is where records outside the children would be
    // dropped.
    parts->QuadTree->InjectDependencies(2, parts->QuadTree->bounds);
    std::vector<engine::Collider2D*> course;
    for (int i = 0; i < 60; ++i)
        course.push_back(part(0, 6.0f * static_cast<float>(i)));
    // The course runs from y = 0 to 354, so the root has to grow while parts are being filed.
    EXPECT_EQ(parts->QuadTree->count(), 60) << "nothing is dropped past the first square";
    moveBall(0, 300);
    frames(1);
    // Part 50 stands at y = 300, level with the ball, and part 10 at 60. The enlarged tree must
    // still answer by distance.
    EXPECT_TRUE(course[50]->enabled());
    EXPECT_FALSE(course[10]->enabled());
}

TEST_F(PartitionTest, AModeWithoutAnEntryIdlesTheTrees) {
    GameplayEvents::OnModeChange.raise(AppModel::Mode::LavaEndless);
    EXPECT_FALSE(manager->isSpatialPartitioningOn);
    // A mode missing from the table gets default parameters that carry the requested mode, rather
    // than those of the last mode found.
    EXPECT_TRUE(manager->ModeParamaters.bDefaultToOriginalSettings);
    EXPECT_EQ(manager->ModeParamaters.Mode, AppModel::Mode::LavaEndless);
    GameplayEvents::OnGameStart.raise();
    engine::Collider2D* p = part(0, 0);
    // The start was raised and the part is filed, yet it stays off because the trees are idle.
    frames(1);
    EXPECT_FALSE(p->enabled());
}

TEST_F(PartitionTest, ADestroyedTreeManagerCanBeReplaced) {
    // Takes effect at once, so the place for this tree type is free when the next line asks for
    // it. The fixture's `parts` pointer must not be used after this.
    engine::destroyImmediate(parts);
    EXPECT_EQ(SpatialPartitionManager::treeOf(QuadTreeType::ColorObstacle), nullptr);
    auto* next = GameObject::create("next")->addComponent<ColorObstacleQuadTreeManager>();
    EXPECT_TRUE(next->QuadTree) << "the new manager is not turned away";
    EXPECT_EQ(SpatialPartitionManager::treeOf(QuadTreeType::ColorObstacle), next);
    // A second live one of the same type still gives way.
    engine::Ref<ColorObstacleQuadTreeManager> dup =
        GameObject::create("dup")->addComponent<ColorObstacleQuadTreeManager>();
    // `dup` is a Ref, which reads as empty once its object is gone, and the frame lets the removal
    // of the second manager go through.
    frames(1);
    EXPECT_FALSE(dup);
}

TEST_F(PartitionTest, ALevelItemTellsTheTreeAndIsToldVisibleWhileNearTheBall) {
    GameplayEvents::OnModeChange.raise(AppModel::Mode::ClassicEndless);
    GameplayEvents::OnGameStart.raise();
    auto* near = GameObject::create("near")->addComponent<LevelItem>();
    auto* far = GameObject::create("far")->addComponent<LevelItem>();
    far->transform()->setPosition({0, 40, 0});
    // Both items get frames to make themselves known to the tree. `far` was moved before the first
    // of them, so it is 40 away when the ball's surroundings are looked up.
    frames(3);
    EXPECT_TRUE(near->switcher);
    EXPECT_FALSE(far->switcher);
    moveBall(0, 40);
    // The ball is now at the far item, so both flags have to turn over within one frame.
    frames(1);
    EXPECT_FALSE(near->switcher);
    EXPECT_TRUE(far->switcher);
}

} // namespace
