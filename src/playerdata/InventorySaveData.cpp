/*
 * Turns the inventory into one flat map from text keys to integers and back, with the three
 * balances and the owned ids side by side. Saving runs through copyFrom and toRecord; loading runs
 * through fromRecord and then copyTo, which leaves the work to fill. mergeTo is the other way out
 * of the map: it joins the stored values to balances and ids the caller already holds. The keys
 * "stars", "coins" and "gems" are reserved for the balances, so an item id must not use them.
 */
#include "playerdata/InventorySaveData.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "framework/debug/DebugConsoleView.h"

#include "playerdata/PlayerDataFile.h"

namespace Tavora {

// The map is not cleared first: entries from earlier calls stay unless overwritten, so an exact
// snapshot needs a fresh object.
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

void InventorySaveData::mergeTo(Inventory::CurrencyData& currencyData, std::vector<std::string>& items,
                                bool maxStarMerge) const {
    // Balances are held to the integer's range: two large balances must not wrap to a debt.
    auto add = [](int32_t a, int32_t b) {
        // The sum is formed in 64 bits, so it is exact before clamping: 2147483647 + 1 gives
        // 2147483648 and comes back as 2147483647, while 5 + -8 comes back as 0.
        return static_cast<int32_t>(std::clamp(int64_t{a} + b, int64_t{0}, int64_t{INT32_MAX}));
    };
    // Inserting into this set both tests and records an id, so a single lookup decides whether a
    // key is appended.
    std::unordered_set<std::string> held(items.begin(), items.end());
    for (const auto& [key, value] : data) {
        if (key == "stars") {
            DebugConsoleView::writeLine("stars: " + std::to_string(currencyData.stars) + " => " +
                                        std::to_string(add(currencyData.stars, value)));
            currencyData.stars =
                maxStarMerge ? std::max(currencyData.stars, value) : add(currencyData.stars, value);
        } else if (key == "coins") {
            currencyData.coins = add(currencyData.coins, value);
        } else if (key == "gems") {
            currencyData.gems = add(currencyData.gems, value);
        } else if (held.insert(key).second) {
            DebugConsoleView::writeLine("merging item: " + key);
            items.push_back(key);
        }
    }
}

void InventorySaveData::fill(const std::map<std::string, int32_t>& data,
                             Inventory::CurrencyData& currencyData, std::vector<std::string>& items) {
    // The keys of a map are unique, so only the ids held before this load can repeat one: looked up in
    // a set, a load stays linear in the number of items.
    const std::unordered_set<std::string> held(items.begin(), items.end());
    // An upper limit, since balance keys and ids already held add nothing to the list.
    items.reserve(items.size() + data.size());
    for (const auto& [key, value] : data) {
        if (key == "stars")
            currencyData.stars = value;
        else if (key == "coins")
            currencyData.coins = value;
        else if (key == "gems")
            currencyData.gems = value;
        else if (!held.contains(key))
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
    // A failed read gives no object at all, so a caller never sees a partly filled map.
    if (!record.isMap() || !PlayerDataFile::readIntMap(record.get("data"), out.data))
        return std::nullopt;
    return out;
}

} // namespace Tavora
