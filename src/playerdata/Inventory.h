#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/storage/SaveWriter.h"

class CloudSaveData;
class NimboCloudData;

// The single store of what the player owns: the three currency balances and the owned item ids,
// loaded from the data folder on first use and written when the game saves.
class Inventory {
public:
    enum class Currency : int32_t { Stars = 0, Coins = 1, Gems = 2 };

    struct CurrencyData {
        int32_t stars = 0;
        int32_t coins = 0;
        int32_t gems = 0;
    };

    // Anything that can be owned or bought; also made for purchases that own nothing (a paid
    // continue, an extra prize-wheel spin).
    class InventoryItem {
    public:
        enum class Availability : int32_t {
            Store = 0,
            Prize = 1,
            Advent = 2,
            Exclusive = 3,
            Achievement = 4
        };

        InventoryItem() = default;
        InventoryItem(std::string itemID, int32_t cost, Availability avail = Availability::Store)
            : itemID(std::move(itemID)), cost(cost), avail(avail) {}

        std::string itemID;
        // In units of the currency it is bought with.
        int32_t cost = 0;
        Availability avail = Availability::Store;
    };

    static constexpr std::string_view saveFile = "inv2.dat";
    static constexpr std::string_view legacySaveFile = "inv.dat";

    static Inventory& Instance();

    // 0 for an unknown currency.
    int getCurrency(Currency currency) const;
    // Adds a positive amount, held at the largest balance; stars also count as earned and are
    // announced. False for nothing added.
    bool earn(Currency currency, int delta);
    bool spend(Currency currency, int delta);
    bool canAfford(Currency currency, int amount) const;
    // The stars to award for a base amount.
    static int starMultiplier(int stars) { return stars * 2; }

    int getOwnedItems() const { return static_cast<int>(purchasedItems.size()); }
    bool checkItemOwned(const std::string& itemID) const;
    int countItemsOwned(const std::string& prefix) const;
    bool buyItem(const InventoryItem& item, Currency currency, const std::string& purchaseClass,
                 bool addInventory);
    // Gives an item without payment and saves at once.
    bool grantItem(const InventoryItem& item);
    // Empties the owned list; the balances stay.
    void deleteAllItems();
    void deleteItem(const InventoryItem& item);

    void requestSave();
    // Queues the file on the save writer when forced or when changes are pending; true when it was
    // queued. A write that then fails on disk marks the inventory for the next save again.
    bool Save(bool forced);
    bool needsSave() const { return localSaveNeeded; }
    static std::string saveFileName(bool newName) { return std::string(newName ? saveFile : legacySaveFile); }
    static std::string inventoryKey(bool newKey) { return newKey ? "inventory2" : "inventory"; }

    CurrencyData currencyData;
    std::vector<std::string> purchasedItems;
    bool localSaveNeeded = false;
    bool cloudSaveNeeded = false;

    // Reads the saved balances and items (the current file, else the one of the previous format).
    void Load();

    Inventory() { Load(); }

    // The account document's inventory. None of these marks the inventory for saving: the callers
    // save.
    void saveToCloud(NimboCloudData& document);
    // Stars by maximum with maxStarMerge, else summed; coins and gems summed; new ids appended.
    void mergeFromCloudSave(const NimboCloudData& document, bool maxStarMerge);
    // The document's balances and items replace the local ones; nothing when it has no inventory.
    void copyFromCloudSave(const NimboCloudData& document);

    // ---- the game-services cloud copy (the "inventory2" chunk) ----
    void saveToCloud(CloudSaveData& container);
    // Stars by the larger balance with maxStarMerge, else added; coins and gems added; new ids
    // appended. Nothing without the chunk.
    void mergeFromCloudSave(const CloudSaveData& container, bool maxStarMerge);
    // The chunk's balances and items in place of the local ones; nothing without the chunk.
    void copyFromCloudSave(const CloudSaveData& container);

private:
    int32_t* balance(Currency currency);
    const int32_t* balance(Currency currency) const;
    void reportPurchase(const char* event, const InventoryItem& item, Currency currency,
                        const std::string& purchaseClass) const;

    engine::SaveWriter::Owner mSaves;
};
