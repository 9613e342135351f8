/*
 * Checks how the vertical multipath delegates chain level items, upward and downward. The tests
 * hand items one at a time to placeNextItem, then read where the item went and where the cursor
 * maxPos stands, since the end of one item is the start of the next. The cursor, the spawn count,
 * the waiting collectibles and the overlap allowance all live in the delegate, so init comes first
 * and the order of placements decides the result. Random draws are scripted, which makes the
 * endless offsets exact.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "framework/AppModel.h"
#include "game/framework/ScriptedRandom.h"
#include "levels/Collectible.h"
#include "levels/LevelItem.h"
#include "levels/LevelLayoutDelegateStackVertMultipath.h"
#include "levels/LevelLayoutModel.h"
#include "modes/defender/LevelItemDefender.h"
#include "support/EngineTest.h"

namespace {

using engine::Vec3;

class MultipathStackTest : public testsupport::EngineTest {
protected:
    // Fills in size, offset and tilt but leaves the transform alone; moving and turning the item
    // is the work of placeNextItem.
    template <class T = LevelItem> T* item(float size, Vec3 startPos = {}, float tilt = 0.0f) {
        auto* it = engine::GameObject::create("item")->addComponent<T>();
        it->size = size;
        it->startPos = startPos;
        it->startAngles = {0.0f, 0.0f, tilt};
        return it;
    }
    Vec3 at(LevelItem* it) const { return it->transform()->position(); }
    // Turning by 90 degrees leaves small rounding errors, so positions are compared with a
    // tolerance.
    static void expectNear(Vec3 got, Vec3 want) {
        EXPECT_NEAR(got.x, want.x, 1e-4f);
        EXPECT_NEAR(got.y, want.y, 1e-4f);
        EXPECT_NEAR(got.z, want.z, 1e-4f);
    }
    // Endless play with a course builder in the scene, as the overlap needs.
    void endlessCourse() {
        AppModel::ActiveMode(AppModel::Mode::DefenderEndless);
        engine::GameObject::create("layout")->addComponent<LevelLayoutModel>();
    }
};

// A tilted item turns the rest of the chain: the next item starts at its far end.
TEST_F(MultipathStackTest, UpwardChainFollowsEachItemsOwnUpDirection) {
    LevelLayoutDelegateStackVertMultipath stack;
    stack.init(false);
    expectNear(stack.getCurrentPos(), {0.0f, -3.0f, 0.0f});
    LevelItem* a = item(4.0f);
    stack.placeNextItem(a, {}, 0, 3);
    expectNear(at(a), {0.0f, -3.0f, 0.0f});
    // The cursor moves up by the item's size: -3 + 4 = 1.
    expectNear(stack.maxPos, {0.0f, 1.0f, 0.0f});
    LevelItem* tilted = item(5.0f, {0.0f, 1.0f, 0.0f}, 90.0f);
    stack.placeNextItem(tilted, {a}, 1, 3);
    // The item's own offset is added to the cursor before it is placed: 1 + 1 = 2.
    expectNear(at(tilted), {0.0f, 2.0f, 0.0f});
    // A tilt of 90 degrees turns up into -x, so the length of 5 moves the cursor sideways and its
    // height stays 2.
    expectNear(stack.maxPos, {-5.0f, 2.0f, 0.0f});
    LevelItem* next = item(2.0f);
    stack.placeNextItem(next, {a, tilted}, 2, 3);
    expectNear(at(next), {-5.0f, 2.0f, 0.0f});
    EXPECT_EQ(stack.obstaclesSpawned, 3);
}

// Downward, an item's own offset moves the items after it, not itself.
TEST_F(MultipathStackTest, DownwardItemHangsBelowTheCursorAndShiftsTheNextOne) {
    LevelLayoutDelegateStackVertMultipathInverted stack;
    stack.init(false);
    expectNear(stack.maxPos, {0.0f, 3.0f, 0.0f});
    LevelItem* a = item(4.0f, {0.0f, -2.0f, 0.0f});
    stack.placeNextItem(a, {}, 0, 2);
    // The size is taken off first, 3 - 4 = -1, and the offset of -2 is not part of the item's own
    // place. It goes to the cursor afterwards: -1 - 2 = -3.
    expectNear(at(a), {0.0f, -1.0f, 0.0f});
    expectNear(stack.maxPos, {0.0f, -3.0f, 0.0f});
    LevelItem* b = item(1.0f);
    stack.placeNextItem(b, {a}, 1, 2);
    expectNear(at(b), {0.0f, -4.0f, 0.0f});
}

TEST_F(MultipathStackTest, CollectiblesWaitAndItemsOfNoSizeStayWhereTheyAre) {
    for (bool inverted : {false, true}) {
        SCOPED_TRACE(inverted);
        LevelLayoutDelegateStackVertMultipath up;
        LevelLayoutDelegateStackVertMultipathInverted down;
        // Both operands are lvalues, so this refers to the chosen delegate itself as its base.
        // Nothing is sliced, and one test body serves both directions.
        LevelLayoutDelegateStackVertMultipath& stack = inverted ? down : up;
        stack.init(false);
        LevelItem* marker = item(0.0f);
        marker->transform()->setPosition({4.0f, 40.0f, 0.0f});
        stack.placeNextItem(marker, {}, 0, 3);
        expectNear(at(marker), {4.0f, 40.0f, 0.0f});
        EXPECT_TRUE(stack.alignObstacles.empty());
        auto* star = item<Collectible>(1.0f);
        stack.placeNextItem(star, {marker}, 1, 3);
        // The star has a size, yet it is held back. The next block gives it its position and
        // empties the list.
        ASSERT_EQ(stack.alignObstacles.size(), 1u);
        LevelItem* block = item(2.0f);
        stack.placeNextItem(block, {star, marker}, 2, 3);
        expectNear(at(star), at(block));
        EXPECT_TRUE(stack.alignObstacles.empty());
    }
}

TEST_F(MultipathStackTest, ReadinessCountsTheOverlapUpwardAndIsInclusiveDownward) {
    LevelLayoutDelegateStackVertMultipath up;
    up.maxPos = {0.0f, 17.0f, 0.0f};
    // 17 is still too far. An allowance of 2 lowers it to 15, which is near enough.
    EXPECT_FALSE(up.readyWithin({0.0f, 10.0f}));
    up.maxPreviousObstacleOverlap = 2.0f;
    EXPECT_TRUE(up.readyWithin({0.0f, 10.0f}));
    LevelLayoutDelegateStackVertMultipathInverted down;
    down.maxPos = {0.0f, -5.0f, 0.0f};
    EXPECT_TRUE(down.readyWithin({0.0f, 10.0f}));
    down.maxPos.y = -5.01f;
    EXPECT_FALSE(down.readyWithin({0.0f, 10.0f}));
}

// Endless enemy groups: a random lift or overlap that narrows to the previous group's allowance by
// the sixth item; a group holding a collectible keeps its own offset; a restart widens it again.
TEST_F(MultipathStackTest, EndlessEnemyGroupsOverlapByThePreviousAllowance) {
    endlessCourse();
    LevelLayoutDelegateStackVertMultipath stack;
    stack.init(false);
    // The script is not passed to the stack, so it must exist before the first placement. It holds
    // one value for each of the six groups placed ahead of the holder.
    ScriptedRandom random({0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f});
    auto* first = item<LevelItemDefender>(10.0f);
    stack.placeNextItem(first, {}, 0, 9);
    // n = 1: lerp -5, overlap 0: the range (-5, 0] from its low end lifts the group by 5.
    EXPECT_FLOAT_EQ(first->startPos.y, 5.0f);
    // After a placement the delegate keeps that group's own maximum, here the default 7, as the
    // allowance for the following group.
    EXPECT_FLOAT_EQ(stack.maxPreviousObstacleOverlap, 7.0f);
    for (int i = 2; i <= 5; ++i)
        stack.placeNextItem(item<LevelItemDefender>(10.0f), {}, i - 1, 9);
    auto* sixth = item<LevelItemDefender>(10.0f);
    // Has no effect on this group, which moves by the 7 left by the fifth. It becomes the
    // allowance for the seventh. The scripted 0.5 does not matter either, as the range has shrunk
    // to one value.
    sixth->maximumEndlessOverlap = 3.0f;
    stack.placeNextItem(sixth, {}, 5, 9);
    EXPECT_FLOAT_EQ(sixth->startPos.y, -7.0f) << "exactly the previous allowance once six are placed";
    EXPECT_FLOAT_EQ(stack.maxPreviousObstacleOverlap, 3.0f);

    auto* holder = item<LevelItemDefender>(10.0f, {0.0f, 1.5f, 0.0f});
    engine::GameObject::create("star", holder->transform())->addComponent<Collectible>();
    stack.placeNextItem(holder, {}, 6, 9);
    EXPECT_FLOAT_EQ(holder->startPos.y, 1.5f);
    EXPECT_EQ(random.left(), 0u);

    stack.resetToStart();
    EXPECT_EQ(stack.obstaclesSpawned, 0);
    EXPECT_EQ(stack.maxPreviousObstacleOverlap, 0.0f);
}

TEST_F(MultipathStackTest, FixedLevelsAndPlainItemsGetNoOverlap) {
    // The scene has a course builder just as in endless play, so the fixed mode is what keeps the
    // group at 0.5 and leaves the random source untouched.
    AppModel::ActiveMode(AppModel::Mode::Defender);
    engine::GameObject::create("layout")->addComponent<LevelLayoutModel>();
    LevelLayoutDelegateStackVertMultipath stack;
    stack.init(false);
    ScriptedRandom random;
    auto* group = item<LevelItemDefender>(10.0f, {0.0f, 0.5f, 0.0f});
    stack.placeNextItem(group, {}, 0, 1);
    EXPECT_FLOAT_EQ(group->startPos.y, 0.5f);
    EXPECT_EQ(stack.maxPreviousObstacleOverlap, 0.0f);
    EXPECT_EQ(random.taken(), 0);
}

} // namespace
