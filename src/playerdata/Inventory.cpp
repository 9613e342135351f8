#include "playerdata/Inventory.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/KeyedBinary.h"
#include "framework/GameplayEvents.h"
#include "playerdata/AchieveStats.h"
#include "services/Analytics.h"

namespace {

constexpr std::string_view kKind = "InventorySaveData";

const char* currencyName(Inventory::Currency c) {
    switch (c) {
    case Inventory::Currency::Stars:
        return "Stars";
    case Inventory::Currency::Coins:
        return "Coins";
    case Inventory::Currency::Gems:
        return "Gems";
    }
    return "";
}

} // namespace

Inventory& Inventory::Instance() {
    static Inventory instance;
    return instance;
}

void Inventory::Load() {
    auto path = engine::DataFolder::file(saveFile);
    if (!path)
        return;
    auto result = engine::KeyedBinary::load(*path, kKind);
    if (!result.ok())
        return;
    // The record's map holds the three balances and every owned id with the value 1.
    for (const auto& [key, value] : result.record.get("data").asMap()) {
        if (key == "stars")
            currencyData.stars = value.asInt();
        else if (key == "coins")
            currencyData.coins = value.asInt();
        else if (key == "gems")
            currencyData.gems = value.asInt();
        else if (!checkItemOwned(key))
            purchasedItems.push_back(key);
    }
}

int32_t* Inventory::balance(Currency currency) {
    switch (currency) {
    case Currency::Stars:
        return &currencyData.stars;
    case Currency::Coins:
        return &currencyData.coins;
    case Currency::Gems:
        return &currencyData.gems;
    }
    return nullptr;
}

int Inventory::getCurrency(Currency currency) const {
    switch (currency) {
    case Currency::Stars:
        return currencyData.stars;
    case Currency::Coins:
        return currencyData.coins;
    case Currency::Gems:
        return currencyData.gems;
    }
    return 0;
}

bool Inventory::earn(Currency currency, int delta) {
    int32_t* held = balance(currency);
    if (delta <= 0 || !held)
        return false;
    if (currency == Currency::Stars)
        AchieveStats::Instance().increment(AchieveStatsKey::StarsEarned, delta);
    *held += delta;
    if (currency == Currency::Stars)
        GameplayEvents::OnCurrencyEarn.raise(delta);
    Analytics::track("EarnCurrency",
                     {{"amount", int64_t{delta}},
                      {"currency", std::string(currencyName(currency))},
                      {"balance", int64_t{*held}}},
                     Analytics::Level::Minimal);
    engine::Log::info("<color=purple><b>Event: EarnCurrency </b></color>");
    requestSave();
    return true;
}

bool Inventory::checkItemOwned(const std::string& itemID) const {
    return std::find(purchasedItems.begin(), purchasedItems.end(), itemID) != purchasedItems.end();
}

void Inventory::requestSave() {
    localSaveNeeded = true;
    cloudSaveNeeded = true;
}

bool Inventory::Save(bool forced) {
    if (!forced && !localSaveNeeded)
        return false;
    localSaveNeeded = false;
    engine::KeyedValue record = engine::KeyedValue::map();
    auto& data = record["data"].makeMap();
    data["stars"] = currencyData.stars;
    data["coins"] = currencyData.coins;
    data["gems"] = currencyData.gems;
    for (const std::string& id : purchasedItems)
        data[id] = 1;
    if (auto path = engine::DataFolder::file(saveFile))
        engine::KeyedBinary::save(*path, record, kKind);
    return true;
}

bool Inventory::buyItem(const InventoryItem& item, Currency currency, const std::string& purchaseClass,
                        bool addInventory) {
    int32_t* held = balance(currency);
    const bool owned = checkItemOwned(item.itemID);
    if (!held || item.cost < 0 || *held < item.cost || owned) {
        engine::Log::info((owned ? "FAIL- already own " : "FAIL- can't afford ") + item.itemID);
        Analytics::track("StorePurchaseFail", {{"item", item.itemID}}, Analytics::Level::Minimal);
        return false;
    }
    AchieveStatsKey key = AchieveStatsKey::BoughtOther;
    if (purchaseClass == "ball")
        key = AchieveStatsKey::BoughtBall;
    else if (purchaseClass == "scheme")
        key = AchieveStatsKey::BoughtScheme;
    else if (purchaseClass == "trail")
        key = AchieveStatsKey::BoughtTrail;
    else if (purchaseClass == "background")
        key = AchieveStatsKey::BoughtBackground;
    AchieveStats::Instance().increment(key, 1);
    *held -= item.cost;
    if (addInventory)
        purchasedItems.push_back(item.itemID);
    requestSave();
    Analytics::track("StorePurchase",
                     {{"item", item.itemID}, {"class", purchaseClass}, {"cost", int64_t{item.cost}}},
                     Analytics::Level::Minimal);
    return true;
}
