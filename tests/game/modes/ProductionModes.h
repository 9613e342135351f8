#pragma once
#include <vector>

#include "framework/AppModel.h"
#include "playerdata/GameModeSettings.h"

namespace modestest {

// The level modes of the production table, in its order. Read from a table of its own: the tests are
// listed before any engine runs.
inline std::vector<AppModel::Mode> productionModes() {
    const GameModeSettings table;
    std::vector<AppModel::Mode> out;
    for (AppModel::Mode m : table.getModesForValidation())
        if (table.isProductionMode(m))
            out.push_back(m);
    return out;
}

} // namespace modestest
