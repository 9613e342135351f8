/*
 * Checks earning, spending, buying, granting, saving and loading of the player's inventory, mostly
 * through the shared Inventory instance that the fixture hands out. Analytics events land in a
 * recorder, so a test can tell a reported purchase from one that went unreported. Saves are
 * queued, so the file checks flush the writer before they look. Constructing another Inventory
 * reads the save files again, and the tests use that to see what the next start would find. Files
 * that no Inventory would write are placed in the data folder first and then loaded the same way.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <string>

#include "PlayerDataFiles.h"
#include "engine/backend/Services.h"
#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/SaveWriter.h"
#include "framework/GameplayEvents.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/Inventory.h"
#include "playerdata/InventorySaveData.h"
#include "playerdata/LegacySaveData.h"
#include "services/Analytics.h"
#include "support/EngineTest.h"

namespace {

using Currency = Inventory::Currency;
using Item = Inventory::InventoryItem;
namespace fs = std::filesystem;

// Keeps the custom events in the order they arrive, so events.back() is the latest one and an
// unchanged size proves that nothing was reported.
class RecordingAnalytics : public engine::backend::IEngineAnalytics {
public:
    void customEvent(const std::string& event, const Analytics::Parameters& parameters) override {
        events.push_back({event, parameters});
    }
    std::vector<std::pair<std::string, Analytics::Parameters>> events;
};

class InventoryTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The recorder is a member of the fixture and the service gets only its address, which is
        // why TearDown has to take it out again before the fixture is destroyed.
        engine::backend::Services::setEngineAnalytics(&analytics);
    }
    void TearDown() override {
        // Cleared before the base class tears down, so that nothing reported during the shutdown
        // reaches the recorder.
        engine::backend::Services::setEngineAnalytics(nullptr);
        EngineTest::TearDown();
    }
    Inventory& inv() { return Inventory::Instance(); }
    float stat(AchieveStatsKey key) { return AchieveStats::Instance().getStat(key); }
    // On disk, once the queued saves have landed.
    bool exists(const std::string& name) {
        engine::SaveWriter::flush();
        return fs::exists(dataDir() / name);
    }

    RecordingAnalytics analytics;
};

TEST_F(InventoryTest, EarningAddsPositiveAmountsAndOnlyStarsAreCountedAndAnnounced) {
    int announced = 0;
    // The handler captures a local by reference, so it must be removed before the test body ends.
    // Otherwise a later earn would write to a dead variable.
    auto handle = GameplayEvents::OnCurrencyEarn.add([&](int32_t delta) { announced += delta; });
    EXPECT_FALSE(inv().earn(Currency::Stars, 0));
    EXPECT_FALSE(inv().earn(static_cast<Currency>(7), 3)) << "an unknown currency";
    // Both refused calls must leave no trace: no event, and no dirty flag that would cause a
    // needless save.
    EXPECT_TRUE(analytics.events.empty());
    EXPECT_FALSE(inv().needsSave());
    EXPECT_TRUE(inv().earn(Currency::Gems, 5));
    // Gems are reported to analytics but neither raise OnCurrencyEarn nor count towards
    // StarsEarned. Both stay at 0 here and reach 4 only after the stars below.
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(stat(AchieveStatsKey::StarsEarned), 0.0f);
    ASSERT_EQ(analytics.events.size(), 1u);
    EXPECT_EQ(analytics.events[0].first, "EarnCurrency");
    EXPECT_EQ(std::get<std::string>(analytics.events[0].second.at("currency")), "Gems");
    EXPECT_TRUE(inv().earn(Currency::Stars, 4));
    GameplayEvents::OnCurrencyEarn.remove(handle);
    EXPECT_EQ(announced, 4);
    EXPECT_EQ(stat(AchieveStatsKey::StarsEarned), 4.0f);
    EXPECT_EQ(inv().getCurrency(Currency::Gems), 5);
    EXPECT_TRUE(inv().needsSave());
}

TEST_F(InventoryTest, EarningPastTheLargestBalanceStopsThere) {
    constexpr int32_t top = std::numeric_limits<int32_t>::max();
    // Two below the limit, so earning 5 would pass it by 3. The balance has to stop at 2147483647
    // instead of overflowing the 32-bit integer.
    inv().currencyData.stars = top - 2;
    EXPECT_TRUE(inv().earn(Currency::Stars, 5));
    EXPECT_EQ(inv().getCurrency(Currency::Stars), top) << "not wrapped around to a debt";
    // Earning on a full balance still succeeds although the balance cannot grow.
    EXPECT_TRUE(inv().earn(Currency::Stars, top));
    EXPECT_EQ(inv().getCurrency(Currency::Stars), top);
    // The event carries the capped balance, not the sum that was asked for.
    EXPECT_EQ(std::get<int64_t>(analytics.events.back().second.at("balance")), top);
}

TEST_F(InventoryTest, SpendingNeedsTheBalance) {
    inv().currencyData.stars = 10;
    // One more than the 10 held is refused, while exactly 10 further down is accepted and leaves
    // 0.
    EXPECT_FALSE(inv().spend(Currency::Stars, 11));
    EXPECT_FALSE(inv().spend(Currency::Stars, -5)) << "a negative amount is no spending";
    EXPECT_EQ(inv().getCurrency(Currency::Stars), 10);
    EXPECT_TRUE(inv().spend(Currency::Stars, 10));
    EXPECT_EQ(inv().getCurrency(Currency::Stars), 0);
    // Just the successful spending counts; the refused 11 and -5 do not show up in the statistic.
    EXPECT_EQ(stat(AchieveStatsKey::StarsSpent), 10.0f);
    // An unknown currency cannot afford even a cost of 0, so a zero price does not get around the
    // currency check.
    EXPECT_FALSE(inv().canAfford(static_cast<Currency>(9), 0));
}

TEST_F(InventoryTest, Buying) {
    auto& i = inv();
    i.currencyData.stars = 300;
    EXPECT_TRUE(i.buyItem(Item("ball-comet", 300, Item::Availability::Store), Currency::Stars, "ball", true));
    EXPECT_EQ(i.getCurrency(Currency::Stars), 0) << "a cost equal to the balance";
    EXPECT_TRUE(i.checkItemOwned("ball-comet"));
    EXPECT_EQ(stat(AchieveStatsKey::BoughtBall), 1.0f);
    EXPECT_EQ(analytics.events.back().first, "StorePurchaseSuccess");
    // The figure already takes in the ball just bought.
    EXPECT_EQ(std::get<int64_t>(analytics.events.back().second.at("owned")), 1);

    i.currencyData.stars = 500;
    engine::LogCapture log;
    // Priced at 1 with 500 stars in hand, so the price cannot be the reason for the refusal;
    // ownership is.
    EXPECT_FALSE(i.buyItem(Item("ball-comet", 1, Item::Availability::Store), Currency::Stars, "ball", false));
    EXPECT_EQ(i.getCurrency(Currency::Stars), 500) << "already owned: nothing spent";
    EXPECT_EQ(analytics.events.back().first, "StorePurchaseFail");
    // A negative price would add stars if it were simply subtracted, so it is refused. The next
    // call fails for the opposite reason: 501 is one more than the 500 held.
    EXPECT_FALSE(i.buyItem(Item("scheme-x", -1, Item::Availability::Store), Currency::Stars, "scheme", true));
    EXPECT_FALSE(i.buyItem(Item("trail-x", 501, Item::Availability::Store), Currency::Stars, "trail", true));

    // A paid continue owns nothing.
    EXPECT_TRUE(
        i.buyItem(Item("continue", 50, Item::Availability::Store), Currency::Stars, "convenience", false));
    // The two refused purchases took nothing: 500 - 50 = 450. The owned count below still holds
    // just the comet.
    EXPECT_EQ(i.getCurrency(Currency::Stars), 450);
    EXPECT_EQ(i.getOwnedItems(), 1);
    EXPECT_EQ(stat(AchieveStatsKey::BoughtOther), 1.0f);

    // A free default is taken, not bought: it is counted but reported as no purchase.
    const size_t events = analytics.events.size();
    EXPECT_TRUE(i.buyItem(Item("ball0", 0, Item::Availability::Store), Currency::Stars, "ball", true));
    EXPECT_TRUE(i.checkItemOwned("ball0"));
    EXPECT_EQ(analytics.events.size(), events) << "no purchase event without a purchase";
}

TEST_F(InventoryTest, GrantingSavesAtOnceAndOwnedItemsCountByPrefix) {
    auto& i = inv();
    // No Save call follows: the grant itself queues the write, and exists() waits for it before
    // looking. The dirty flag is read after that, when the write has finished.
    EXPECT_TRUE(i.grantItem(Item("ball-a", 0, Item::Availability::Prize)));
    EXPECT_TRUE(exists("inv2.dat"));
    EXPECT_FALSE(i.needsSave());
    // Granting an id that is already owned reports false.
    EXPECT_FALSE(i.grantItem(Item("ball-a", 0, Item::Availability::Prize)));
    i.grantItem(Item("modeball-b", 0, Item::Availability::Prize));
    // "modeball-b" contains "ball" too, but the match has to be at the start of the id, so each
    // prefix counts one item.
    EXPECT_EQ(i.countItemsOwned("ball"), 1);
    EXPECT_EQ(i.countItemsOwned("modeball"), 1);
    i.deleteItem(Item("ball-a", 0, Item::Availability::Prize));
    EXPECT_FALSE(i.checkItemOwned("ball-a"));
    i.currencyData.gems = 3;
    // Clearing the items leaves the balances alone, as the 3 gems show.
    i.deleteAllItems();
    EXPECT_EQ(i.getOwnedItems(), 0);
    EXPECT_EQ(i.getCurrency(Currency::Gems), 3);
    EXPECT_EQ(Inventory::starMultiplier(5), 10);
}

TEST_F(InventoryTest, SaveAndLoadGiveBackBalancesAndItems) {
    auto& i = inv();
    // Save(false) writes only when something has changed. It returns false here and creates no
    // file.
    EXPECT_FALSE(i.Save(false)) << "nothing changed";
    EXPECT_FALSE(exists("inv2.dat"));
    i.earn(Currency::Stars, 5);
    i.earn(Currency::Coins, 6);
    i.grantItem(Item("trail-z", 0, Item::Availability::Advent));
    // The grant above has already saved, so this earning makes the inventory dirty again and gives
    // the next Save(false) something to write. The one after that finds nothing new.
    i.earn(Currency::Gems, 7);
    EXPECT_TRUE(i.Save(false));
    EXPECT_FALSE(i.Save(false));

    // Construction alone loads the save. Loading must not count as a change, or each start would
    // write the file back, hence the needsSave check at the end.
    Inventory fresh;
    EXPECT_EQ(fresh.getCurrency(Currency::Stars), 5);
    EXPECT_EQ(fresh.getCurrency(Currency::Coins), 6);
    EXPECT_EQ(fresh.getCurrency(Currency::Gems), 7);
    EXPECT_EQ(fresh.purchasedItems, std::vector<std::string>{"trail-z"});
    EXPECT_FALSE(fresh.needsSave());
}

TEST_F(InventoryTest, EveryKeyButTheBalancesIsAnOwnedIdWhateverItsValue) {
    // Balances and owned ids share one map of integers. Only the balance names have a meaningful
    // number; "ball-q" with 0 and "x" with -4 are owned because the key is there.
    testsupport::writeRecord("inv2.dat",
                             testsupport::intMapRecord("data", {{"stars", 3}, {"ball-q", 0}, {"x", -4}}),
                             Tavora::InventorySaveData::kind);
    Inventory fresh;
    EXPECT_EQ(fresh.getCurrency(Currency::Stars), 3);
    EXPECT_TRUE(fresh.checkItemOwned("ball-q"));
    EXPECT_TRUE(fresh.checkItemOwned("x"));
}

// Near the most a save may hold: every id owned once, in the file's order, and an id owned before
// the load is not listed twice. (How long it takes is bench_playerdata_load's figure.)
TEST_F(InventoryTest, ALoadOfManyItemsOwnsEachOnce) {
    constexpr int kItems = 30000;
    std::map<std::string, int32_t> data{{"stars", 4}, {"gems", 2}};
    for (int n = 0; n < kItems; ++n)
        data["item-" + std::to_string(n)] = 1;
    testsupport::writeRecord("inv2.dat", testsupport::intMapRecord("data", data),
                             Tavora::InventorySaveData::kind);
    Inventory fresh;
    EXPECT_EQ(fresh.getCurrency(Currency::Stars), 4);
    EXPECT_EQ(fresh.getCurrency(Currency::Gems), 2);
    ASSERT_EQ(fresh.getOwnedItems(), kItems);
    // The map above hands out its keys in string order, so "item-10" comes before "item-2", and
    // the loaded list must keep that order. The search for equal neighbours below finds all
    // duplicates only because the list is sorted.
    EXPECT_TRUE(std::is_sorted(fresh.purchasedItems.begin(), fresh.purchasedItems.end()));
    EXPECT_EQ(std::adjacent_find(fresh.purchasedItems.begin(), fresh.purchasedItems.end()),
              fresh.purchasedItems.end());
    EXPECT_TRUE(fresh.checkItemOwned("item-29999"));

    Inventory held;
    // Replaces what the constructor loaded, then loads again on top. "item-7" is in the file as
    // well and "bought-this-run" is not, so the total is 30000 + 1, and the ids already held stay
    // in front.
    held.purchasedItems = {"item-7", "bought-this-run"};
    held.Load();
    EXPECT_EQ(held.getOwnedItems(), kItems + 1);
    EXPECT_EQ(std::count(held.purchasedItems.begin(), held.purchasedItems.end(), "item-7"), 1);
    EXPECT_EQ(held.purchasedItems.front(), "item-7");
}

TEST_F(InventoryTest, TheLegacyFileIsReadOnlyWithoutTheCurrentOne) {
    testsupport::writeRecord("inv.dat", testsupport::intMapRecord("data", {{"coins", 9}, {"ball-old", 0}}),
                             Quenby::LegacyInventorySaveData::kind);
    {
        engine::LogCapture log;
        Inventory fresh;
        EXPECT_EQ(fresh.getCurrency(Currency::Coins), 9);
        EXPECT_TRUE(fresh.checkItemOwned("ball-old"));
        EXPECT_EQ(log.countContaining("Loading Quenby save data"), 1);
        EXPECT_FALSE(fresh.needsSave());
        // The legacy load leaves the inventory unchanged in its own eyes, so a coin is needed to
        // make Save(false) write. The current file then holds 9 + 1 = 10 coins.
        fresh.earn(Currency::Coins, 1);
        ASSERT_TRUE(fresh.Save(false));
    }
    EXPECT_TRUE(exists("inv.dat")) << "left as it is";
    // The legacy file now says 1000, so a load that still looked at it would show 1000 or some sum
    // with it instead of 10.
    testsupport::writeRecord("inv.dat", testsupport::intMapRecord("data", {{"coins", 1000}}),
                             Quenby::LegacyInventorySaveData::kind);
    Inventory again;
    EXPECT_EQ(again.getCurrency(Currency::Coins), 10);
}

TEST_F(InventoryTest, DamagedEmptyTruncatedAndForeignFilesAreKeptAsideAndReadAsNothing) {
    const auto good = *engine::KeyedBinary::encode(testsupport::intMapRecord("data", {{"stars", 5}}),
                                                   Tavora::InventorySaveData::kind);
    const std::string goodBytes(good.begin(), good.end());
    struct Case {
        const char* name;
        std::string bytes;
        // Whether the file is moved to inv2.dat.corrupt. An empty file holds nothing worth keeping
        // and stays where it is.
        bool keptAside;
    };
    const std::vector<Case> cases = {
        {"not a save", "not a save", true},
        {"truncated", goodBytes.substr(0, goodBytes.size() - 3), true},
        {"another record", "", true},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the files of the case before, or a leftover .corrupt file would pass for one made
        // by this case.
        for (const auto& entry : fs::directory_iterator(dataDir()))
            fs::remove(entry.path());
        if (std::string(c.name) == "another record")
            testsupport::writeRecord("inv2.dat", testsupport::intMapRecord("dataDic", {{"stars", 5}}),
                                     "DataDictionarySerializer<float>");
        else
            testsupport::writeRaw(dataDir() / "inv2.dat", c.bytes);
        // A valid legacy file with 77 stars lies beside the bad one, so falling back to it would
        // show as 77 instead of 0.
        testsupport::writeRecord("inv.dat", testsupport::intMapRecord("data", {{"stars", 77}}),
                                 Quenby::LegacyInventorySaveData::kind);
        engine::LogCapture log;
        Inventory fresh;
        EXPECT_EQ(fresh.getCurrency(Currency::Stars), 0) << "nor taken from the legacy file";
        EXPECT_GE(log.count(engine::LogLevel::Warning) + log.count(engine::LogLevel::Error), 1);
        EXPECT_EQ(exists("inv2.dat.corrupt"), c.keptAside);
        EXPECT_EQ(exists("inv2.dat"), !c.keptAside);
        // Where the bad file was moved aside, inv2.dat is now gone, yet the legacy file must still
        // not be taken up on the second load.
        Inventory next;
        EXPECT_EQ(next.getCurrency(Currency::Stars), 0) << "the next start neither";
    }
}

TEST_F(InventoryTest, AFailedWriteKeepsTheInventoryDirtyAndThePreviousFile) {
    auto& i = inv();
    i.earn(Currency::Stars, 1);
    ASSERT_TRUE(i.Save(false));
    const std::string saved = testsupport::readRaw(dataDir() / "inv2.dat");
    i.earn(Currency::Stars, 1);
    engine::LogCapture log;
    // Armed only after the first save is through, and good for one write, so the retry below
    // succeeds.
    engine::AtomicFile::failNextWriteAt(engine::AtomicFile::Step::Rename);
    // True means only that the write was handed over. The failure comes out at the flush, which is
    // when the inventory has to be dirty again so that the retry has something to save.
    EXPECT_TRUE(i.Save(false)) << "queued";
    EXPECT_FALSE(engine::SaveWriter::flush()) << "the writer reports the failure";
    EXPECT_TRUE(i.needsSave());
    EXPECT_EQ(testsupport::readRaw(dataDir() / "inv2.dat"), saved);
    EXPECT_TRUE(i.Save(false));
    EXPECT_EQ(Inventory().getCurrency(Currency::Stars), 2);
}

} // namespace
