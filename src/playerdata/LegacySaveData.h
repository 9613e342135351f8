#pragma once
// The records of the previous save format. They are only read, once, when the current file of the
// same data is missing, and converted into the current models; they are never written.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/KeyedValue.h"
#include "playerdata/AchivementSaveData.h"
#include "playerdata/DataDictionarySerializer.h"
#include "playerdata/Inventory.h"
#include "playerdata/ProgressModel.h"

namespace Quenby {

class LegacyProgressSaveData {
public:
    static constexpr std::string_view kind = "Quenby::ProgressSaveData";

    std::map<std::string, int32_t> data;
    std::map<std::string, int32_t> markers;

    // The same steps as the current record.
    void copyTo(ProgressModel::ModeData& record) const;
    static std::optional<LegacyProgressSaveData> fromRecord(const engine::KeyedValue& record);
};

class LegacyProgressSaveCommonData {
public:
    static constexpr std::string_view kind = "Quenby::ProgressSaveCommonData";

    std::map<std::string, std::string> data;

    // Adds or overwrites every entry.
    void CopyTo(std::map<std::string, std::string>& map) const;
    static std::optional<LegacyProgressSaveCommonData> fromRecord(const engine::KeyedValue& record);
};

class LegacyInventorySaveData {
public:
    static constexpr std::string_view kind = "Quenby::InventorySaveData";

    std::map<std::string, int32_t> data;

    void copyTo(Inventory::CurrencyData& currencyData, std::vector<std::string>& items) const;
    static std::optional<LegacyInventorySaveData> fromRecord(const engine::KeyedValue& record);
};

// The statistics map of the previous format: the same layout under its own kind.
template <class T> class LegacyDataDictionarySerializer : public Tavora::DataDictionarySerializer<T> {
public:
    static constexpr std::string_view kind = std::is_same_v<T, float>
                                                 ? "Quenby::DataDictionarySerializer<float>"
                                                 : "Quenby::DataDictionarySerializer<bool>";

    static std::optional<LegacyDataDictionarySerializer> fromRecord(const engine::KeyedValue& record) {
        auto base = Tavora::DataDictionarySerializer<T>::fromRecord(record);
        if (!base)
            return std::nullopt;
        LegacyDataDictionarySerializer out;
        out.dataDic = std::move(base->dataDic);
        return out;
    }
};

// The completed achievements of the previous format: the same layout under its own kind; only read.
class LegacyAchivementSaveData : public Tavora::AchivementSaveData {
public:
    static constexpr std::string_view kind = "Quenby::AchivementSaveData";

    static std::optional<LegacyAchivementSaveData> fromRecord(const engine::KeyedValue& record) {
        auto base = Tavora::AchivementSaveData::fromRecord(record);
        if (!base)
            return std::nullopt;
        LegacyAchivementSaveData out;
        out.completedIDs = std::move(base->completedIDs);
        return out;
    }
};

} // namespace Quenby
