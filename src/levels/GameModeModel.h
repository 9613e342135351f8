#pragma once
#include "framework/AppModel.h"
#include "levels/LevelDifficulty.h"

// The table of game modes with their tiers and unlock rules.
class GameModeModel : public GameModeModelTypes {
public:
    // ClassicEndless and every even mode value from 4 to 80.
    static bool isEndless(AppModel::Mode mode);
};
