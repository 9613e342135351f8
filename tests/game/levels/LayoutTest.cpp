/*
 * Checks how level items are stacked, queried and picked. The first tests drive a vertical stack
 * delegate and the position queries of LevelLayoutModel; the endless tests fill a model's
 * candidate list or catalog and watch which items, gaps and switchers it spawns; the last ones ask
 * composers for the prefab due at a given count. The order of calls matters throughout: a stack is
 * initialised before anything is placed, and a composer gets its schedule before init. Counters
 * such as spawnedItems and starProgress carry over between calls until they are reset.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "framework/AppModel.h"
#include "framework/RandomModel.h"
#include "levels/Collectible.h"
#include "levels/EndlessScheduleEntries.h"
#include "levels/LevelCompositionDelegate.h"
#include "levels/LevelItem.h"
#include "levels/LevelItemStart.h"
#include "levels/LevelLayoutDelegate.h"
#include "levels/LevelLayoutModel.h"
#include "levels/ObstacleCatalog.h"
#include "playerdata/SettingsModel.h"
#include "support/EngineTest.h"

namespace {

using engine::Vec3;
using Preset = ColorModel::Preset;

class LayoutTest : public testsupport::EngineTest {
protected:
    // The object is positioned before the component is added, so code that runs on adding already
    // sees the final place. The size is set afterwards, so such code still sees the default size.
    template <class T = LevelItem> T* item(float size, Vec3 pos = {}) {
        engine::GameObject* go = engine::GameObject::create("item");
        go->transform()->setPosition(pos);
        T* it = go->addComponent<T>();
        it->size = size;
        return it;
    }
    Collectible* collectible(float size) { return item<Collectible>(size); }
    float y(LevelItem* it) const { return it->transform()->position().y; }

    LevelLayoutDelegateStackVert stack;
    // The items placed so far, handed to the stack as the predecessors of the next one.
    std::vector<LevelItem*> placed;
    // The item joins the list only after the stack has placed it, so it is not among its own
    // predecessors.
    void place(LevelItem* it) {
        stack.placeNextItem(it, placed, 0, 0);
        placed.push_back(it);
    }
};

TEST_F(LayoutTest, TheStackCentresItemsAboveEachOtherAndPendingItemsTakeTheNextPlace) {
    stack.init(false);
    // maxPos is the upper edge of the stack and starts at -10. An item of size 4 is centred at -10
    // + 2 = -8 and moves the edge to -6.
    EXPECT_EQ(stack.maxPos, -10.0f);
    LevelItem* a = item(4.0f, {2.0f, 7.0f, 0.0f});
    place(a);
    EXPECT_EQ(a->transform()->position(), Vec3(0.0f, -8.0f, 0.0f)) << "x from the file replaced by 0";
    EXPECT_EQ(stack.maxPos, -6.0f);
    // Two collectibles of no size in a row both wait.
    Collectible* star = collectible(0.0f);
    Collectible* zero = collectible(0.0f);
    place(star);
    place(zero);
    // Items of no size do not move the edge. They are kept in alignObstacles until a sized
    // obstacle comes, and then take its centre.
    EXPECT_EQ(stack.alignObstacles.size(), 2u);
    // A sized collectible is centred, but the waiting items stay waiting.
    Collectible* switcher = collectible(2.0f);
    place(switcher);
    // The edge stood at -6, so size 2 puts the centre at -5 and the edge at -4.
    EXPECT_EQ(y(switcher), -5.0f);
    EXPECT_EQ(stack.alignObstacles.size(), 2u);
    LevelItem* b = item(6.0f);
    place(b);
    // From the edge at -4, size 6 gives the centre -4 + 3 = -1 and the new edge 2. Both waiting
    // collectibles move to that same centre.
    EXPECT_EQ(y(b), -1.0f);
    EXPECT_EQ(stack.maxPos, 2.0f);
    EXPECT_EQ(y(star), -1.0f);
    EXPECT_EQ(y(zero), -1.0f);
    EXPECT_TRUE(stack.alignObstacles.empty());

    // A last item of no size keeps its place and waits.
    LevelItem* last = item(0.0f, {0.0f, 40.0f, 0.0f});
    place(last);
    EXPECT_EQ(y(last), 40.0f);
    EXPECT_EQ(stack.alignObstacles.size(), 1u);
}

TEST_F(LayoutTest, TheStartOffsetWaitsForTheNextInitAndARestartForgetsPendingItems) {
    stack.init(false);
    place(item(4.0f));
    // Takes the current edge, -10 + 4 = -6, as the place resetToStart goes back to.
    stack.updateStartPos();
    // The new offset of 3 changes neither the current edge nor the next resetToStart, both still
    // at -6. It shows only after init.
    stack.setStartPosition(3.0f);
    EXPECT_EQ(stack.maxPos, -6.0f);
    place(item(0.0f));
    stack.resetToStart();
    EXPECT_EQ(stack.maxPos, -6.0f);
    EXPECT_TRUE(stack.alignObstacles.empty()) << "nothing of the removed course waits for the new one";
    stack.init(false);
    EXPECT_EQ(stack.maxPos, 3.0f);
}

TEST_F(LayoutTest, SafeLocationsFollowTheItemsAlongTheLayout) {
    auto* model = engine::GameObject::create("layout")->addComponent<LevelLayoutModel>();
    LevelItem* unsafe = item(6.0f, {0.0f, 20.0f, 0.0f});
    LevelItem* safe = item(10.0f, {0.0f, 50.0f, 0.0f});
    safe->isSafe = true;
    // The list is filled by hand in layout order. The first item spans 17 to 23 and the second 45
    // to 55, which are the ends the expected positions refer to.
    model->activeItems = {unsafe, safe};
    // The answer depends on the side that was touched: 19 lies below the centre at 20 and gives
    // the end at 17, 21 gives the end at 23, and an exact hit gives the centre.
    EXPECT_EQ(model->getSafeLocation({}, {0.0f, 19.0f, 0.0f}, false), Vec3(0.0f, 17.0f, 0.0f))
        << "its near end";
    EXPECT_EQ(model->getSafeLocation({}, {0.0f, 21.0f, 0.0f}, false), Vec3(0.0f, 23.0f, 0.0f))
        << "its far end";
    EXPECT_EQ(model->getSafeLocation({}, {0.0f, 20.0f, 0.0f}, false), Vec3(0.0f, 20.0f, 0.0f))
        << "the centre";
    EXPECT_EQ(model->getSafeLocationFromItem(safe), Vec3(0.0f, 48.0f, 0.0f));
    // The reach below the centre is half the size: 46 is 4 below 50 and within 5, while 44 is 6
    // below and finds nothing.
    EXPECT_EQ(model->getSafeItemUnder({0.0f, 46.0f, 0.0f}), safe) << "within half its size below";
    EXPECT_EQ(model->getSafeItemUnder({0.0f, 44.0f, 0.0f}), nullptr);
    // From 60 the safe item lies underneath and gives its safe place at 48, not the item that was
    // hit. From 1 there is none below, so the hit item's centre is used.
    EXPECT_EQ(model->getSafeLocation(Vec3{0.0f, 60.0f, 0.0f}, unsafe), Vec3(0.0f, 48.0f, 0.0f));
    EXPECT_EQ(model->getSafeLocation(Vec3{0.0f, 1.0f, 0.0f}, unsafe), Vec3(0.0f, 20.0f, 0.0f))
        << "no safe item: the item that was hit";
    EXPECT_EQ(model->getSafeZoneOver({0.0f, 40.0f, 0.0f}, false), Vec3(0.0f, 47.0f, 0.0f));
    EXPECT_FLOAT_EQ(model->calculateItemProgress(safe), 0.5f);
    EXPECT_EQ(model->getNextItem(nullptr), safe);
    EXPECT_EQ(model->getPrevItem(unsafe), nullptr);
}

// ---- endless picks ----

class EndlessPickTest : public LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        // A fixed seed makes the random picks the same in each run.
        RandomModel::SetSeed(7);
        // The mode is set before the model is created, so the model starts up under the endless
        // mode.
        AppModel::ActiveMode(AppModel::Mode::ClassicEndless);
        model = engine::GameObject::create("layout")->addComponent<LevelLayoutModel>();
    }
    // Adds an obstacle to the pick list, open from start up to end; an end of -1 leaves it open.
    // The list is expected in order of start, and the tests add their candidates that way.
    LevelItem* candidate(Preset forced, float start, float end = -1.0f) {
        LevelItem* it = item(5.0f);
        it->endlessForceSwitch = forced;
        it->endlessStartEnd = {start, end};
        it->endlessAvailable = true;
        model->sortedObstacles.push_back(it);
        return it;
    }
    LevelLayoutModel* model = nullptr;
};

TEST_F(EndlessPickTest, TheBallsColourAndTheLastOneColourSwitcherAreNeverForcedAgain) {
    LevelItem* plain = candidate(Preset::None, 0);
    LevelItem* blue = candidate(Preset::Blue, 0);
    LevelItem* gold = candidate(Preset::Gold, 0);
    model->blockItemsWithColor(Preset::Blue);
    model->lastSwitcher = Preset::Gold;
    std::set<engine::GameObject*> picked;
    // With 200 draws, a colour wrongly left among the candidates would almost surely turn up.
    for (int i = 0; i < 200; ++i)
        picked.insert(model->randomObstacle(0));
    EXPECT_TRUE(picked.count(plain->gameObject()));
    EXPECT_FALSE(picked.count(blue->gameObject()));
    EXPECT_FALSE(picked.count(gold->gameObject()));
    // Random is not a play colour, so passing it also lifts the block on Blue set above.
    model->blockItemsWithColor(Preset::Random);
    EXPECT_EQ(model->blockSpawningColor, Preset::None) << "only play colours block";
}

TEST_F(EndlessPickTest, TheWindowGrowsWithTheCounterAndClosesAtAnItemsEnd) {
    LevelItem* early = candidate(Preset::None, 0, 5);
    LevelItem* late = candidate(Preset::None, 4);
    // At 3 the late item, which starts at 4, is still outside the window, so each draw has a
    // single candidate.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(model->randomObstacle(3), early->gameObject());
    EXPECT_EQ(model->obstaclesForDifficulty, 1);
    std::set<engine::GameObject*> picked;
    for (int i = 0; i < 50; ++i)
        picked.insert(model->randomObstacle(5));
    // The end is exclusive: an item with the end 5 is already out at the counter 5.
    EXPECT_EQ(picked, std::set<engine::GameObject*>{late->gameObject()}) << "the early one ends at 5";
}

TEST_F(EndlessPickTest, EveryOddItemRunsReversedWhateverItsPooledInstanceDidBefore) {
    engine::GameObject* prefab = engine::GameObject::create("spinner");
    prefab->addComponent<LevelItem>()->endlessCanReverse = true;
    // The prefab stays inactive so that it serves as a template and is not a live item itself.
    prefab->setActive(false);
    model->layout = std::make_shared<LevelLayoutDelegateStackVert>();
    model->layout->init(false);
    auto spawn = [&] { return model->spawnEndlessPrefab(prefab, false); };
    LevelItem* first = spawn();
    LevelItem* second = spawn();
    EXPECT_FALSE(first->reversed);
    EXPECT_TRUE(second->reversed);
    EXPECT_LT(second->speed, 0.0f);
    // Both go back to the pool; a new course takes them again in the order they were made.
    first->gameObject()->setActive(false);
    second->gameObject()->setActive(false);
    // Reversal follows the parity of this counter: item 0 runs forward, item 1 reversed. Setting
    // it back to 0 starts the new course with a forward item.
    model->spawnedItems = 0;
    EXPECT_EQ(spawn(), first);
    EXPECT_EQ(spawn(), second);
    EXPECT_FALSE(first->reversed);
    EXPECT_TRUE(second->reversed) << "odd: reversed, though its instance ran reversed last time";
    // The reused instance may still have a negative speed from its last run. Merely flipping the
    // sign again would make it positive, so the direction has to be set anew on each spawn.
    EXPECT_LT(second->speed, 0.0f);
}

TEST_F(EndlessPickTest, TheLookAheadLinesReachTheLogOnlyWithTheDebugConsoleOn) {
    LevelItem* start = item<LevelItemStart>(10.0f);
    LevelItem* forced = item(5.0f, {0.0f, 8.0f, 0.0f});
    forced->endlessForceSwitch = Preset::Pink;
    model->activeItems = {start, forced};
    int lines = 0;
    // The listener writes to a local variable by reference, so it must be removed before the test
    // ends.
    const int listener = engine::Log::addListener([&](const engine::LogEntry& e) {
        if (e.message.find("NEXT COLOR") != std::string::npos)
            ++lines;
    });
    EXPECT_EQ(model->getNextColor(start), Preset::Pink);
    EXPECT_EQ(lines, 0);
    SettingsModel::Instance().debugConsoleEnabled = true;
    EXPECT_EQ(model->getNextColor(start), Preset::Pink);
    // The setting lives in a singleton and is switched off again so that it does not stay on after
    // the test.
    SettingsModel::Instance().debugConsoleEnabled = false;
    engine::Log::removeListener(listener);
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(model->getNextColor(forced), Preset::None) << "nothing after the last item";
}

TEST_F(EndlessPickTest, GapsShrinkWithTheCountAndForcedColoursBringTheirSwitchers) {
    engine::GameObject* catalogTemplate = engine::Templates::get("catalogs/classic");
    ASSERT_NE(catalogTemplate, nullptr);
    model->addCatalog(catalogTemplate->getComponent<ObstacleCatalog>());
    model->isEndless = true;
    model->layout = std::make_shared<LevelLayoutDelegateStackVert>();
    model->layout->init(false);
    LevelItem* start = model->spawnPrefabIntoLevel(model->findPrefabStart());
    ASSERT_NE(start, nullptr);
    // The model needs its start item here because the first forced colour is written to that item
    // instead of bringing a switcher.
    model->startItem = start;
    auto obstacle = [](Preset forced) {
        engine::GameObject* prefab = engine::GameObject::create("obstacle");
        prefab->addComponent<LevelItem>()->endlessForceSwitch = forced;
        prefab->setActive(false);
        return prefab;
    };
    engine::GameObject* plain = obstacle(Preset::None);
    // What the model placed just before each added item.
    auto placedBefore = [&](engine::GameObject* prefab) -> std::string {
        const size_t before = model->activeItems.size();
        model->spawnEndlessPrefab(prefab, false);
        return model->activeItems.size() - before == 2 ? model->activeItems[before]->gameObject()->name()
                                                       : "";
    };
    std::vector<std::string> gaps;
    // Twelve spawns cover the whole run: three big gaps, three normal, five small, then none. The
    // colour checks below rely on this, since a switcher is then the one helper that can appear.
    for (int i = 0; i < 12; ++i)
        gaps.push_back(placedBefore(plain));
    const std::vector<std::string> expected = {"gap-big",   "gap-big",   "gap-big",   "gap",
                                               "gap",       "gap",       "gap-small", "gap-small",
                                               "gap-small", "gap-small", "gap-small", ""};
    EXPECT_EQ(gaps, expected);

    EXPECT_EQ(placedBefore(obstacle(Preset::Random3)), "") << "the first forced colour goes to the start";
    EXPECT_EQ(start->endlessForceSwitch, Preset::Random3);
    EXPECT_EQ(placedBefore(obstacle(Preset::Blue)), "switch-blue");
    EXPECT_EQ(model->lastSwitcher, Preset::Blue);
    EXPECT_EQ(placedBefore(obstacle(Preset::RandomPinkGold)), "switch-pink-gold");
    // A switcher for two colours clears the memory, so just a switcher of one colour is held back
    // from the next picks.
    EXPECT_EQ(model->lastSwitcher, Preset::None);

    // A restart keeps only the start item and counts from nothing again.
    model->cleanupEndlessObstacles(true);
    ASSERT_EQ(model->activeItems.size(), 1u);
    EXPECT_EQ(model->activeItems.front(), start);
    EXPECT_EQ(model->getSpawnedItems(), 0);
    // The count is back at 0, so the gaps start with the big ones again.
    EXPECT_EQ(placedBefore(plain), "gap-big");
}

// ---- composers ----

TEST_F(LayoutTest, AStarScheduleFiresItsFirstDueRowAndAModulusOfZeroNeverDivides) {
    engine::GameObject* five = engine::GameObject::create("five");
    engine::GameObject* ten = engine::GameObject::create("ten");
    // The row with modulus 0 stands first on purpose: it has to be passed over without a division
    // before the later rows are looked at.
    std::vector<EndlessStarScheduleEntry> rows(3);
    rows[0].starModulus = 0;
    rows[0].prefab = ten;
    rows[0].repeats = 9;
    rows[1].starModulus = 5;
    rows[1].prefab = five;
    rows[1].repeats = 9;
    rows[2].starModulus = 10;
    rows[2].prefab = ten;
    rows[2].repeats = 9;
    LevelCompositionDelegateStar composer;
    composer.setSchedule(&rows);
    composer.init(nullptr, false);
    EXPECT_EQ(composer.getEndlessCompositionItem(3, 0, 0), nullptr);
    EXPECT_EQ(composer.starProgress, 3);
    // The count jumps from 3 to 7 and passes 5, so the modulus-5 row fires. Progress stops at 5
    // instead of 7, which leaves 6 and 7 to be looked at by the next call.
    EXPECT_EQ(composer.getEndlessCompositionItem(7, 0, 0), five);
    EXPECT_EQ(composer.starProgress, 5);
    EXPECT_EQ(composer.getEndlessCompositionItem(7, 0, 0), nullptr);
    EXPECT_EQ(composer.getEndlessCompositionItem(10, 0, 0), five) << "the modulus-5 row comes first at 10";
}

TEST_F(LayoutTest, ObstacleSchedulesTakeAModulusOfZeroByEachComposersRule) {
    LevelItem* due = item(5.0f);
    // Each composer is given the address of its rows, so every schedule is a named local that
    // outlives the calls. A fresh vector per composer also keeps their rows apart.
    auto rows = [&] {
        std::vector<EndlessObstacleScheduleEntry> r(1);
        r[0].obstacleStarModulus = 0;
        r[0].obstacleItemModulus = 0;
        r[0].prefabs = {due->gameObject()};
        r[0].repeats = 2;
        return r;
    };
    auto scheduledRows = rows();
    LevelCompositionDelegateScheduledObstacles scheduled;
    scheduled.setObstacles(&scheduledRows);
    scheduled.init(nullptr, false);
    EXPECT_EQ(scheduled.getEndlessCompositionItem(1, 1, 0), due->gameObject()) << "0 is due at every count";

    auto luckyRows = rows();
    LevelCompositionDelegateLucky lucky;
    lucky.setSchedule(&luckyRows);
    lucky.init(nullptr, false);
    EXPECT_EQ(lucky.getEndlessCompositionItem(10, 10, 0), nullptr) << "0 is never due";

    auto gapRows = rows();
    LevelCompositionDelegateCustomGaps gaps;
    gaps.setSchedule(&gapRows);
    gaps.init(nullptr, false);
    EXPECT_EQ(gaps.getEndlessCompositionItem(10, 10, 0), nullptr);

    // A row with item modulus 3 and two repeats is due at items 3 and 6, then not until a restart.
    auto threeRows = rows();
    threeRows[0].obstacleItemModulus = 3;
    scheduled.setObstacles(&threeRows);
    // Starts the repeat counts afresh after the rows were exchanged, since the earlier call has
    // already used this composer.
    scheduled.resetToStart();
    std::vector<int> dueAt;
    for (int n = 1; n <= 12; ++n)
        if (scheduled.getEndlessCompositionItem(n, n, 0))
            dueAt.push_back(n);
    // The multiples of 3 up to 12 are 3, 6, 9 and 12, but the two repeats are used up after 6.
    EXPECT_EQ(dueAt, (std::vector<int>{3, 6}));
}

} // namespace
