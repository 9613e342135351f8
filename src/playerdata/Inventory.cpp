/*
 * Changes to balances and owned ids all end in requestSave, which raises one flag for the local
 * file and one for the cloud; Save and the saveToCloud overloads each clear their own flag.
 * Earning, spending and buying look up the balance through one helper, so an unknown currency is
 * refused in the same way everywhere. A purchase runs its checks first, then counts, pays, adds
 * the id and reports, so the reported figures are those after the sale. The merge and copy
 * functions change the data without raising a flag, which leaves saving to their caller.
 */
#include "playerdata/Inventory.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/RunScoped.h"
#include "framework/GameplayEvents.h"
#include "framework/debug/DebugConsoleView.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/CloudSaveData.h"
#include "playerdata/InventorySaveData.h"
#include "playerdata/LegacySaveData.h"
#include "playerdata/NimboCloudData.h"
#include "playerdata/PlayerDataFile.h"
#include "services/Analytics.h"

namespace {

const char* currencyName(Inventory::Currency c) {
    switch (c) {
    case Inventory::Currency::Stars:
        return "Stars";
    case Inventory::Currency::Coins:
        return "Coins";
    case Inventory::Currency::Gems:
        return "Gems";
    }
    // Reached only by a value outside the enum, such as one cast from an integer; the event then
    // carries an empty currency name.
    return "";
}

void echo(const char* event) {
    engine::Log::info(std::string("Event: ") + event);
}

} // namespace

Inventory& Inventory::Instance() {
    static engine::RunScoped<Inventory> instance;
    return instance.get();
}

// Every early return leaves the members as they were, which during construction means zero
// balances and no items. Nothing here raises a save flag, so loading alone does not cause a write.
void Inventory::Load() {
    auto source = PlayerDataFile::choose(saveFileName(true), saveFileName(false));
    if (!source)
        return;
    if (source->legacy)
        engine::Log::warning("Loading Quenby save data");
    const std::string name = source->legacy ? "oldFileName" : "newFileName";
    // The expected record kind must follow the format of the chosen file, as must the fromRecord
    // call below.
    auto read = PlayerDataFile::read(source->path, source->legacy ? Quenby::LegacyInventorySaveData::kind
                                                                  : Tavora::InventorySaveData::kind);
    if (read.status == PlayerDataFile::ReadResult::Status::Invalid) {
        engine::Log::warning("Load local " + source->path.string() +
                             " file exception: the record does not decode");
        return;
    }
    if (!read.ok() || read.record.isNull()) {
        engine::Log::warning("Failed to deserialize save data file at " + name + ". ");
        return;
    }
    // Stays false when fromRecord yields nothing, that is, when the file decoded but its fields
    // are not those of the expected format.
    bool copied = false;
    if (source->legacy) {
        if (auto record = Quenby::LegacyInventorySaveData::fromRecord(read.record)) {
            record->copyTo(currencyData, purchasedItems);
            copied = true;
        }
    } else if (auto record = Tavora::InventorySaveData::fromRecord(read.record)) {
        record->copyTo(currencyData, purchasedItems);
        copied = true;
    }
    if (!copied) {
        engine::Log::warning("Load local " + source->path.string() +
                             " file exception: another record layout");
        // Only a layout mismatch gets here; the read failures above return before it.
        PlayerDataFile::keepAside(source->path, "the record has another layout");
    }
}

const int32_t* Inventory::balance(Currency currency) const {
    switch (currency) {
    case Currency::Stars:
        return &currencyData.stars;
    case Currency::Coins:
        return &currencyData.coins;
    case Currency::Gems:
        return &currencyData.gems;
    }
    // Null for a value outside the enum. Callers turn it into a zero balance, a refused earn or an
    // unaffordable price, so check it before dereferencing.
    return nullptr;
}

int32_t* Inventory::balance(Currency currency) {
    // as_const selects the const overload; without it this function would call itself forever.
    // Casting the const away is allowed because this overload runs only on a non-const inventory.
    return const_cast<int32_t*>(std::as_const(*this).balance(currency));
}

int Inventory::getCurrency(Currency currency) const {
    const int32_t* held = balance(currency);
    return held ? *held : 0;
}

