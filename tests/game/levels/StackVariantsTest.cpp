/*
 * Checks the vertical stacking layout styles made by makeStackLayoutDelegate against worked
 * positions. A delegate keeps a cursor, maxPos, that init sets to the style's start; placeNextItem
 * centres an item half its size beyond the cursor and then moves the cursor past it, upward or
 * downward by style. The other tests look at the answers built on that state: whether the cursor
 * is near enough to the view for more items, the fixed answers of each style, and which passed
 * items are removed during a long run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "levels/Collectible.h"
#include "levels/ILevelLayoutGameDelegate.h"
#include "levels/LevelItem.h"
#include "levels/LevelItemStart.h"
#include "levels/LevelLayoutDelegateStackVertVariants.h"
#include "stage/PrismhopCamera.h"
#include "support/EngineTest.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using Style = LevelLayoutStyle;

// Builds items with no level file behind them, so each test picks the size and position the
// delegate sees. The items are plain scene objects, and the tests hold only bare pointers to them.
class StackVariantsTest : public testsupport::EngineTest {
protected:
    // The position is where the item stands before any layout, so a test can tell a placed item
    // from one left alone. The size is the extent along the stacking axis that moves the cursor.
    LevelItem* item(float size, Vec3 pos = {}) {
        engine::GameObject* go = engine::GameObject::create("item");
        go->transform()->setPosition(pos);
        auto* it = go->addComponent<LevelItem>();
        it->size = size;
        return it;
    }
    float y(LevelItem* it) const { return it->transform()->position().y; }
};

// Every member by its style: where the first two items go and where the cursor ends.
TEST_F(StackVariantsTest, EachMemberStacksItsItemsFromItsOwnStartInItsOwnDirection) {
    struct Case {
        Style style;
        float start, first, afterFirst, second, afterSecond;
    };
    // The cursor gains or loses the full size and the item sits in the middle of that stretch.
    // From -10 a size of 4 gives centre -8 and cursor -6, then a size of 6 gives centre -3 and
    // cursor 0. The inverted styles mirror this with the signs swapped, as in 10, 8, 6, 3, 0.
    const Case cases[] = {
        {Style::StackVerticalNoGap, -10, -8, -6, -3, 0},
        {Style::StackVerticalInverted, 10, 8, 6, 3, 0},
        {Style::StackVerticalConstantMotion, -3, -1, 1, 4, 7},
        {Style::StackVerticalConstantMotionInverted, 3, 1, -1, -4, -7},
        {Style::StackVerticalConstantMotionInvertedNoSwitch, 3, 1, -1, -4, -7},
        {Style::StackVerticalConstantMotionMultipath, -3, -1, 1, 4, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        auto stack = makeStackLayoutDelegate(c.style);
        stack->init(false);
        EXPECT_EQ(stack->maxPos, c.start);
        // Starting at x 3 and y 50 makes the checks meaningful: both coordinates must be
        // overwritten by the placement, not merely happen to be right.
        LevelItem* a = item(4.0f, {3.0f, 50.0f, 0.0f});
        stack->placeNextItem(a, {}, 0, 2);
        EXPECT_EQ(y(a), c.first);
        EXPECT_EQ(a->transform()->position().x, 0.0f) << "centred on the axis";
        EXPECT_EQ(stack->maxPos, c.afterFirst);
        LevelItem* b = item(6.0f);
        stack->placeNextItem(b, {a}, 1, 2);
        EXPECT_EQ(y(b), c.second);
        EXPECT_EQ(stack->maxPos, c.afterSecond);
        // An item of no size keeps its place and waits for the next.
        LevelItem* zero = item(0.0f, {0.0f, 40.0f, 0.0f});
        // A size of 0 gives no stretch to be centred in, so neither the item's y of 40 nor the
        // cursor may change.
        stack->placeNextItem(zero, {a, b}, 2, 3);
        EXPECT_EQ(y(zero), 40.0f);
        EXPECT_EQ(stack->maxPos, c.afterSecond);
        // Of the three items placed, one entry is left waiting, so the two sized items leave
        // nothing behind in this list.
        EXPECT_EQ(stack->alignObstacles.size(), 1u);
    }
}

// The offset is added to both the item and the cursor. Without it the first item would sit at -3 +
// 2 = -1 and leave the cursor at 1; with -2 they become -3 and -1. The second item, of size 2, is
// then centred at -1 + 1 = 0 where it would have been at 2.
TEST_F(StackVariantsTest, TheMultipathMemberTakesTheFilePositionAsAnOffsetThatMovesEveryLaterItem) {
    auto stack = makeStackLayoutDelegate(Style::StackVerticalConstantMotionMultipath);
    stack->init(false);
    LevelItem* a = item(4.0f);
    a->startPos = {1.0f, -2.0f, 0.0f};
    stack->placeNextItem(a, {}, 0, 2);
    EXPECT_EQ(a->transform()->position(), Vec3(1.0f, -3.0f, 0.0f)) << "1 right of and 2 below (0, -1)";
    EXPECT_EQ(stack->maxPos, -1.0f);
    LevelItem* b = item(2.0f);
    stack->placeNextItem(b, {a}, 1, 2);
    EXPECT_EQ(y(b), 0.0f) << "the next item starts 2 units lower";
}

// Here init gets true, unlike in the placement tests. The capture happens by the time
// placeNextItem returns, so the scale of 2 has to be set before that call; a style that does not
// capture leaves startScale at 1.
TEST_F(StackVariantsTest, OnlyTheMembersWithAnEditorFlagCaptureTheStartScale) {
    for (Style style :
         {Style::StackVerticalNoGap, Style::StackVerticalInverted, Style::StackVerticalConstantMotionInverted,
          Style::StackVerticalConstantMotionInvertedNoSwitch, Style::StackVerticalConstantMotion,
          Style::StackVerticalConstantMotionMultipath}) {
        SCOPED_TRACE(static_cast<int>(style));
        auto stack = makeStackLayoutDelegate(style);
        stack->init(true);
        LevelItem* a = item(2.0f);
        a->transform()->setLocalScale({2.0f, 2.0f, 1.0f});
        stack->placeNextItem(a, {}, 0, 1);
        const bool captures = style != Style::StackVerticalConstantMotion &&
                              style != Style::StackVerticalConstantMotionMultipath;
        EXPECT_EQ(a->startScale.x, captures ? 2.0f : 1.0f);
    }
}

// The view spans y 0..10; default buffers are 5 for the classic-derived members, 0 for the
// constant-motion ones.
TEST_F(StackVariantsTest, ReadinessIsInclusiveUpwardAndStrictDownward) {
    struct Case {
        Style style;
        float cursor;
        bool ready;
    };
    // Upward the limit is the top of the view plus the buffer, 10 + 5 = 15, and 15 itself is still
    // ready. Downward it is the bottom less the buffer, 0 - 5 = -5, and -5 itself is not. The
    // inverted constant-motion styles belong with the buffered ones: -4.99 is ready for the
    // NoSwitch style, which a buffer of 0 would refuse.
    const Case cases[] = {
        {Style::StackVertical, 15.0f, true},
        {Style::StackVertical, 15.01f, false},
        {Style::StackVerticalNoGap, 15.0f, true},
        {Style::StackVerticalNoGap, 15.01f, false},
        {Style::StackVerticalConstantMotion, 10.0f, true},
        {Style::StackVerticalConstantMotion, 10.01f, false},
        {Style::StackVerticalConstantMotionMultipath, 10.0f, true},
        {Style::StackVerticalInverted, -5.0f, false},
        {Style::StackVerticalInverted, -4.99f, true},
        {Style::StackVerticalConstantMotionInverted, -5.0f, false},
        {Style::StackVerticalConstantMotionInvertedNoSwitch, -4.99f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.style)) + " at " + std::to_string(c.cursor));
        auto stack = makeStackLayoutDelegate(c.style);
        // The cursor is set by hand and init is not called, so the answer depends on this value
        // and the view range alone, not on the style's start.
        stack->maxPos = c.cursor;
        EXPECT_EQ(stack->readyWithin({0.0f, 10.0f}), c.ready);
    }
}

TEST_F(StackVariantsTest, TheConstantAnswersOfEachMember) {
    // switcher, gaps, star, inverted sort, in range endless, control remove
    struct Case {
        Style style;
        bool switcher, gaps, star, inverted, inRange, control;
    };
    // The two styles named InvertedNoSwitch and ConstantMotionInverted differ here in more than
    // the switcher: the control column, which decides whether a style removes its own endless
    // items, is also opposite.
    const Case cases[] = {
        {Style::StackVerticalNoGap, false, false, true, false, false, false},
        {Style::StackVerticalInverted, true, true, true, true, false, false},
        {Style::StackVerticalConstantMotion, true, false, false, false, true, true},
        {Style::StackVerticalConstantMotionInverted, true, false, false, true, true, false},
        {Style::StackVerticalConstantMotionInvertedNoSwitch, false, false, false, true, true, true},
        {Style::StackVerticalConstantMotionMultipath, true, false, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        auto s = makeStackLayoutDelegate(c.style);
        EXPECT_EQ(s->autoSpawnSwitcher(), c.switcher);
        EXPECT_EQ(s->autoSpawnGaps(), c.gaps);
        EXPECT_EQ(s->autoSpawnStar(), c.star);
        EXPECT_EQ(s->shouldSortItemsInverted(), c.inverted);
        EXPECT_EQ(s->updateInRangeEndless(), c.inRange);
        EXPECT_EQ(s->controlEndlessRemove(), c.control);
        // From here on the answers are the same for every style in the table. The tolerance of 3
        // is the distance the removal test below builds its positions on.
        EXPECT_TRUE(s->shouldSortItemsByHeight());
        EXPECT_TRUE(s->checkOutOfRangeObstacles());
        EXPECT_EQ(s->outOfRangeTolerance(), 3.0f);
        EXPECT_FALSE(s->forceSavePos());
        EXPECT_FALSE(s->forceSaveRot());
    }
}

// Records despawn reports in the order they arrive and ignores the other calls, so a test can
// compare both which items were dropped and in what order. It does not own the items.
class Despawns : public ILevelLayoutGameDelegate {
public:
    std::vector<LevelItem*> removed;
    void endlessItemSpawned(LevelItem*) override {}
    void endlessItemDespawned(LevelItem* item) override { removed.push_back(item); }
    void endlessLevelReset() override {}
    void levelItemSpawned(LevelItem*) override {}
    void levelFileUnreadable(const std::string&) override {}
};

// The members that remove their own endless items drop what the course has left behind the view
// (by more than the tolerance), never the start item, so that a long run's list stays bounded.
TEST_F(StackVariantsTest, TheSelfRemovingMembersDropPassedItemsAndKeepTheStart) {
    // The screen shape matches the camera's aspect, 540 / 960 = 0.5625, so both give the same
    // visible bounds.
    engine::Graphics::setSize(540, 960);
    engine::GameObject* rigObject = engine::GameObject::create("rig");
    rigObject->transform()->setPosition({0.0f, 0.0f, -10.0f});
    auto* cam = engine::GameObject::create("camera", rigObject->transform())->addComponent<engine::Camera>();
    cam->fieldOfView = 60.0f;
    cam->setAspect(0.5625f);
    auto* rig = rigObject->addComponent<PrismhopCamera>();
    // One frame lets the rig and its camera run before the bounds are read.
    frames(1);
    const Vec2 view = rig->getVisibleBounds();
    // The positions below treat x as the lower edge and y as the upper one, so the test stops here
    // if the bounds are empty or reversed.
    ASSERT_LT(view.x, view.y);

    for (float direction : {1.0f, -1.0f}) {
        SCOPED_TRACE(direction);
        auto stack =
            makeStackLayoutDelegate(direction > 0 ? Style::StackVerticalConstantMotion
                                                  : Style::StackVerticalConstantMotionInvertedNoSwitch);
        // The passed side is below the view for a rising course, above it for a falling one.
        const float passedEdge = direction > 0 ? view.x : view.y;
        // Gives a y that lies the asked distance outside the passed edge: below the view for a
        // rising course, above it for a falling one.
        auto at = [&](float beyond) { return passedEdge - direction * beyond; };
        engine::GameObject* startObject = engine::GameObject::create("start");
        startObject->transform()->setPosition({0.0f, at(30.0f), 0.0f});
        LevelItemStart* start = startObject->addComponent<LevelItemStart>();
        start->size = 2.0f;
        // Items of size 2 reach 1 unit towards the view, so a centre 4.1 beyond the edge has its
        // near side 3.1 beyond, over the tolerance of 3, while 3.9 gives 2.9 and stays. The start
        // item is put 30 beyond, far past the limit, so only its type can save it.
        LevelItem* far = item(2.0f, {0.0f, at(10.0f), 0.0f});
        LevelItem* edge = item(2.0f, {0.0f, at(3.9f), 0.0f}); // its near side 2.9 beyond: kept
        LevelItem* passed = item(2.0f, {0.0f, at(4.1f), 0.0f});
        LevelItem* inView = item(2.0f, {0.0f, (view.x + view.y) * 0.5f, 0.0f});
        Despawns game;
        const std::vector<LevelItem*> items = {start, far, edge, passed, inView};
        EXPECT_EQ(stack->countEndlessItemsToRemove(rig, items, &game), 2);
        EXPECT_EQ(game.removed, (std::vector<LevelItem*>{far, passed}));
        EXPECT_TRUE(start->gameObject()->activeSelf());
        EXPECT_FALSE(far->gameObject()->activeSelf());
        EXPECT_TRUE(edge->gameObject()->activeSelf());
        EXPECT_TRUE(inView->gameObject()->activeSelf());
        // The list still holds the two dropped items, so the second call has to pass over them
        // because they are inactive; counting them again would report them twice.
        EXPECT_EQ(stack->countEndlessItemsToRemove(rig, items, &game), 0) << "each is removed once";
    }
}

} // namespace
