#pragma once
#include <map>
#include <string>

#include "framework/AppModel.h"
#include "framework/LevelDifficulty.h"

// Repairs level progress that a mode-complete record contradicts: a mode the statistics or the
// mode-complete achievement call complete gets every Easy, Medium and Hard level open and done.
// Runs after every load of the progress model and from the debug settings.
class ProgressRestoration {
public:
    using Mode = AppModel::Mode;
    using Tier = GameModeModelTypes::LevelDifficulty;

    static constexpr const char* checkedKey = "eggface-checked";
    static constexpr const char* lostKey = "eggface";
    static inline std::map<Mode, std::string> modeCompleteAchievements;

    static void CheckLostProgress();
    // True when a level of the mode was changed.
    static bool CheckLostModeProgress(Mode mode);
    static bool CheckLostTierProgress(Mode mode, Tier tier);
    static bool hasAchievementForMode(Mode mode);
};
