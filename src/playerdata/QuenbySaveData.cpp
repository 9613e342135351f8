/*
 * Turns stored key-value records into typed save objects and copies those objects out into the
 * live progress and inventory structures. Each fromRecord fills a fresh object and gives nullopt
 * as soon as the record is no map or one of its fields cannot be read, so a caller never receives
 * a half-filled object.
 */
#include "playerdata/QuenbySaveData.h"

#include "playerdata/InventorySaveData.h"
#include "playerdata/PlayerDataFile.h"
#include "playerdata/ProgressSaveData.h"

namespace Quenby {

void ProgressSaveData::copyTo(ProgressModel::ModeData& record) const {
    Tavora::ProgressSaveData::fill(data, markers, record);
}

std::optional<ProgressSaveData> ProgressSaveData::fromRecord(const engine::KeyedValue& record) {
    ProgressSaveData out;
    if (!record.isMap() || !PlayerDataFile::readIntMap(record.get("data"), out.data) ||
        !PlayerDataFile::readIntMap(record.get("markers"), out.markers))
        return std::nullopt;
    return out;
}

void ProgressSaveCommonData::CopyTo(std::map<std::string, std::string>& map) const {
    // Merges into the target: a key already present is overwritten, and keys that data lacks stay
    // as they were.
    for (const auto& [key, value] : data)
        map[key] = value;
}

std::optional<ProgressSaveCommonData> ProgressSaveCommonData::fromRecord(const engine::KeyedValue& record) {
    ProgressSaveCommonData out;
    if (!record.isMap() || !PlayerDataFile::readTextMap(record.get("data"), out.data))
        return std::nullopt;
    return out;
}

void InventorySaveData::copyTo(Inventory::CurrencyData& currencyData, std::vector<std::string>& items) const {
    Tavora::InventorySaveData::fill(data, currencyData, items);
}

std::optional<InventorySaveData> InventorySaveData::fromRecord(const engine::KeyedValue& record) {
    InventorySaveData out;
    if (!record.isMap() || !PlayerDataFile::readIntMap(record.get("data"), out.data))
        return std::nullopt;
    return out;
}

} // namespace Quenby