// The balance changes before the event is raised, so listeners that read it see the new value. The
// statistic, the event and the report carry the full delta even when the balance is capped: with
// 2147483600 held, earning 100 gives 2147483647 but still counts 100. Subtracting delta from the
// maximum cannot overflow, since delta is positive by then.
bool Inventory::earn(Currency currency, int delta) {
    int32_t* held = balance(currency);
    if (delta <= 0 || !held)
        return false;
    if (currency == Currency::Stars)
        AchieveStats::Instance().increment(AchieveStatsKey::StarsEarned, delta);
    // A balance at the top stays there instead of wrapping around to a debt.
    *held = *held > std::numeric_limits<int32_t>::max() - delta ? std::numeric_limits<int32_t>::max()
                                                                : *held + delta;
    if (currency == Currency::Stars)
        GameplayEvents::OnCurrencyEarn.raise(delta);
    Analytics::track("EarnCurrency",
                     {{"amount", int64_t{delta}},
                      {"currency", std::string(currencyName(currency))},
                      {"balance", int64_t{*held}}},
                     Analytics::Level::Minimal);
    echo("EarnCurrency");
    requestSave();
    return true;
}

bool Inventory::canAfford(Currency currency, int amount) const {
    const int32_t* held = balance(currency);
    // An exact match is enough: 50 held pays for 50, and a zero price passes with an empty
    // balance.
    return held && *held >= amount;
}

bool Inventory::spend(Currency currency, int delta) {
    // A negative amount would be a gain that is counted as spending.
    if (delta < 0 || !canAfford(currency, delta))
        return false;
    // Counted only after the checks, so a refused payment leaves the statistic alone.
    if (currency == Currency::Stars)
        AchieveStats::Instance().increment(AchieveStatsKey::StarsSpent, delta);
    *balance(currency) -= delta;
    requestSave();
    return true;
}

bool Inventory::checkItemOwned(const std::string& itemID) const {
    return std::find(purchasedItems.begin(), purchasedItems.end(), itemID) != purchasedItems.end();
}

int Inventory::countItemsOwned(const std::string& prefix) const {
    // rfind with start position 0 can match only at the beginning, which makes this a prefix test:
    // "ball" counts "ball_2" but not "football". An empty prefix counts every owned id.
    return static_cast<int>(std::count_if(purchasedItems.begin(), purchasedItems.end(),
                                          [&](const std::string& id) { return id.rfind(prefix, 0) == 0; }));
}

// Reads the balance and the owned count at the time of the call, so its place in the caller
// decides whether they are the figures before or after the purchase.
void Inventory::reportPurchase(const char* event, const InventoryItem& item, Currency currency,
                               const std::string& purchaseClass) const {
    Analytics::track(event,
                     {{"item", item.itemID},
                      {"cost", int64_t{item.cost}},
                      {"currency", std::string(currencyName(currency))},
                      {"balance", int64_t{getCurrency(currency)}},
                      {"owned", int64_t{getOwnedItems()}},
                      {"class", purchaseClass}},
                     Analytics::Level::Minimal);
    echo(event);
}

// Affordability is tested before ownership, so an owned item that costs too much is logged as
// unaffordable. With addInventory false the payment and the statistics still happen but no id is
// stored, so the same item can be bought again. For example, 100 coins and a cost of 30 leave 70
// coins, and the owned count rises by one only when addInventory is true.
bool Inventory::buyItem(const InventoryItem& item, Currency currency, const std::string& purchaseClass,
                        bool addInventory) {
    if (item.cost < 0 || !canAfford(currency, item.cost)) {
        engine::Log::info("FAIL- can't afford " + item.itemID);
        reportPurchase("StorePurchaseFail", item, currency, purchaseClass);
        return false;
    }
    if (checkItemOwned(item.itemID)) {
        engine::Log::info("FAIL- already own " + item.itemID);
        reportPurchase("StorePurchaseFail", item, currency, purchaseClass);
        return false;
    }
    // The class strings must match exactly; any other text counts as BoughtOther.
    const AchieveStatsKey stat = purchaseClass == "ball"         ? AchieveStatsKey::BoughtBall
                                 : purchaseClass == "scheme"     ? AchieveStatsKey::BoughtScheme
                                 : purchaseClass == "trail"      ? AchieveStatsKey::BoughtTrail
                                 : purchaseClass == "background" ? AchieveStatsKey::BoughtBackground
                                                                 : AchieveStatsKey::BoughtOther;
    AchieveStats::Instance().increment(stat, 1);
    // The result can be ignored because the first check already ruled out a negative cost, an
    // unknown currency and a short balance.
    spend(currency, item.cost);
    if (addInventory)
        purchasedItems.push_back(item.itemID);
    // A free item (the catalogues' defaults on a fresh install) is no purchase to report.
    if (item.cost > 0)
        reportPurchase("StorePurchaseSuccess", item, currency, purchaseClass);
    requestSave();
    return true;
}

