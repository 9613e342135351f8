#pragma once
#include <cstdint>
#include <map>

#include "framework/AppModel.h"

// The fixed tables of the game modes: how many levels each tier of a mode holds.
class GameModeSettings {
public:
    struct ModeRules {
        bool endless = false;
        int32_t easyLevels = 0;
        int32_t mediumLevels = 0;
        int32_t hardLevels = 0;
        int32_t secretLevels = 0;
        int32_t bonusLevels = 0;
        bool forceSecrets = false;
    };

    static constexpr int32_t MaxLevelsInTier = 100;
    // The production table; a mode without a row has no levels.
    static inline std::map<AppModel::Mode, ModeRules> modes;
};
