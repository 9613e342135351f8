/*
 * Checks the geometry, range, colour choice and switcher handling of level items whose pivot sits
 * at one end, along with start and end items. Geometry is mostly tested on bare objects from the
 * fixture's helper, so the expected numbers follow from the size and transform set in the test.
 * Tests of switchers and titles also instantiate library templates, whose items come with their
 * collectibles set up. Those that read collectibles first run a frame so that the item can start
 * up.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "levels/Collectible.h"
#include "levels/LevelItemStart.h"
#include "levels/LevelLayoutLoader.h"
#include "support/EngineTest.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using Preset = ColorModel::Preset;

class PivotItemsTest : public testsupport::EngineTest {
protected:
    // Builds the item without a template, so its other fields keep the component's own defaults.
    // The position is set before the component is added but size only afterwards, so nothing that
    // runs during adding can see the test's size.
    template <class T> T* make(float size, Vec3 pos = {}) {
        engine::GameObject* go = engine::GameObject::create("item");
        go->transform()->setPosition(pos);
        T* it = go->addComponent<T>();
        it->size = size;
        return it;
    }
};

TEST_F(PivotItemsTest, AStartEntryNamesItsChannelsOrKeepsTheTemplates) {
    auto* start = make<LevelItemStart>(10.0f);
    LevelLayoutLoader::ObstacleEntry entry;
    // This entry has no levelChannels yet, so the item keeps the 2 it has on a bare object.
    start->updateFromEntry(&entry);
    EXPECT_EQ(start->levelChannels, 2);
    entry.levelChannels = 3;
    start->updateFromEntry(&entry);
    EXPECT_EQ(start->levelChannels, 3);
    EXPECT_TRUE(start->isStart());
}

TEST_F(PivotItemsTest, ABottomPivotReachesAlongItsOwnUpAxis) {
    auto* item = make<LevelItemBottomPivot>(6.0f, {0.0f, 10.0f, 0.0f});
    // The end lies one size up from the pivot: 10 + 6 = 16. Following the passed x direction would
    // give (6, 10) instead.
    EXPECT_EQ(item->getPositionEnd({1.0f, 0.0f, 0.0f}), Vec3(0.0f, 16.0f, 0.0f))
        << "the layout direction is ignored";
    Vec2 lo, hi;
    item->getEndlessBounds(lo, hi);
    // The bounds reach half the size, 3, beyond both the pivot and the end: 10 - 3 = 7 and 16 + 3
    // = 19.
    EXPECT_EQ(lo, Vec2(0.0f, 7.0f));
    EXPECT_EQ(hi, Vec2(0.0f, 19.0f));
    item->transform()->setEulerAngles({0.0f, 0.0f, 90.0f});
    // A quarter turn to the left points the up axis along negative x, so the end moves from (0,
    // 16) to (-6, 10).
    const Vec3 end = item->getPositionEnd({0.0f, 1.0f, 0.0f});
    EXPECT_NEAR(end.x, -6.0f, 1e-4f);
    EXPECT_NEAR(end.y, 10.0f, 1e-4f);
}

TEST_F(PivotItemsTest, ALeftPivotIsInRangeWhileTheHorizontalBandReachesIt) {
    auto* item = make<LevelItemLeftPivot>(8.0f);
    // The pivot is at x 0. The view's right edge plus the tolerance, -5 + 5 = 0, just touches it,
    // and touching counts. With the edge at -6 the sum is -1 and the item is out.
    item->checkVisibleBounds(nullptr, {-20.0f, -5.0f}, 5.0f);
    EXPECT_TRUE(item->inRange);
    EXPECT_TRUE(item->speedControlUpdateAllowed);
    item->checkVisibleBounds(nullptr, {-20.0f, -6.0f}, 5.0f);
    EXPECT_FALSE(item->inRange);
    EXPECT_FALSE(item->speedControlUpdateAllowed) << "its animations stop out of range";
}

TEST_F(PivotItemsTest, TheForcedColourChoosesTheSwitchersColours) {
    struct Case {
        Preset forced;
        std::vector<Preset> colours;
    };
    const std::vector<Preset> all = {Preset::Blue, Preset::Gold, Preset::Pink, Preset::Purple};
    // Order matters, since vectors compare element by element: RandomPinkGold gives Pink before
    // Gold. Kill, Random and None fall back to the full list.
    const Case cases[] = {
        {Preset::Gold, {Preset::Gold}},
        {Preset::Random3, {Preset::Gold, Preset::Pink, Preset::Purple}},
        {Preset::RandomPinkGold, {Preset::Pink, Preset::Gold}},
        {Preset::RandomBluePurple, {Preset::Blue, Preset::Purple}},
        {Preset::Kill, all},
        {Preset::Random, all},
        {Preset::None, all},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PivotGeometry::switcherColors(c.forced), c.colours) << static_cast<int>(c.forced);
}

TEST_F(PivotItemsTest, StarsInAnEndItemNeverBecomeBonusPickUps) {
    engine::GameObject* go = engine::GameObject::create("end");
    engine::GameObject* starObject = engine::GameObject::create("star", go->transform());
    auto* star = starObject->addComponent<Collectible>();
    star->type = Collectible::Type::Star;
    auto* end = go->addComponent<LevelItemEnd>();
    frames(1);
    EXPECT_FALSE(star->allowBonusUpgrade);
    // Set again by hand, so that the next check proves a second clearing by the entry and not just
    // the first one.
    star->allowBonusUpgrade = true;
    LevelLayoutLoader::ObstacleEntry entry;
    end->updateFromEntry(&entry);
    EXPECT_FALSE(star->allowBonusUpgrade) << "also after an entry, as when placed again from the pool";
    EXPECT_TRUE(end->isEnd());
}

// The pivot items of the modes' templates: a switcher hidden for a continue comes back on a reset of
// the switcher, and by itself when the item goes back to the pool, so the next placement has it.
TEST_F(PivotItemsTest, AHiddenSwitcherComesBackOnResetAndWhenTheItemReturnsToThePool) {
    for (const char* name : {"tower/door-blue-l", "ice/gate-blue"}) {
        SCOPED_TRACE(name);
        engine::GameObject* go = engine::Templates::instantiate(name);
        ASSERT_NE(go, nullptr);
        auto* item = go->getComponent<LevelItem>();
        frames(1);
        Collectible* sw = item->collectSwitch.get();
        ASSERT_NE(sw, nullptr);
        ASSERT_TRUE(sw->isAvailable());
        // Hiding turns off the switcher's game object as well as its availability. The reset has
        // to undo both and clear the flag.
        item->hideSwitcher();
        EXPECT_TRUE(item->switcherDisabled);
        EXPECT_FALSE(sw->isAvailable());
        EXPECT_FALSE(sw->gameObject()->activeSelf());
        item->resetSwitcher();
        EXPECT_FALSE(item->switcherDisabled);
        EXPECT_TRUE(sw->isAvailable());
        EXPECT_TRUE(sw->gameObject()->activeSelf());
        EXPECT_TRUE(sw->item->activeSelf());

        item->hideSwitcher();
        // Deactivating the item stands for its return to the pool. No reset is called this time,
        // so the restoring must come from the deactivation itself.
        go->setActive(false);
        EXPECT_FALSE(item->switcherDisabled) << "restored as it left play";
        EXPECT_TRUE(sw->gameObject()->activeSelf());
        go->setActive(true);
        EXPECT_TRUE(sw->gameObject()->activeInHierarchy());
        EXPECT_TRUE(sw->isAvailable());
        EXPECT_TRUE(sw->item->activeSelf());
    }
}

// The item without a switcher has nothing to hide or bring back.
TEST_F(PivotItemsTest, AnItemWithoutASwitcherIgnoresHidingAndResetting) {
    auto* item = make<LevelItemBottomPivot>(4.0f);
    frames(1);
    item->hideSwitcher();
    EXPECT_FALSE(item->switcherDisabled);
    item->resetSwitcher();
    EXPECT_FALSE(item->switcherDisabled);
}

// After a continue the mode clears the switcher under the ball: only colour switchers within the
// distance go, and they stay away (no spawning on their own); stars nearby stay.
TEST_F(PivotItemsTest, ALeftPivotRemovesOnlyTheSwitchersNearThePoint) {
    engine::GameObject* go = engine::Templates::instantiate("ice/gate-blue");
    ASSERT_NE(go, nullptr);
    go->transform()->setPosition({20.0f, 5.0f, 0.0f});
    auto* item = dynamic_cast<LevelItemLeftPivot*>(go->getComponent<LevelItem>());
    ASSERT_NE(item, nullptr);
    frames(1);
    Collectible* sw = item->collectSwitch.get();
    ASSERT_NE(sw, nullptr);
    ASSERT_FALSE(item->collectStars.empty());
    Collectible* star = item->collectStars[0].get();
    for (auto& c : item->collectibles)
        EXPECT_EQ(c->itemParent.get(), item);
    const Vec3 at = sw->getPosition();
    // The point is 3.0 away from the switcher and the distance is 2.9, so the switcher just stays.
    item->disableSwitcherNear(at + Vec3(3.0f, 0.0f, 0.0f), 2.9f);
    EXPECT_TRUE(sw->isAvailable()) << "out of reach";
    EXPECT_TRUE(sw->autoSpawn);
    // Reaches half a unit past the star, so the star is surely within the distance and is spared
    // for its type, not its place.
    const float reach = (star->getPosition() - at).magnitude() + 0.5f;
    item->disableSwitcherNear(at, reach);
    EXPECT_FALSE(sw->isAvailable());
    EXPECT_FALSE(sw->item->activeSelf());
    EXPECT_FALSE(sw->autoSpawn);
    EXPECT_TRUE(star->isAvailable()) << "a star within reach is no switcher";
}

// The level title stands at the item's title offset in the item's own frame: moved, turned and
// scaled with the item.
TEST_F(PivotItemsTest, TheTitleStandsAtItsOffsetInTheItemsOwnFrame) {
    const Vec3 offset{1.0f, 2.0f, 0.0f};
    // Turned a quarter to the left and doubled: (1, 2) becomes (-4, 2), then moved by (10, 20).
    const Vec3 expected{6.0f, 22.0f, 0.0f};
    // Position, turn and scale all differ from neutral, so a title that leaves one out misses the
    // expected point: without the scale it would stand at (8, 21).
    auto place = [](LevelItem* item) {
        item->transform()->setPosition({10.0f, 20.0f, 0.0f});
        item->transform()->setEulerAngles({0.0f, 0.0f, 90.0f});
        item->transform()->setLocalScale({2.0f, 2.0f, 1.0f});
    };
    auto expectNear = [&](Vec3 got, const char* name) {
        EXPECT_NEAR(got.x, expected.x, 1e-4f) << name;
        EXPECT_NEAR(got.y, expected.y, 1e-4f) << name;
    };
    auto* start = dynamic_cast<LevelItemStart*>(
        engine::Templates::instantiate("classic/start")->getComponent<LevelItem>());
    auto* end =
        dynamic_cast<LevelItemEnd*>(engine::Templates::instantiate("classic/end")->getComponent<LevelItem>());
    auto* sideways = dynamic_cast<LevelItemEndHorizontal*>(
        engine::Templates::instantiate("ice/end")->getComponent<LevelItem>());
    auto* bottom = make<LevelItemEndBottomPivot>(6.0f);
    // A cast gives null for an item of an unexpected type, so the four pointers are checked before
    // use.
    ASSERT_TRUE(start && end && sideways && bottom);
    start->titleOffset = end->titleOffset = sideways->titleOffset = bottom->titleOffset = offset;
    for (LevelItem* item : std::initializer_list<LevelItem*>{start, end, sideways, bottom})
        place(item);
    expectNear(start->getTitlePosition(), "start");
    expectNear(end->getTitlePosition(), "end");
    expectNear(sideways->getTitlePosition(), "sideways end");
    expectNear(bottom->getTitlePosition(), "bottom-pivot end");
}

} // namespace
