#pragma once
#include "framework/AppModel.h"
#include "levels/LevelDifficulty.h"

// The table of game modes with their tiers and unlock rules.
class GameModeModel : public GameModeModelTypes {
public:
    // ClassicEndless and every even mode value from 4 to 80.
    static bool isEndless(AppModel::Mode mode);
    // Production modes numbered below 78.
    static bool isCompletable(AppModel::Mode mode);
    static bool useTopBanner(AppModel::Mode mode);
    // Levels in one tier; 0 for a mode without rules and for tiers other than the level tiers.
    static int getLevelsForGroup(AppModel::Mode mode, LevelDifficulty tier);
    // Called just past the end of a tier: the levels in all later tiers; 0 means none follows.
    static int getLevelsAfter(AppModel::Mode mode, LevelDifficulty tier, int level);
};
