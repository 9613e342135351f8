/*
 * Checks how the start items of the different modes turn the string parameters of a level entry
 * into typed fields. A table pairs a factory, a parameter map and a check; the loop under it
 * builds an item per row, sends the parameters through updateFromEntry and compares both the
 * fields and the number of logged warnings. Those warnings arrive through a log listener that
 * lives from SetUp to TearDown. The later tests cover an item that is read several times, the
 * static list of enabled control items and the camera and bounds of the summer start.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "levels/LevelItemStartModes.h"
#include "levels/LevelLayoutLoader.h"
#include "support/EngineTest.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using Kind = Collectible::Type;
using Preset = ColorModel::Preset;
using Params = std::map<std::string, std::string>;

class ModeStartItemsTest : public testsupport::EngineTest {
protected:
    // The listener captures this and writes to warnings, so it may not outlive the fixture; the id
    // kept in mListener is what TearDown needs to take it off again.
    void SetUp() override {
        EngineTest::SetUp();
        mListener = engine::Log::addListener([this](const engine::LogEntry& e) {
            // A search from position 0 can match nowhere but at the front, which makes this a
            // prefix test: other log lines are ignored and do not disturb the warning counts.
            if (e.message.rfind("Start item", 0) == 0)
                warnings.push_back(e.message);
        });
    }
    void TearDown() override {
        // Removed before the engine goes down, so lines logged during the teardown no longer reach
        // warnings.
        engine::Log::removeListener(mListener);
        EngineTest::TearDown();
    }

    // A new game object per call keeps the rows apart. Being static and without arguments, make<T>
    // fits straight into the table's std::function, since T* converts to the base pointer.
    template <class T> static T* make() { return engine::GameObject::create("start")->addComponent<T>(); }
    // The entry is a local, so the pointer handed on is good just until updateFromEntry returns.
    // Fields other than customParams keep the defaults of ObstacleEntry.
    static void apply(LevelItemStart* item, const Params& params) {
        LevelLayoutLoader::ObstacleEntry entry;
        entry.customParams = params;
        item->updateFromEntry(&entry);
    }

    std::vector<std::string> warnings;

private:
    int mListener = 0;
};

// Gives null when the item is not a T, and the checks dereference the result at once, so the
// factory and the check of one row must name the same class.
template <class T> T* as(LevelItemStart* item) {
    return dynamic_cast<T*>(item);
}

// Every start item class, the keys a level gives it, what its fields become, and how many warning
// lines the reading logs (always at most one per entry).
TEST_F(ModeStartItemsTest, EveryStartItemReadsItsKeysFromTheLevelEntry) {
    struct Case {
        const char* what;
        std::function<LevelItemStart*()> make;
        Params params;
        std::function<void(LevelItemStart*)> check;
        // Rows that leave this out also assert something: that their keys were read without a
        // warning.
        int warned = 0;
    };
    // For hideFirst a missing key and an unreadable one both end at true, and the warning is what
    // tells them apart. A readable 2 gives false without a warning, so here 1 is the value that
    // means true.
    const std::vector<Case> cases = {
        {"black-white keeps its template value without the key",
         make<LevelItemStartBlackWhite>,
         {},
         [](LevelItemStart* i) { EXPECT_TRUE(as<LevelItemStartBlackWhite>(i)->hideFirstSwitcher); }},
        {"black-white hideFirst 1",
         make<LevelItemStartBlackWhite>,
         {{"hideFirst", "1"}},
         [](LevelItemStart* i) { EXPECT_TRUE(as<LevelItemStartBlackWhite>(i)->hideFirstSwitcher); }},
        {"black-white hideFirst 0",
         make<LevelItemStartBlackWhite>,
         {{"hideFirst", "0"}},
         [](LevelItemStart* i) { EXPECT_FALSE(as<LevelItemStartBlackWhite>(i)->hideFirstSwitcher); }},
        {"black-white hideFirst 2",
         make<LevelItemStartBlackWhite>,
         {{"hideFirst", "2"}},
         [](LevelItemStart* i) { EXPECT_FALSE(as<LevelItemStartBlackWhite>(i)->hideFirstSwitcher); }},
        {"black-white hideFirst not a number",
         make<LevelItemStartBlackWhite>,
         {{"hideFirst", "no"}},
         [](LevelItemStart* i) { EXPECT_TRUE(as<LevelItemStartBlackWhite>(i)->hideFirstSwitcher); },
         1},
        {"world cup",
         make<LevelItemStartWorldCup>,
         {{"control", "0"}, {"stick2ob", "3"}},
         [](LevelItemStart* i) {
             EXPECT_EQ(as<LevelItemStartWorldCup>(i)->controlMode, WorldCupControlMode::TapHold);
             // This flag follows another rule than hideFirst: 3 counts as true here, while 2
             // counts as false there.
             EXPECT_TRUE(as<LevelItemStartWorldCup>(i)->stickToObstacles);
         }},
        {"world cup stick2ob 0, bad control",
         make<LevelItemStartWorldCup>,
         {{"control", "9"}, {"stick2ob", "0"}},
         [](LevelItemStart* i) {
             // 9 matches no control mode, so the field ends as Drag with one warning. The stick2ob
             // key next to it is still applied, so one bad key does not stop the reading of the
             // rest.
             EXPECT_EQ(as<LevelItemStartWorldCup>(i)->controlMode, WorldCupControlMode::Drag);
             EXPECT_FALSE(as<LevelItemStartWorldCup>(i)->stickToObstacles);
         },
         1},
        {"fireworks",
         make<LevelItemStartFireworks>,
         {{"control", "2"}},
         [](LevelItemStart* i) {
             EXPECT_EQ(as<LevelItemStartFireworks>(i)->controlMode, FireworksControlMode::Drag);
         }},
        {"lava",
         make<LevelItemStartLava>,
         {{"creepSpeed", "1.25"}},
         [](LevelItemStart* i) { EXPECT_FLOAT_EQ(as<LevelItemStartLava>(i)->lavaCreepSpeed, 1.25f); }},
        {"constant motion",
         make<LevelItemStartVerticalConstantMotion>,
         {{"ballSpeed", "6"}},
         [](LevelItemStart* i) {
             EXPECT_FLOAT_EQ(as<LevelItemStartVerticalConstantMotion>(i)->ballSpeed, 6.0f);
         }},
        {"lucky",
         make<LevelItemStartLucky>,
         {{"ballSpeed", "7.5"}},
         [](LevelItemStart* i) { EXPECT_FLOAT_EQ(as<LevelItemStartLucky>(i)->ballSpeed, 7.5f); }},
        {"lucky, speed not a number",
         make<LevelItemStartLucky>,
         {{"ballSpeed", "fast"}},
         [](LevelItemStart* i) { EXPECT_FLOAT_EQ(as<LevelItemStartLucky>(i)->ballSpeed, 5.0f); },
         1},
        {"tavora",
         make<LevelItemStartTavora>,
         {{"fireballs", "5"}},
         [](LevelItemStart* i) { EXPECT_EQ(as<LevelItemStartTavora>(i)->fireballsToTavora, 5); }},
        {"gravity",
         make<LevelItemStartGravity>,
         {{"gravscale", "2"},
          {"gravdirX", "1"},
          {"gravdirY", "-1"},
          {"slide", "0.5"},
          {"slidedirX", "-1"},
          {"slidedirY", "0"},
          {"disableSwitch", "0"}},
         [](LevelItemStart* i) {
             auto* g = as<LevelItemStartGravity>(i);
             EXPECT_FLOAT_EQ(g->gravityScale, 2.0f);
             // A direction arrives as one key per axis and is stored as given: (1, -1) is not
             // scaled to length 1.
             EXPECT_EQ(g->gravityDirection, Vec2(1.0f, -1.0f));
             EXPECT_FLOAT_EQ(g->slideSpeed, 0.5f);
             EXPECT_EQ(g->slideDirection, Vec2(-1.0f, 0.0f));
             EXPECT_EQ(g->disableFirstObstacleSwitchers, 0);
         }},
        {"summer",
         make<LevelItemStartSummer>,
         {{"camdirX", "1"}, {"camdirY", "0"}, {"camoffX", "2"}, {"gravscale", "0.5"}, {"slide", "3"}},
         [](LevelItemStart* i) {
             auto* s = as<LevelItemStartSummer>(i);
             EXPECT_EQ(s->cameraDirection, Vec2(1.0f, 0.0f));
             EXPECT_EQ(s->cameraOffset, Vec2(2.0f, 3.0f)) << "the y the level leaves out stays";
             EXPECT_FLOAT_EQ(s->gravityScale, 0.5f);
             EXPECT_FLOAT_EQ(s->slideSpeed, 3.0f);
         }},
        {"brick power-up override",
         make<LevelItemStartBrick>,
         {{"overpups", "1"},
          {"numpups", "3"},
          {"numwgts", "3"},
          {"pup0", "5"},
          {"pup1", "9"},
          {"pup2", "14"},
          {"wgt0", "1"},
          {"wgt1", "1"},
          {"wgt2", "2"}},
         [](LevelItemStart* i) {
             auto* b = as<LevelItemStartBrick>(i);
             EXPECT_TRUE(b->overrideRandomPowerups);
             // The number in a pup key is the value of the kind (5 is Grow, 9 Multiball, 14
             // Rocket), and the index in the key name is its place in the list.
             EXPECT_EQ(b->randomPowerups,
                       (std::vector<Kind>{Kind::BrickPowerupGrow, Kind::BrickPowerupMultiball,
                                          Kind::BrickPowerupRocket}));
             // Weights use the same index as the kinds, so wgt2 puts the 2 beside Rocket.
             EXPECT_EQ(b->randomWeights, (std::vector<float>{1.0f, 1.0f, 2.0f}));
         }},
        {"brick kinds without weights",
         make<LevelItemStartBrick>,
         {{"overpups", "1"}, {"numpups", "2"}, {"pup0", "7"}, {"pup1", "8"}},
         [](LevelItemStart* i) {
             auto* b = as<LevelItemStartBrick>(i);
             EXPECT_EQ(b->randomPowerups,
                       (std::vector<Kind>{Kind::BrickPowerupFast, Kind::BrickPowerupSlow}));
             // The weights are not filled up to the number of kinds. Code that reads both lists
             // has to expect two kinds with no weights.
             EXPECT_TRUE(b->randomWeights.empty());
         }},
        {"brick override off",
         make<LevelItemStartBrick>,
         {{"overpups", "0"}, {"numpups", "2"}},
         [](LevelItemStart* i) {
             auto* b = as<LevelItemStartBrick>(i);
             EXPECT_FALSE(b->overrideRandomPowerups);
             // With the override at 0 the count is not acted on either; otherwise numpups 2 would
             // have left two default kinds here.
             EXPECT_TRUE(b->randomPowerups.empty());
             EXPECT_TRUE(b->randomWeights.empty());
         }},
        {"brick counts past the kinds, a missing and a foreign kind",
         make<LevelItemStartBrick>,
         {{"overpups", "1"}, {"numpups", "500"}, {"numwgts", "-4"}, {"pup0", "99"}, {"pup31", "5"}},
         [](LevelItemStart* i) {
             auto* b = as<LevelItemStartBrick>(i);
             // Must be an ASSERT, because the next check indexes the list. The count of 500 is cut
             // to 30, so valid indices end at 29 and pup31 has no place. The several oddities of
             // this entry still add up to a single warning.
             ASSERT_EQ(b->randomPowerups.size(), 30u) << "never more than there are kinds";
             EXPECT_EQ(b->randomPowerups[0], Kind::Prismhop) << "no such kind: the default";
             EXPECT_TRUE(b->randomWeights.empty()) << "a negative count is 0";
         },
         1},
        {"defender power-up override",
         make<LevelItemStartDefender>,
         {{"overpups", "1"}, {"numpups", "1"}, {"numwgts", "1"}, {"pup0", "10"}, {"wgt0", "0.5"}},
         [](LevelItemStart* i) {
             auto* d = as<LevelItemStartDefender>(i);
             EXPECT_TRUE(d->overrideRandomPowerups);
             EXPECT_EQ(d->randomPowerups, std::vector<Kind>{Kind::BrickPowerupShooter});
             // The braces build a list with the one element 0.5; they do not give a size.
             EXPECT_EQ(d->randomWeights, std::vector<float>{0.5f});
         }},
        {"rebound colours to win need the override key",
         make<LevelItemStartRebound>,
         {{"numcolors", "2"}, {"col0", "1"}, {"col1", "2"}},
         [](LevelItemStart* i) { EXPECT_TRUE(as<LevelItemStartRebound>(i)->colorTypesToWin.empty()); }},
        {"rebound colours to win",
         make<LevelItemStartRebound>,
         {{"overpups", "anything"}, {"numcolors", "2"}, {"col0", "1"}, {"col1", "2"}, {"difmax", "4"}},
         [](LevelItemStart* i) {
             // The presence of overpups is enough here: "anything" is not a number, yet it unlocks
             // the colours and logs no warning. The row before has the same colours without that
             // key and gets an empty list.
             auto* r = as<LevelItemStartRebound>(i);
             EXPECT_EQ(r->colorTypesToWin, (std::vector<Preset>{Preset::Blue, Preset::Gold}));
             // The entry gives just the upper end, 4, so the lower end stays 0.
             EXPECT_EQ(r->paddleDifficultyRange, Vec2(0.0f, 4.0f));
         }},
        {"rebound start colours grow with Blue",
         [] {
             // A custom factory is needed because the list must hold Gold before the entry is
             // read. Growing from one element to three then keeps Gold and adds two Blues.
             auto* r = make<LevelItemStartRebound>();
             r->colorTypesToStart = {Preset::Gold};
             return r;
         },
         {{"numstartcolors", "3"}},
         [](LevelItemStart* i) {
             EXPECT_EQ(as<LevelItemStartRebound>(i)->colorTypesToStart,
                       (std::vector<Preset>{Preset::Gold, Preset::Blue, Preset::Blue}));
         }},
        {"rebound start colours given",
         make<LevelItemStartRebound>,
         {{"numstartcolors", "2"}, {"cstart1", "4"}},
         [](LevelItemStart* i) {
             // No override key is needed for start colours, unlike the colours to win. Index 0 has
             // no key and becomes Blue; cstart1 with 4 gives Purple.
             EXPECT_EQ(as<LevelItemStartRebound>(i)->colorTypesToStart,
                       (std::vector<Preset>{Preset::Blue, Preset::Purple}));
         }},
        {"deep ocean reads no keys",
         make<LevelItemStartDeepOcean>,
         {{"caveDarknessPercentage", "0.2"}},
         [](LevelItemStart* i) {
             // The key is spelled exactly like the field and 0.2 differs from the default 1, so an
             // accidental reading would show up.
             EXPECT_FLOAT_EQ(as<LevelItemStartDeepOcean>(i)->caveDarknessPercentage, 1.0f);
         }},
        {"mini golf reads no keys",
         make<LevelItemStartMiniGolf>,
         {{"startingNode", "n"}},
         [](LevelItemStart* i) { EXPECT_FALSE(as<LevelItemStartMiniGolf>(i)->startingNode); }},
        {"control reads no keys",
         make<LevelItemStartControl>,
         {{"ballSpeed", "2"}},
         [](LevelItemStart* i) { EXPECT_EQ(i->levelChannels, 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before the item is made, so a line logged during its creation counts against the
        // row too.
        warnings.clear();
        LevelItemStart* item = c.make();
        apply(item, c.params);
        c.check(item);
        // front() on an empty vector is undefined, hence the test before it; on a mismatch the
        // first warning is printed.
        EXPECT_EQ(static_cast<int>(warnings.size()), c.warned) << (warnings.empty() ? "" : warnings.front());
    }
}

// One item reads three entries in turn, as a reused item would. The second has no parameters, so
// ballSpeed stays 7.5 while levelChannels becomes 3; the null entry then changes neither value.
TEST_F(ModeStartItemsTest, ALevelWithoutParametersLeavesThePooledItemsLastValues) {
    auto* lucky = make<LevelItemStartLucky>();
    apply(lucky, {{"ballSpeed", "7.5"}});
    LevelLayoutLoader::ObstacleEntry plain;
    plain.levelChannels = 3;
    lucky->updateFromEntry(&plain);
    lucky->updateFromEntry(nullptr);
    EXPECT_FLOAT_EQ(lucky->ballSpeed, 7.5f);
    EXPECT_EQ(lucky->levelChannels, 3) << "the start item's own reading still runs";
    EXPECT_TRUE(warnings.empty());
}

TEST_F(ModeStartItemsTest, ControlStartItemsAreListedWhileEnabled) {
    auto* a = make<LevelItemStartControl>();
    auto* b = make<LevelItemStartControl>();
    // The list is static and ordered by the time of enabling, so a stands before b.
    EXPECT_EQ(LevelItemStartControl::ActiveControlItems, (std::vector<LevelItemStartControl*>{a, b}));
    a->gameObject()->setActive(false);
    EXPECT_EQ(LevelItemStartControl::ActiveControlItems, std::vector<LevelItemStartControl*>{b});
    // b is still active at this point, so destruction alone has to take it off the list; a
    // leftover pointer would dangle.
    engine::destroyImmediate(b->gameObject());
    EXPECT_TRUE(LevelItemStartControl::ActiveControlItems.empty());
}

TEST_F(ModeStartItemsTest, TheSummerStartFramesItsCameraAndEndlessBoundsInItsOwnFrame) {
    auto* summer = make<LevelItemStartSummer>();
    summer->size = 10.0f;
    summer->cullingBuffer = 1.0f;
    EXPECT_EQ(summer->setPosition({2.0f, 5.0f, 0.0f}, {1.0f, 0.0f, 0.0f}), Vec3(2.0f, 5.0f, 0.0f));
    // The camera stands at the item's position plus cameraOffset: y is 5 + 3 = 8, with the same 3
    // that the summer row of the table leaves untouched.
    EXPECT_EQ(summer->getCameraStart(), Vec3(2.0f, 8.0f, 0.0f));
    Vec2 lo, hi;
    summer->getEndlessBounds(lo, hi);
    const Vec3 s = summer->getPositionStart({0.0f, 1.0f, 0.0f}),
               e = summer->getPositionEnd({0.0f, 1.0f, 0.0f});
    // The box is centred between start and end and reaches the buffer plus the whole distance to
    // either side, not half of it. With ends 10 apart and a buffer of 1 that is 11 below the
    // middle.
    EXPECT_FLOAT_EQ(lo.y, (s.y + e.y) / 2 - (1.0f + std::fabs(e.y - s.y)));
    EXPECT_FLOAT_EQ(hi.x, (s.x + e.x) / 2 + (1.0f + std::fabs(e.x - s.x)));
}

} // namespace
