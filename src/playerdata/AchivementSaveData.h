/*
 * Converts the set of completed achievement ids to and from a keyed record. copyFrom() and
 * toRecord() lead to storage, fromRecord() and copyTo() back.
 */
#pragma once
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/KeyedValue.h"

namespace Tavora {

// The record of the completed achievements file: the ids as a list.
class AchivementSaveData {
public:
    static constexpr std::string_view kind = "AchivementSaveData";

    std::optional<std::vector<std::string>> completedIDs;

    // Appends to what is already there, so a second call repeats ids in the list; the set in
    // copyTo() folds them again.
    void copyFrom(const std::set<std::string>& idSet) {
        if (!completedIDs)
            completedIDs.emplace();
        completedIDs->insert(completedIDs->end(), idSet.begin(), idSet.end());
    }
    // Adds to the set and removes nothing from it.
    void copyTo(std::set<std::string>& idSet) const {
        if (completedIDs)
            idSet.insert(completedIDs->begin(), completedIDs->end());
    }

    engine::KeyedValue toRecord() const {
        engine::KeyedValue record = engine::KeyedValue::map();
        // An absent list writes no member, while an empty one writes an empty list.
        if (completedIDs) {
            auto& list = record["completedIDs"].makeList();
            for (const auto& id : *completedIDs)
                list.emplace_back(id);
        }
        return record;
    }
    // None when the record does not have this layout.
    static std::optional<AchivementSaveData> fromRecord(const engine::KeyedValue& record) {
        if (!record.isMap())
            return std::nullopt;
        AchivementSaveData out;
        // A missing member is a valid record without ids, not a failure.
        const auto& member = record.get("completedIDs");
        if (member.isNull())
            return out;
        if (!member.isList())
            return std::nullopt;
        out.completedIDs.emplace();
        // Entries that are not strings are skipped; the others still load.
        for (const auto& id : member.asList())
            if (id.type() == engine::KeyedValue::Type::String)
                out.completedIDs->push_back(id.asString());
        return out;
    }
};

} // namespace Tavora
