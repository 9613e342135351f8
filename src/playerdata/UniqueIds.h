#pragma once
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"

// Warns about every row of a designer table whose own id, or game-services id where that differs,
// repeats an earlier row's, then once for the table ("achievement", "leaderboard").
template <class Row> void warnDuplicateIds(const std::vector<Row>& rows, const std::string& what) {
    std::set<std::string> ids, nativeIds;
    bool duplicates = false;
    for (const Row& d : rows) {
        bool dup = !ids.insert(d.id).second;
        if (d.androidId != d.id && !nativeIds.insert(d.androidId).second)
            dup = true;
        if (dup) {
            engine::Log::warning("Duplicate internal ID '" + d.id + "' for " + d.displayName);
            duplicates = true;
        }
    }
    if (duplicates)
        engine::Log::warning("There were duplicate " + what + " IDs!");
}
