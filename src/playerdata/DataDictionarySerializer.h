#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/storage/KeyedValue.h"

namespace Tavora {

// The record of one string-keyed map: the statistics files are made of it, one map per file.
template <class T> class DataDictionarySerializer {
public:
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, bool>);
    static constexpr std::string_view kind =
        std::is_same_v<T, float> ? "DataDictionarySerializer<float>" : "DataDictionarySerializer<bool>";

    std::optional<std::map<std::string, T>> dataDic;

    void copyFrom(const std::map<std::string, T>& data) {
        if (!dataDic)
            dataDic.emplace();
        for (const auto& [key, value] : data)
            dataDic->emplace(key, value);
    }
    // Keeps the value of any key the live map already holds.
    void copyTo(std::map<std::string, T>& dic) const {
        if (dataDic)
            for (const auto& [key, value] : *dataDic)
                dic.emplace(key, value);
    }

    engine::KeyedValue toRecord() const {
        engine::KeyedValue record = engine::KeyedValue::map();
        if (dataDic) {
            auto& m = record["dataDic"].makeMap();
            for (const auto& [key, value] : *dataDic)
                m.emplace(key, value);
        }
        return record;
    }
    // None when the record does not have this layout; values of another type read as 0 or false.
    static std::optional<DataDictionarySerializer> fromRecord(const engine::KeyedValue& record) {
        DataDictionarySerializer out;
        if (!record.isMap())
            return std::nullopt;
        const auto& member = record.get("dataDic");
        if (member.isNull())
            return out;
        if (!member.isMap())
            return std::nullopt;
        out.dataDic.emplace();
        for (const auto& [key, value] : member.asMap()) {
            if constexpr (std::is_same_v<T, float>)
                out.dataDic->emplace(key, value.asFloat(0.0f));
            else
                out.dataDic->emplace(key, value.asBool(false));
        }
        return out;
    }
};

} // namespace Tavora
