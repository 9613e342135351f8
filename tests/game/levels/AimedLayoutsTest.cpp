/*
 * Checks how the level layouts place items along a moving cursor, and how they decide that an
 * endless course needs another item or can drop old ones. The placement tests initialise a layout,
 * pass it items one by one with the earlier items, index and total, then compare item positions
 * with the cursor left behind. Collectibles may wait in the layout's align list until a later item
 * releases them. The endless tests build a camera rig and measure against its visible bounds, so
 * their limits follow the view instead of fixed coordinates.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "framework/RandomModel.h"
#include "levels/Collectible.h"
#include "levels/ILevelLayoutGameDelegate.h"
#include "levels/LevelItem.h"
#include "levels/LevelItemLaunch.h"
#include "levels/LevelItemStart.h"
#include "levels/LevelLayoutDelegate.h"
#include "levels/LevelLayoutDelegateLaunch.h"
#include "levels/LevelLayoutDelegateOcean.h"
#include "levels/LevelLayoutDelegateStackHorizontal.h"
#include "stage/PrismhopCamera.h"
#include "support/EngineTest.h"

namespace {

using engine::Vec2;
using engine::Vec3;

class AimedLayoutsTest : public testsupport::EngineTest {
protected:
    // Creates an item without placing it. It starts at height 40, away from the positions the
    // layouts give out here, so an item still at 40 has not been moved.
    template <class T = LevelItem> T* item(float size, Vec3 angles = {}) {
        engine::GameObject* go = engine::GameObject::create("item");
        go->transform()->setPosition({0.0f, 40.0f, 0.0f});
        auto* it = go->addComponent<T>();
        it->size = size;
        it->startAngles = angles;
        return it;
    }
    Collectible* collectible(Collectible::Type kind, float size = 0.0f) {
        auto* c = item<Collectible>(size);
        c->type = kind;
        return c;
    }
    static Vec3 pos(const LevelItem* it) { return it->transform()->position(); }
    // Euler angles are read back in the range from 0 to 360, so a tilt of -10 shows as 350.
    static float tilt(const LevelItem* it) { return it->transform()->rotation().eulerAngles().z; }
    static void expectNear(Vec3 a, Vec3 b) {
        EXPECT_NEAR(a.x, b.x, 1e-3f);
        EXPECT_NEAR(a.y, b.y, 1e-3f);
        EXPECT_NEAR(a.z, b.z, 1e-3f);
    }
    // Builds a portrait view whose aspect of 0.5625 matches 540 by 960. The camera is a child of
    // the rig and exists before the rig component is added; one frame then runs before a test
    // reads the bounds.
    PrismhopCamera* rig() {
        engine::Graphics::setSize(540, 960);
        engine::GameObject* rigObject = engine::GameObject::create("rig");
        rigObject->transform()->setPosition({0.0f, 0.0f, -10.0f});
        auto* cam =
            engine::GameObject::create("camera", rigObject->transform())->addComponent<engine::Camera>();
        cam->fieldOfView = 60.0f;
        cam->setAspect(0.5625f);
        auto* r = rigObject->addComponent<PrismhopCamera>();
        frames(1);
        return r;
    }
};

// A launch item tilted 30 degrees to the left stands on the cursor and sends it 4 units along its
// tilt; a star placed next waits and goes with the next launch item.
TEST_F(AimedLayoutsTest, ATiltedLaunchItemCarriesTheCursorAlongItsTiltAndTheNextItemTakesTheWaitingStar) {
    LevelLayoutDelegateLaunch layout;
    layout.init(false);
    expectNear(layout.getCurrentPos(), {0.0f, -3.0f, 0.0f});
    auto* first = item<LevelItemLaunch>(4.0f, {0.0f, 0.0f, 30.0f});
    layout.placeNextItem(first, {}, 0, 3);
    expectNear(pos(first), {0.0f, -3.0f, 0.0f});
    // Four units along a 30 degree left tilt are -4 * sin 30 = -2 across and 4 * cos 30 = 3.4641
    // up, so the cursor goes from (0, -3) to (-2, 0.4641).
    expectNear(layout.getCurrentPos(), {-2.0f, -3.0f + 4.0f * 0.8660254f, 0.0f});
    Collectible* star = collectible(Collectible::Type::Star);
    layout.placeNextItem(star, {first}, 1, 3);
    EXPECT_EQ(layout.alignObstacles.size(), 1u) << "the star waits";
    auto* second = item<LevelItemLaunch>(4.0f, {0.0f, 0.0f, -10.0f});
    layout.placeNextItem(second, {first, star}, 2, 3);
    expectNear(pos(second), {-2.0f, 0.4641f, 0.0f});
    // The waiting star takes the position of the launch item that released it.
    expectNear(pos(star), pos(second));
    EXPECT_NEAR(tilt(second), 350.0f, 1e-3f) << "a tilt of its own is kept";
}

TEST_F(AimedLayoutsTest, UntiltedLaunchItemsDrawANewTiltEveryBuildAndEndlessPlayKeepsTheFirstOnesOwn) {
    // A fixed seed makes the drawn tilts the same on each run, so the count of different ones
    // below cannot vary by chance.
    RandomModel::SetSeed(7);
    std::set<int> tilts;
    for (int build = 0; build < 6; ++build) {
        // A new layout and a new item per build: the tilts differ because the random stream moves
        // on, not because a layout keeps state.
        LevelLayoutDelegateLaunch layout;
        layout.init(false);
        auto* it = item<LevelItemLaunch>(4.0f);
        layout.placeNextItem(it, {}, 0, 1);
        float z = tilt(it);
        // Maps the upper half of the circle to negative tilts, for example 350 to -10, so the
        // range from -30 up to but not including 30 can be tested directly.
        if (z > 180.0f)
            z -= 360.0f;
        EXPECT_GE(z, -30.0f);
        EXPECT_LT(z, 30.0f);
        EXPECT_EQ(it->startAngles.z, 0.0f) << "the file's angles stay";
        // Tilts are compared in hundredths of a degree, so float noise does not count as a new
        // tilt.
        tilts.insert(static_cast<int>(std::lround(z * 100.0f)));
    }
    EXPECT_GT(tilts.size(), 3u);

    // Endless: the skip is used up by the first launch item whatever its own tilt, and comes back
    // with every restart.
    LevelLayoutDelegateLaunch endless;
    // Set before init; the layout remembers this number as well as counting it down, since a
    // restart brings it back.
    endless.setSkipTilt(1);
    endless.init(false);
    auto* tilted = item<LevelItemLaunch>(4.0f, {0.0f, 0.0f, 12.0f});
    endless.placeNextItem(tilted, {}, 0, 2);
    EXPECT_NEAR(tilt(tilted), 12.0f, 1e-3f);
    EXPECT_EQ(endless.skipTilt, 0);
    // The skip is already used up here, so the zero tilt comes from the item's type and not from
    // the skip.
    auto* plain = item<LevelItem>(4.0f);
    endless.placeNextItem(plain, {tilted}, 1, 2);
    EXPECT_NEAR(tilt(plain), 0.0f, 1e-3f) << "only launch items are tilted";
    endless.resetToStart();
    EXPECT_EQ(endless.skipTilt, 1);
    auto* again = item<LevelItemLaunch>(4.0f);
    endless.placeNextItem(again, {}, 0, 1);
    EXPECT_NEAR(tilt(again), 0.0f, 1e-3f) << "the first after a restart keeps its own tilt";
}

TEST_F(AimedLayoutsTest, AWaitingStarIsReleasedByANodeInTheLaunchLayoutsOnlyByANonCollectibleElsewhere) {
    struct Case {
        std::shared_ptr<LevelLayoutDelegateVectorStack> layout;
        bool nodeReleases;
    };
    // Layouts are held by their shared base, so one loop can run the same two placements on all
    // four.
    const Case cases[] = {{std::make_shared<LevelLayoutDelegateLaunch>(), true},
                          {std::make_shared<LevelLayoutDelegateLaunchMultipath>(), true},
                          {std::make_shared<LevelLayoutDelegateOcean>(), false},
                          {std::make_shared<LevelLayoutDelegateStackHorizontal>(), false}};
    for (const Case& c : cases) {
        c.layout->init(false);
        Collectible* star = collectible(Collectible::Type::Star);
        c.layout->placeNextItem(star, {}, 0, 2);
        Collectible* node = collectible(Collectible::Type::LaunchNode);
        c.layout->placeNextItem(node, {star}, 1, 2);
        // After a release one collectible is left in the list; otherwise the star and the node
        // both wait, which makes two.
        EXPECT_EQ(c.layout->alignObstacles.size(), c.nodeReleases ? 1u : 2u);
        if (c.nodeReleases)
            expectNear(pos(star), pos(node));
        else
            EXPECT_EQ(pos(star).y, 40.0f);
    }
}

TEST_F(AimedLayoutsTest, OceanCollectiblesAreCentredInTheirStretchOtherItemsStandOnTheirPivot) {
    struct Case {
        bool inverted, isCollectible;
        float cursorBefore, at, cursorAfter;
    };
    // The item is 2 long and its stretch is 5 to 7 in all four cases. A collectible stands at the
    // centre, 6, and another item at the lower end, 5. Upwards the cursor goes from 5 to 7, and
    // inverted from 7 to 5, but the pivot stays at the lower end.
    const Case cases[] = {
        {false, true, 5.0f, 6.0f, 7.0f},
        {false, false, 5.0f, 5.0f, 7.0f},
        {true, true, 7.0f, 6.0f, 5.0f},
        {true, false, 7.0f, 5.0f, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.inverted) + " " + std::to_string(c.isCollectible));
        LevelItem* it = c.isCollectible ? collectible(Collectible::Type::Star, 2.0f) : item(2.0f);
        if (c.inverted) {
            LevelLayoutDelegateOceanInvert layout;
            layout.init(false);
            // The inverted layout starts at 7 by itself, while the upward one below is given its
            // start of 5 before init.
            EXPECT_EQ(layout.maxPos, 7.0f);
            layout.placeNextItem(it, {}, 0, 1);
            EXPECT_EQ(layout.maxPos, c.cursorAfter);
            EXPECT_EQ(layout.usesBottomPivot(it), !c.isCollectible);
        } else {
            LevelLayoutDelegateOcean layout;
            layout.setStartPosition(5.0f);
            layout.init(false);
            layout.placeNextItem(it, {}, 0, 1);
            EXPECT_EQ(layout.getCurrentPos().y, c.cursorAfter);
            EXPECT_EQ(layout.usesBottomPivot(it), !c.isCollectible);
        }
        EXPECT_EQ(pos(it).y, c.at);
    }
}

TEST_F(AimedLayoutsTest, TheMultipathHorizontalOffsetMovesTheItemAndEveryLaterOne) {
    LevelLayoutDelegateStackHorizontalMultipath layout;
    layout.init(false);
    expectNear(layout.getCurrentPos(), {-3.0f, 0.0f, 0.0f});
    LevelItem* a = item(4.0f);
    // The offset of 2 in height is added to the cursor itself, so b stands at height 2 as well,
    // though its own startPos is left alone.
    a->startPos = {0.0f, 2.0f, 0.0f};
    layout.placeNextItem(a, {}, 0, 2);
    expectNear(pos(a), {-3.0f, 2.0f, 0.0f});
    LevelItem* b = item(3.0f);
    layout.placeNextItem(b, {a}, 1, 2);
    // The cursor moves right by each item's size: -3 + 4 = 1 is where b stands, and 1 + 3 = 4 is
    // where the cursor ends.
    expectNear(pos(b), {1.0f, 2.0f, 0.0f});
    expectNear(layout.getCurrentPos(), {4.0f, 2.0f, 0.0f});
}

// Keeps the removed items in the order they were reported and ignores the other callbacks.
class Despawns : public ILevelLayoutGameDelegate {
public:
    std::vector<LevelItem*> removed;
    void endlessItemSpawned(LevelItem*) override {}
    void endlessItemDespawned(LevelItem* item) override { removed.push_back(item); }
    void endlessLevelReset() override {}
    void levelItemSpawned(LevelItem*) override {}
    void levelFileUnreadable(const std::string&) override {}
};

// The classic stack keeps growing until its cursor stands more than its buffer of 5 above the top
// of the view: at the top + 5 exactly it still takes an item.
TEST_F(AimedLayoutsTest, TheClassicStackTakesItemsUntilItsCursorIsFiveAboveTheTopOfTheView) {
    PrismhopCamera* cam = rig();
    // x is the lower edge of the view and y the upper one.
    const Vec2 visible = cam->getVisibleBounds();
    ASSERT_LT(visible.x, visible.y);
    LevelLayoutDelegateStackVert stack;
    stack.maxPos = visible.y + 5.0f;
    EXPECT_TRUE(stack.readyForNewEndlessItem(cam));
    stack.maxPos = visible.y + 5.01f;
    EXPECT_FALSE(stack.readyForNewEndlessItem(cam));
    stack.maxPos = visible.x;
    EXPECT_TRUE(stack.readyForNewEndlessItem(cam)) << "a cursor below the view is ready too";
}

// Sideways courses are judged by x alone: readiness by the right edge of the view, removal by the
// left one, so an endless run's item list stays bounded; the start item stays.
TEST_F(AimedLayoutsTest, HorizontalCoursesAddByTheRightEdgeAndDropWhatFellBehindTheLeftEdge) {
    PrismhopCamera* cam = rig();
    const Vec2 across = cam->getVisibleBoundsHorizontal();
    ASSERT_LT(across.x, across.y);
    LevelLayoutDelegateStackHorizontal layout;
    layout.obstacleCameraBuffer = 2.0f;
    // Extreme heights must not change the answer; only x against the right edge plus the buffer of
    // 2 decides, and the exact limit still counts as ready.
    for (float y : {-100.0f, 0.0f, 100.0f}) {
        layout.maxPos = {across.y + 2.0f, y, 0.0f};
        EXPECT_TRUE(layout.readyForNewEndlessItem(cam));
        layout.maxPos = {across.y + 2.01f, y, 0.0f};
        EXPECT_FALSE(layout.readyForNewEndlessItem(cam));
    }
    // Placed farther behind than the items that get removed, so its distance alone cannot be what
    // keeps it.
    auto* start = item<LevelItemStart>(2.0f);
    start->transform()->setPosition({across.x - 40.0f, 0.0f, 0.0f});
    // The position of a left pivot item is its left end, so with size 2 its right end is at x + 2.
    auto placeAt = [&](float x) {
        LevelItem* it = item<LevelItemLeftPivot>(2.0f);
        it->transform()->setPosition({x, 30.0f, 0.0f});
        return it;
    };
    LevelItem* far = placeAt(across.x - 20.0f);
    LevelItem* edge = placeAt(across.x - 4.9f); // its right end 2.9 behind: kept
    // Its right end is at -5.1 + 2 = -3.1 from the left edge, just beyond the tolerance of 3,
    // whereas the item before it stays just inside.
    LevelItem* passed = placeAt(across.x - 5.1f);
    LevelItem* inView = placeAt(0.0f);
    Despawns game;
    const std::vector<LevelItem*> items = {start, far, edge, passed, inView};
    EXPECT_TRUE(layout.controlEndlessRemove());
    EXPECT_EQ(layout.countEndlessItemsToRemove(cam, items, &game), 2);
    EXPECT_EQ(game.removed, (std::vector<LevelItem*>{far, passed}));
    EXPECT_TRUE(start->gameObject()->activeSelf());
    EXPECT_TRUE(edge->gameObject()->activeSelf());
    EXPECT_TRUE(inView->gameObject()->activeSelf());
    // The list still holds the two removed items, so this call meets them again and must neither
    // count nor report them.
    EXPECT_EQ(layout.countEndlessItemsToRemove(cam, items, &game), 0) << "each is removed once";
}

TEST_F(AimedLayoutsTest, TheConstantAnswersOfEachMember) {
    struct Case {
        std::shared_ptr<LevelLayoutDelegate> layout;
        bool sort, inverted, bottom, left, switcher, inRange, control;
    };
    // The flags follow the order of the fields above. Only the plain launch layout and the two
    // ocean ones sort by height, and only the inverted ocean sorts in reverse. The horizontal ones
    // pivot on the left and control endless removal themselves.
    const Case cases[] = {
        {std::make_shared<LevelLayoutDelegateLaunch>(), true, false, true, false, false, false, false},
        {std::make_shared<LevelLayoutDelegateLaunchMultipath>(), false, false, true, false, false, false,
         false},
        {std::make_shared<LevelLayoutDelegateStackHorizontal>(), false, false, false, true, true, true, true},
        {std::make_shared<LevelLayoutDelegateStackHorizontalMultipath>(), false, false, false, true, true,
         true, true},
        {std::make_shared<LevelLayoutDelegateOcean>(), true, false, true, false, true, false, false},
        {std::make_shared<LevelLayoutDelegateOceanInvert>(), true, true, true, false, true, false, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        LevelLayoutDelegate& l = *cases[i].layout;
        EXPECT_EQ(l.shouldSortItemsByHeight(), cases[i].sort);
        EXPECT_EQ(l.shouldSortItemsInverted(), cases[i].inverted);
        // The pivot questions must cope with a null item. The ocean layouts answer true here, as
        // they do for an item that is not a collectible.
        EXPECT_EQ(l.usesBottomPivot(nullptr), cases[i].bottom);
        EXPECT_EQ(l.usesLeftPivot(nullptr), cases[i].left);
        EXPECT_EQ(l.autoSpawnSwitcher(), cases[i].switcher);
        EXPECT_EQ(l.updateInRangeEndless(), cases[i].inRange);
        EXPECT_EQ(l.controlEndlessRemove(), cases[i].control);
        // From here on the answers are the same for all six layouts, so they are not in the table.
        EXPECT_FALSE(l.autoSpawnGaps());
        EXPECT_FALSE(l.autoSpawnStar());
        EXPECT_TRUE(l.checkOutOfRangeObstacles());
        EXPECT_EQ(l.outOfRangeTolerance(), 3.0f);
        EXPECT_FALSE(l.forceSavePos());
        EXPECT_FALSE(l.forceSaveRot());
    }
}

} // namespace
