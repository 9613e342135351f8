/*
 * Reads records of the older layout and passes their contents on to the current models. Each
 * fromRecord yields an object only when every map it needs could be read. The progress and
 * inventory records then hand their maps to the static fill of the current record classes, so a
 * change to fill also changes how old saves are understood.
 */
#include "playerdata/LegacySaveData.h"

#include "playerdata/InventorySaveData.h"
#include "playerdata/PlayerDataFile.h"
#include "playerdata/ProgressSaveData.h"

namespace Quenby {

void LegacyProgressSaveData::copyTo(ProgressModel::ModeData& record) const {
    Tavora::ProgressSaveData::fill(data, markers, record);
}

std::optional<LegacyProgressSaveData> LegacyProgressSaveData::fromRecord(const engine::KeyedValue& record) {
    LegacyProgressSaveData out;
    // Both maps are required: if "markers" fails, the "data" already read is dropped with it.
    if (!record.isMap() || !PlayerDataFile::readIntMap(record.get("data"), out.data) ||
        !PlayerDataFile::readIntMap(record.get("markers"), out.markers))
        return std::nullopt;
    return out;
}

// Keys in the target that this record lacks are left as they are.
void LegacyProgressSaveCommonData::CopyTo(std::map<std::string, std::string>& map) const {
    for (const auto& [key, value] : data)
        map[key] = value;
}

std::optional<LegacyProgressSaveCommonData>
LegacyProgressSaveCommonData::fromRecord(const engine::KeyedValue& record) {
    LegacyProgressSaveCommonData out;
    if (!record.isMap() || !PlayerDataFile::readTextMap(record.get("data"), out.data))
        return std::nullopt;
    return out;
}

void LegacyInventorySaveData::copyTo(Inventory::CurrencyData& currencyData,
                                     std::vector<std::string>& items) const {
    Tavora::InventorySaveData::fill(data, currencyData, items);
}

std::optional<LegacyInventorySaveData> LegacyInventorySaveData::fromRecord(const engine::KeyedValue& record) {
    LegacyInventorySaveData out;
    if (!record.isMap() || !PlayerDataFile::readIntMap(record.get("data"), out.data))
        return std::nullopt;
    return out;
}

} // namespace Quenby
