/*
 * Takes the inventory, statistics and progress stores through their own save and load calls within
 * one engine run. The round trips empty the memory by hand before loading, so what is read back
 * has to come from the files. An unforced save depends on the store's change flag: with nothing
 * pending it returns false, and a save that succeeds leaves nothing pending for the next one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "framework/GameplayEvents.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/Inventory.h"
#include "playerdata/ProgressModel.h"
#include "support/EngineTest.h"

namespace {

class PlayerDataSaveTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The stores are singletons, so contents and change flags are cleared after the engine
        // starts; a flag left set would make the first unforced save write and return true.
        auto& inv = Inventory::Instance();
        inv.currencyData = {};
        inv.purchasedItems.clear();
        inv.localSaveNeeded = false;
        auto& stats = AchieveStats::Instance();
        stats.rawData.clear();
        stats.boolData.clear();
        stats.localSaveNeeded = false;
        ProgressModel::Instance().localSaveNeeded = false;
    }
    bool exists(const char* name) { return std::filesystem::exists(dataDir() / name); }
};

TEST_F(PlayerDataSaveTest, InventorySavesOnlyWhenChangedAndReadsBack) {
    auto& inv = Inventory::Instance();
    EXPECT_FALSE(inv.Save(false)) << "nothing changed";
    EXPECT_FALSE(exists("inv2.dat"));

    int announced = 0;
    auto handle = GameplayEvents::OnCurrencyEarn.add([&](int32_t delta) { announced += delta; });
    EXPECT_FALSE(inv.earn(Inventory::Currency::Stars, 0));
    EXPECT_FALSE(inv.earn(static_cast<Inventory::Currency>(7), 3)) << "an unknown currency";
    EXPECT_FALSE(inv.needsSave());
    EXPECT_TRUE(inv.earn(Inventory::Currency::Stars, 5));
    EXPECT_TRUE(inv.earn(Inventory::Currency::Gems, 2));
    // The listener holds a reference to the local counter, so it has to be removed before the test
    // returns.
    GameplayEvents::OnCurrencyEarn.remove(handle);
    EXPECT_EQ(announced, 5) << "only stars are announced";
    EXPECT_EQ(AchieveStats::Instance().getStat(AchieveStatsKey::StarsEarned), 5.0f);
    // Pushing into the list directly raises no change flag; the save below goes ahead because the
    // earlier earnings raised it.
    inv.purchasedItems.push_back("ball-comet");

    EXPECT_TRUE(inv.Save(false));
    EXPECT_FALSE(inv.needsSave());
    EXPECT_FALSE(inv.Save(false));
    inv.currencyData = {};
    inv.purchasedItems.clear();
    inv.Load();
    EXPECT_EQ(inv.getCurrency(Inventory::Currency::Stars), 5);
    EXPECT_EQ(inv.getCurrency(Inventory::Currency::Gems), 2);
    EXPECT_TRUE(inv.checkItemOwned("ball-comet"));
}

TEST_F(PlayerDataSaveTest, StatisticsSaveBothMapsAndReadThemBack) {
    auto& stats = AchieveStats::Instance();
    stats.increment(AchieveStatsKey::Tap, 1);
    stats.increment(AchieveStatsKey::TimePlayed, 2.5f);
    // Flags live in a map and a file of their own, apart from the numeric counters, yet one save
    // call writes both files.
    stats.setDirect("continueLevel5", true);
    EXPECT_TRUE(stats.save(false));
    EXPECT_TRUE(exists("stats2.dat"));
    EXPECT_TRUE(exists("statsb2.dat"));
    EXPECT_FALSE(stats.save(false));
    stats.rawData.clear();
    stats.boolData.clear();
    stats.load();
    EXPECT_EQ(stats.getStat(AchieveStatsKey::Tap), 1.0f);
    EXPECT_EQ(stats.getStat(AchieveStatsKey::TimePlayed), 2.5f);
    EXPECT_TRUE(stats.getFlag("continueLevel5"));
    EXPECT_EQ(AchieveStatsKeyName(AchieveStatsKey::Tap), "Tap");
}

TEST_F(PlayerDataSaveTest, ADamagedSaveIsKeptAsideAndReadsAsNothing) {
    {
        // The enclosing block closes the stream, so the bytes have reached the file before the
        // load opens it.
        std::ofstream out(dataDir() / "inv2.dat", std::ios::binary);
        out << "not a save";
    }
    engine::LogCapture log;
    auto& inv = Inventory::Instance();
    inv.Load();
    EXPECT_EQ(inv.getCurrency(Inventory::Currency::Stars), 0);
    EXPECT_GE(log.count(engine::LogLevel::Warning) + log.count(engine::LogLevel::Error), 1);
    EXPECT_FALSE(exists("inv2.dat")) << "moved aside, not overwritten by the next save";
    bool keptAside = false;
    // The prefix match accepts whatever suffix the kept copy has; the plain name was just shown to
    // be gone, so it cannot be the match.
    for (const auto& entry : std::filesystem::directory_iterator(dataDir()))
        keptAside |= entry.path().filename().string().rfind("inv2.dat", 0) == 0;
    EXPECT_TRUE(keptAside);
}

TEST_F(PlayerDataSaveTest, ProgressWritesItsCommonDataWhenAsked) {
    auto& progress = ProgressModel::Instance();
    EXPECT_FALSE(progress.save(false));
    progress.commonData["PrizeSpinsTaken"] = "2";
    // Writing into the common data map leaves the model unaware of a change, so the save has to be
    // requested.
    progress.requestSave();
    EXPECT_TRUE(progress.save(false));
    EXPECT_TRUE(exists("progress2_common.dat"));
    // Indexing adds an empty entry when the key is missing, so this passes only if the save
    // stamped a time itself.
    EXPECT_FALSE(progress.commonData["Timestamp"].empty());
}

} // namespace