bool Inventory::grantItem(const InventoryItem& item) {
    if (checkItemOwned(item.itemID)) {
        engine::Log::info("FAIL- already own item " + item.itemID);
        return false;
    }
    purchasedItems.push_back(item.itemID);
    engine::Log::info("PASS- granting " + item.itemID);
    requestSave();
    // Save clears the local flag once the write is queued, while the cloud flag set by requestSave
    // stays up for the next cloud save.
    Save(true);
    return true;
}

void Inventory::deleteAllItems() {
    purchasedItems.clear();
    requestSave();
}

void Inventory::deleteItem(const InventoryItem& item) {
    // Removes every copy of the id, should the list hold duplicates. An id that is not owned
    // changes nothing, yet a save is still requested.
    purchasedItems.erase(std::remove(purchasedItems.begin(), purchasedItems.end(), item.itemID),
                         purchasedItems.end());
    requestSave();
}

void Inventory::requestSave() {
    localSaveNeeded = true;
    cloudSaveNeeded = true;
}

bool Inventory::Save(bool forced) {
    if (!forced && !localSaveNeeded)
        return false;
    Tavora::InventorySaveData data;
    data.copyFrom(currencyData, purchasedItems);
    // Set again when the write fails, so that the next save tries again.
    if (!PlayerDataFile::write(saveFile, data.toRecord(), Tavora::InventorySaveData::kind,
                               mSaves.guard([this](bool written) {
                                   // A failed write raises the cloud flag too, since requestSave
                                   // sets both.
                                   if (!written)
                                       requestSave();
                               })))
        return false;
    localSaveNeeded = false;
    return true;
}

// The account document's inventory.

void Inventory::saveToCloud(NimboCloudData& document) {
    // Cleared here when the document is filled; this function does not learn whether the document
    // is later stored.
    cloudSaveNeeded = false;
    // Starts from a fresh record, so an inventory already in the document is replaced rather than
    // added to.
    document.inventoryData.emplace();
    document.inventoryData->copyFrom(currencyData, purchasedItems);
    DebugConsoleView::writeLine("Inventory.saveToCloud - completed saving inventory");
}

void Inventory::mergeFromCloudSave(const NimboCloudData& document, bool maxStarMerge) {
    DebugConsoleView::writeLine(" merging cloud save data to local inventory");
    if (document.inventoryData)
        document.inventoryData->mergeTo(currencyData, purchasedItems, maxStarMerge);
}

void Inventory::copyFromCloudSave(const NimboCloudData& document) {
    DebugConsoleView::writeLine(" copying cloud save data to local inventory");
    if (!document.inventoryData)
        return;
    // Resetting comes after the presence check, so a document without an inventory cannot wipe the
    // local one. Clearing both first means no local balance or item outlives the copy.
    currencyData = CurrencyData{};
    purchasedItems.clear();
    document.inventoryData->copyTo(currencyData, purchasedItems);
}

// ---- the game-services cloud copy ----

void Inventory::saveToCloud(CloudSaveData& container) {
    cloudSaveNeeded = false;
    Tavora::InventorySaveData record;
    record.copyFrom(currencyData, purchasedItems);
    // The record is moved into the container and must not be used after this line.
    container.addChunk(std::string(CloudSaveData::inventoryKey), std::move(record));
    DebugConsoleView::writeLine("Inventory.saveToCloud - completed saving inventory");
}

void Inventory::mergeFromCloudSave(const CloudSaveData& container, bool maxStarMerge) {
    DebugConsoleView::writeLine(" merging cloud save data to local inventory");
    if (const auto* record =
            container.getChunk<Tavora::InventorySaveData>(std::string(CloudSaveData::inventoryKey)))
        record->mergeTo(currencyData, purchasedItems, maxStarMerge);
}

void Inventory::copyFromCloudSave(const CloudSaveData& container) {
    DebugConsoleView::writeLine(" copying cloud save data to local inventory");
    // Null when the container has no such chunk; the local data is cleared only once this pointer
    // has been checked.
    const auto* record =
        container.getChunk<Tavora::InventorySaveData>(std::string(CloudSaveData::inventoryKey));
    if (!record)
        return;
    currencyData = CurrencyData{};
    purchasedItems.clear();
    record->copyTo(currencyData, purchasedItems);
}
