#include "playerdata/InventorySaveData.h"

#include <algorithm>

#include "playerdata/PlayerDataFile.h"

namespace Tavora {

void InventorySaveData::copyFrom(const Inventory::CurrencyData& currencyData,
                                 const std::vector<std::string>& items) {
    data["stars"] = currencyData.stars;
    data["coins"] = currencyData.coins;
    data["gems"] = currencyData.gems;
    for (const std::string& id : items)
        data[id] = 1;
}

void InventorySaveData::copyTo(Inventory::CurrencyData& currencyData, std::vector<std::string>& items) const {
    fill(data, currencyData, items);
}

void InventorySaveData::fill(const std::map<std::string, int32_t>& data,
                             Inventory::CurrencyData& currencyData, std::vector<std::string>& items) {
    for (const auto& [key, value] : data) {
        if (key == "stars")
            currencyData.stars = value;
        else if (key == "coins")
            currencyData.coins = value;
        else if (key == "gems")
            currencyData.gems = value;
        else if (std::find(items.begin(), items.end(), key) == items.end())
            items.push_back(key);
    }
}

engine::KeyedValue InventorySaveData::toRecord() const {
    engine::KeyedValue record = engine::KeyedValue::map();
    record["data"] = PlayerDataFile::intMap(data);
    return record;
}

std::optional<InventorySaveData> InventorySaveData::fromRecord(const engine::KeyedValue& record) {
    InventorySaveData out;
    if (!record.isMap() || !PlayerDataFile::readIntMap(record.get("data"), out.data))
        return std::nullopt;
    return out;
}

} // namespace Tavora
