#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

    static constexpr std::string_view saveFile = "inv2.dat";

    static Inventory& Instance();

    // 0 for an unknown currency.
    int getCurrency(Currency currency) const;
    // Adds a positive amount; stars also count as earned and are announced. False for nothing added.
    bool earn(Currency currency, int delta);
    // The stars to award for a base amount.
    static int starMultiplier(int stars) { return stars * 2; }
    bool checkItemOwned(const std::string& itemID) const;

    struct InventoryItem {
        std::string itemID;
        int cost = 0;
    };
    // Spends the cost when the balance affords it and the id is not owned yet; the id joins the owned
    // items only with addInventory. Counts the purchase under its class ("ball", "scheme", "trail",
    // "background", anything else as other).
    bool buyItem(const InventoryItem& item, Currency currency, const std::string& purchaseClass,
                 bool addInventory);
    void requestSave();
    // Writes the file when forced or when changes are pending; false when it wrote nothing.
    bool Save(bool forced);
    bool needsSave() const { return localSaveNeeded; }

    CurrencyData currencyData;
    std::vector<std::string> purchasedItems;
    bool localSaveNeeded = false;
    bool cloudSaveNeeded = false;

    // Reads the saved balances and items over the ones held.
    void Load();

private:
    Inventory() { Load(); }
    int32_t* balance(Currency currency);
};
