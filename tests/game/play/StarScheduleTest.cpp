/*
 * Checks how a mode controller decides whether a star gives way to a scheduled prefab or a
 * seasonal egg. The fixture fixes what that decision reads: the active level, the day on the
 * engine clock, the schedule rows and the drop tables, and the tests then call the rules directly.
 * Draws come from a scripted source where their number or exact value matters, and from a seeded
 * generator where only the outcome or the spread counts. The drop tables are reached through a
 * static instance pointer, which a test sets through the fixture and the tear-down clears.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/AppModel.h"
#include "framework/PrefabPool.h"
#include "framework/RandomModel.h"
#include "game/framework/ScriptedRandom.h"
#include "levels/Collectible.h"
#include "play/GameControllerPrismhop.h"
#include "play/GameModeController.h"
#include "support/EngineTest.h"

namespace {

using engine::GameObject;

// A mode controller and the game controller's drop tables, without running a scene: the star
// replacement rules read only the tables, the active level, the date and the random source.
class StarScheduleTest : public testsupport::EngineTest {
protected:
    // The default day lies inside the egg window, so a test about eggs needs to set a date only
    // when the date is its subject.
    void SetUp() override {
        EngineTest::SetUp();
        AppModel::ActiveLevel = 0;
        mode = GameObject::create("mode")->addComponent<GameModeController>();
        rowPrefab = prefab("scheduled");
        eggA = prefab("egg a");
        eggB = prefab("egg b");
        setDay({2026, 4, 20});
    }
    // The instance pointer is static and would carry over into the next test. The case that runs
    // without a game controller depends on finding it null.
    void TearDown() override {
        GameControllerPrismhop::instance = nullptr;
        EngineTest::TearDown();
    }

    // Prefabs are kept inactive, as templates. The replacement made from one is still expected to
    // be active in the scene.
    static GameObject* prefab(const char* name) {
        GameObject* go = GameObject::create(name);
        go->setActive(false);
        return go;
    }

    // The game controller is only read here, so it is never started.
    GameControllerPrismhop* dropTables() {
        auto* game = GameObject::create("game")->addComponent<GameControllerPrismhop>();
        GameControllerPrismhop::instance = game;
        // A rate of 1 lets every roll in season through, and the shares then pick the egg. Share
        // and prefab are matched by index, so both lists need the same length.
        game->easterEggRate = 1.0f;
        game->easterEggDistribution = {0.5f, 0.5f};
        game->easterEggPrefabs = {eggA, eggB};
        return game;
    }

    // The chance is in percent, unlike the egg rate and shares, which are fractions of 1.
    void row(int threshold, float chance) { mode->starSchedule.push_back({threshold, chance, rowPrefab}); }

    Collectible* star(int count) {
        auto* c = GameObject::create("star")->addComponent<Collectible>();
        c->type = Collectible::Type::Star;
        c->collectCount = count;
        return c;
    }

    GameModeController* mode = nullptr;
    GameObject* rowPrefab = nullptr;
    GameObject* eggA = nullptr;
    GameObject* eggB = nullptr;
    // Noon of the day on the engine clock, with the device on UTC.
    static void setDay(GameModeController::LocalDate d) {
        using namespace std::chrono;
        // With no offset the local date equals the UTC date, and noon keeps it twelve hours away
        // from either midnight.
        engine::Clock::setLocalOffset(seconds(0));
        engine::Clock::setUtcNow(sys_days{year{d.year} / d.month / d.day} + hours(12));
    }
};

TEST_F(StarScheduleTest, ARowAppliesFromItsThresholdAndDrawsNothingBelowIt) {
    row(3, 100.0f);
    ScriptedRandom draws;
    // Levels 0, 1 and 2 lie below the threshold of 3. The source is left empty and its count
    // checked, because a draw spent on a row that cannot apply would shift the later random
    // results.
    for (int level = 0; level < 3; ++level) {
        AppModel::ActiveLevel = level;
        EXPECT_EQ(mode->applyStarSchedule(false), nullptr) << level;
    }
    EXPECT_EQ(draws.taken(), 0);
    AppModel::ActiveLevel = 3;
    // Nearly the highest draw possible, which a chance of 100 percent must still accept.
    draws.push({0.999f});
    EXPECT_EQ(mode->applyStarSchedule(false), rowPrefab);
}

TEST_F(StarScheduleTest, TheChanceIsAPercentOfOneDraw) {
    struct Case {
        float chance, draw;
        bool hit;
    };
    // At 25 percent, 0.24 hits and 0.26 misses. A chance of 0 must miss even on the lowest draw,
    // 0.0, which a plain inclusive comparison would count as a hit.
    for (const Case& c : {Case{0.0f, 0.0f, false}, Case{25.0f, 0.24f, true}, Case{25.0f, 0.26f, false},
                          Case{100.0f, 0.999f, true}}) {
        // Rows add up in the schedule, so the row of the previous case has to go first.
        mode->starSchedule.clear();
        row(0, c.chance);
        ScriptedRandom draws({c.draw});
        EXPECT_EQ(mode->applyStarSchedule(false) == rowPrefab, c.hit) << c.chance << " at " << c.draw;
    }
}

// The pool is made with the scheduled stars and the season's eggs in it; a mode's own looks join it
// after, each set one warmed, and nothing is warmed before the pool exists.
TEST_F(StarScheduleTest, TheWarmedPoolHoldsTheScheduleTheEggsAndEachLookAModeAdds) {
    GameObject* look = prefab("look");
    mode->warmupEach({look}, 4);
    EXPECT_EQ(mode->prefabPool, nullptr);
    row(0, 100.0f);
    // The eggs come from the drop tables, so these must be in place before the pool is made.
    dropTables();
    mode->warmupPrefabs();
    ASSERT_NE(mode->prefabPool, nullptr);
    // The empty reference stands for a look that is not set; it must be passed over without
    // keeping the next one from being warmed.
    mode->warmupEach({engine::Ref<GameObject>(), look}, 4);
    for (GameObject* p : {rowPrefab, eggA, eggB, look})
        EXPECT_EQ(mode->prefabPool->getCount(p), 4) << p->name();
}

TEST_F(StarScheduleTest, OnlyAPlainStarIsReplaced) {
    // A chance of 100 percent makes the row apply whatever is drawn, so a star left alone below
    // was left alone by its own properties.
    row(0, 100.0f);
    mode->warmupPrefabs();
    RandomModel::SetSeed(5);
    Collectible* plain = star(1);
    mode->itemSpawningStandard(nullptr, plain);
    EXPECT_EQ(plain->gameObject()->name(), "overridden");
    ASSERT_TRUE(plain->itemOverride);
    EXPECT_TRUE(plain->itemOverride->activeInHierarchy());
    // The flag is shared by all collectibles, so it has to be down again once the spawn is done.
    EXPECT_FALSE(Collectible::isOverriding);

    // Each refused item differs from the plain star in one property: this one in its count, the
    // next in its type.
    Collectible* doubleStar = star(2);
    mode->itemSpawningStandard(nullptr, doubleStar);
    EXPECT_FALSE(doubleStar->itemOverride);
    Collectible* switcher = star(1);
    switcher->type = Collectible::Type::Prismhop;
    mode->itemSpawningStandard(nullptr, switcher);
    EXPECT_FALSE(switcher->itemOverride);
}

TEST_F(StarScheduleTest, EasterEggsInSeasonSplitByTheirDistribution) {
    dropTables();
    RandomModel::SetSeed(77);
    std::map<GameObject*, int> drops;
    // No row is set, so what comes back is an egg or null. Null is a valid key here and counts the
    // rolls without a drop.
    for (int i = 0; i < 2000; ++i)
        ++drops[mode->applyStarSchedule(true)];
    EXPECT_EQ(drops[nullptr], 0) << "rate 1 and shares adding up to 1";
    // For 2000 even rolls the standard deviation is about 22, so a margin of 90 is roughly four of
    // them.
    EXPECT_NEAR(drops[eggA], 1000, 90);
    EXPECT_NEAR(drops[eggB], 1000, 90);
}

TEST_F(StarScheduleTest, TheEasterWindowEndsBeforeApril30) {
    dropTables();
    struct Case {
        GameModeController::LocalDate day;
        bool season;
    };
    // Both ends count, April 15 and April 29, and the window returns in another year.
    for (const Case& c : {Case{{2026, 4, 14}, false}, Case{{2026, 4, 15}, true}, Case{{2026, 4, 29}, true},
                          Case{{2026, 4, 30}, false}, Case{{2027, 4, 20}, true}}) {
        setDay(c.day);
        EXPECT_EQ(GameModeController::isEasterEggTime(), c.season) << c.day.month << "/" << c.day.day;
    }
    // The loop left the clock on a day in season. The tables would yield an egg on any roll, so
    // the null below is owed to the date alone.
    setDay({2026, 4, 30});
    ScriptedRandom draws;
    EXPECT_EQ(mode->applyEasterEggs(), nullptr);
    EXPECT_EQ(draws.taken(), 0) << "out of season draws nothing";
}

TEST_F(StarScheduleTest, TheSeasonsFollowTheEngineClocksLocalDate) {
    using namespace std::chrono;
    engine::Clock::setLocalOffset(hours(1));
    // 23:30 on April 29 in UTC is already April 30 an hour east, past the window.
    engine::Clock::setUtcNow(sys_days{year{2026} / 4 / 29} + hours(22) + minutes(30));
    // 22:30 in UTC is 23:30 local time, still April 29. Both instants share the UTC date, so a
    // rule that read UTC would pass here and fail on the next one.
    EXPECT_TRUE(GameModeController::isEasterEggTime());
    engine::Clock::setUtcNow(sys_days{year{2026} / 4 / 29} + hours(23) + minutes(30));
    EXPECT_FALSE(GameModeController::isEasterEggTime());
}

TEST_F(StarScheduleTest, TheAlienHuntRanInAugust2019Only) {
    // The window holds both August 4 and September 1. The last case has a fitting month and day
    // but another year, so unlike the egg window this one does not return.
    for (auto [day, season] :
         std::vector<std::pair<GameModeController::LocalDate, bool>>{{{2019, 8, 3}, false},
                                                                     {{2019, 8, 4}, true},
                                                                     {{2019, 9, 1}, true},
                                                                     {{2019, 9, 2}, false},
                                                                     {{2026, 8, 10}, false}}) {
        setDay(day);
        EXPECT_EQ(GameModeController::isAlienHuntTime(), season)
            << day.year << "-" << day.month << "-" << day.day;
    }
}

TEST_F(StarScheduleTest, ADistributionShortOfOneLeavesTheRestWithoutADrop) {
    GameControllerPrismhop* game = dropTables();
    game->easterEggDistribution = {0.4f, 0.4f};
    // Each call takes two draws, the rate first and the share second. 0.85 lies past 0.4 + 0.4 =
    // 0.8 and gives nothing; 0.5 lies between 0.4 and 0.8 and gives the second egg.
    ScriptedRandom draws({0.0f, 0.85f, 0.0f, 0.5f});
    EXPECT_EQ(mode->applyEasterEggs(), nullptr);
    EXPECT_EQ(mode->applyEasterEggs(), eggB);
}

TEST_F(StarScheduleTest, MismatchedTablesAreReportedAndDropNothing) {
    GameControllerPrismhop* game = dropTables();
    // One share now stands against two prefabs. The single draw of 0.0 passes the rate, so the
    // date and the rate are not what stops the drop.
    game->easterEggDistribution = {1.0f};
    engine::LogCapture log;
    ScriptedRandom draws({0.0f});
    EXPECT_EQ(mode->applyEasterEggs(), nullptr);
    EXPECT_EQ(log.countContaining("Easter egg distribution and prefab tables must match in length!"), 1);
}

TEST_F(StarScheduleTest, WithoutAGameControllerThereAreNoSeasonalDrops) {
    // The day is in season and the schedule is empty, so the missing controller alone decides, and
    // it must do so before anything is drawn.
    ScriptedRandom draws;
    EXPECT_EQ(mode->applyStarSchedule(true), nullptr);
    EXPECT_EQ(draws.taken(), 0);
}

} // namespace
