#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/storage/KeyedValue.h"
#include "playerdata/ProgressModel.h"

namespace Tavora {

// One mode's progress as its save file holds it: the scalar values and one key per level, and the
// marker map.
class ProgressSaveData {
public:
    static constexpr std::string_view kind = "ProgressSaveData";

    std::map<std::string, int32_t> data;
    std::map<std::string, int32_t> markers;

    void copyFrom(const ProgressModel::ModeData& record);
    void copyTo(ProgressModel::ModeData& record) const;
    // Joins a cloud copy into the live record without lowering anything: best score and counter by
    // the larger, level bits combined, markers by the larger.
    void mergeTo(ProgressModel::ModeData& record) const;
    // The steps of copyTo, shared with the record of the previous format.
    static void fill(const std::map<std::string, int32_t>& data,
                     const std::map<std::string, int32_t>& markers, ProgressModel::ModeData& record);

    engine::KeyedValue toRecord() const;
    // None when the record does not have this layout.
    static std::optional<ProgressSaveData> fromRecord(const engine::KeyedValue& record);
};

// The common progress data as its save file holds it.
class ProgressSaveCommonData {
public:
    static constexpr std::string_view kind = "ProgressSaveCommonData";

    std::map<std::string, std::string> data;

    // Adds or overwrites every entry.
    void CopyFrom(const std::map<std::string, std::string>& map);
    void CopyTo(std::map<std::string, std::string>& map) const;

    engine::KeyedValue toRecord() const;
    static std::optional<ProgressSaveCommonData> fromRecord(const engine::KeyedValue& record);
};

} // namespace Tavora
