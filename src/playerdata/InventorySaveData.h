#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/KeyedValue.h"
#include "playerdata/Inventory.h"

namespace Tavora {

// The inventory as its save file holds it: "stars", "coins" and "gems" with the balances, then every
// owned id with the value 1.
class InventorySaveData {
public:
    static constexpr std::string_view kind = "InventorySaveData";

    std::map<std::string, int32_t> data;

    void copyFrom(const Inventory::CurrencyData& currencyData, const std::vector<std::string>& items);
    void copyTo(Inventory::CurrencyData& currencyData, std::vector<std::string>& items) const;
    // Joins a cloud copy: stars by the larger balance with maxStarMerge, else added; coins and gems
    // added; ids not yet owned appended.
    void mergeTo(Inventory::CurrencyData& currencyData, std::vector<std::string>& items,
                 bool maxStarMerge) const;
    // The steps of copyTo, shared with the record of the previous format: the three balances, and every
    // other key an owned id whatever its value.
    static void fill(const std::map<std::string, int32_t>& data, Inventory::CurrencyData& currencyData,
                     std::vector<std::string>& items);

    engine::KeyedValue toRecord() const;
    static std::optional<InventorySaveData> fromRecord(const engine::KeyedValue& record);
};

} // namespace Tavora
